#include "platform/dos_names.h"

#include "platform/dos_case.h"

#include <algorithm>
#include <cstdint>

namespace dos {
namespace {

constexpr std::string_view kPunctuation = "!#$%&'()-@^_`{}~";
constexpr std::string_view kDigits36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// Candidates per step before the alias trades a name character for a
// further hash digit.
constexpr unsigned kAttemptsPerLevel = 4;
constexpr std::size_t kShortestHash = 3;
constexpr std::size_t kLongestHash = 7;


std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// splitmix64: spreads the name hash and the attempt number over all bits.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// The characters of `text` that may stand in a DOS name, upper-cased.
std::string dos_chars(std::string_view text, std::size_t limit) {
  std::string out;
  for (char c : text) {
    if (out.size() == limit) break;
    const char u = dos::to_upper(c);
    if (is_dos_name_char(u)) out += u;
  }
  return out;
}

// One field of the 11-character form DOS matches on.
void fill_field(std::string_view part, std::size_t width, bool pattern, std::string& out) {
  std::size_t used = 0;
  for (char c : part) {
    if (used == width) break;
    if (pattern && c == '*') {
      out.append(width - used, '?');
      return;
    }
    out += pattern ? dos::to_upper(c) : c;
    ++used;
  }
  out.append(width - used, ' ');
}

std::string fcb_form(std::string_view name, bool pattern) {
  std::string out;
  out.reserve(11);
  if (name == "." || name == "..") {
    fill_field(name, 8, false, out);
    fill_field({}, 3, false, out);
    return out;
  }
  const std::size_t dot = name.find('.');
  fill_field(name.substr(0, dot), 8, pattern, out);
  fill_field(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1), 3,
             pattern, out);
  return out;
}

}  // namespace

bool is_dos_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kPunctuation.find(c) != std::string_view::npos;
}

bool is_valid_dos_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != std::string_view::npos && ext.empty()) return false;
  const auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), is_dos_name_char);
  };
  return valid(base) && valid(ext);
}

std::string dos_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = dos::to_upper(c);
  return out;
}

std::string dos_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = dos::to_lower(c);
  return out;
}

bool is_dot_file(std::string_view host_name) {
  return !host_name.empty() && host_name.front() == '.';
}

std::string alias_candidate(std::string_view host_name, unsigned attempt) {
  std::string_view rest = host_name;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  const std::size_t dot = rest.rfind('.');
  const std::string_view base = rest.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);

  const std::size_t hash_digits =
      std::min(kShortestHash + attempt / kAttemptsPerLevel, kLongestHash);
  std::string alias = dos_chars(base, 8 - 1 - hash_digits);
  alias += '~';
  std::uint64_t h = mix(fnv1a(host_name) + attempt);
  for (std::size_t i = 0; i < hash_digits; ++i) {
    alias += kDigits36[h % 36];
    h /= 36;
  }
  const std::string extension = dos_chars(ext, 3);
  if (!extension.empty()) alias += '.' + extension;
  return alias;
}

const std::string* DirIndex::find_host(const std::string& dos_name) const {
  const auto it = by_dos_name.find(dos_name);
  return it == by_dos_name.end() ? nullptr : &host_names[it->second];
}

namespace {

bool taken(const DirIndex& index, const std::string& name) {
  return index.by_dos_name.count(name) != 0 || index.ambiguous.count(name) != 0;
}

bool shows_direct(const DirIndex& index, std::size_t i) {
  return index.dos_names[i] == dos_upper(index.host_names[i]);
}

void append(DirIndex& index, const std::string& host_name, std::string dos_name) {
  const std::size_t at = index.host_names.size();
  index.host_names.push_back(host_name);
  index.by_host_name.emplace(host_name, at);
  index.by_dos_name.emplace(dos_name, at);
  index.dos_names.push_back(std::move(dos_name));
}

}  // namespace

DirIndex build_dir_index(std::vector<std::string> host_names) {
  DirIndex index;
  index.host_names = std::move(host_names);
  const std::size_t n = index.host_names.size();
  index.dos_names.resize(n);
  index.by_dos_name.reserve(n);
  index.by_host_name.reserve(n);
  for (std::size_t i = 0; i < n; ++i) index.by_host_name.emplace(index.host_names[i], i);

  // Direct names first: a name shared by two host names is nobody's.
  std::unordered_map<std::string, std::size_t> direct_count;
  direct_count.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::string upper_name = dos_upper(index.host_names[i]);
    if (is_valid_dos_name(upper_name)) {
      ++direct_count[upper_name];
      index.dos_names[i] = std::move(upper_name);
    }
  }
  std::vector<std::size_t> need_alias;
  for (std::size_t i = 0; i < n; ++i) {
    std::string& name = index.dos_names[i];
    if (!name.empty() && direct_count[name] == 1) {
      index.by_dos_name.emplace(name, i);
      continue;
    }
    if (!name.empty()) index.ambiguous[name] = direct_count[name];
    name.clear();
    need_alias.push_back(i);
  }

  // Aliases in host-name order, so collisions break the same way each time.
  std::sort(need_alias.begin(), need_alias.end(), [&](std::size_t a, std::size_t b) {
    return index.host_names[a] < index.host_names[b];
  });
  for (std::size_t i : need_alias) {
    for (unsigned attempt = 0;; ++attempt) {
      std::string alias = alias_candidate(index.host_names[i], attempt);
      if (taken(index, alias)) {
        ++index.skipped[alias];
        continue;
      }
      index.by_dos_name.emplace(alias, i);
      index.dos_names[i] = std::move(alias);
      break;
    }
  }
  return index;
}

bool add_to_dir_index(DirIndex& index, const std::string& host_name) {
  if (index.by_host_name.count(host_name) != 0) return true;
  std::string upper_name = dos_upper(host_name);
  const bool valid = is_valid_dos_name(upper_name);
  const bool shared = valid && index.ambiguous.count(upper_name) != 0;
  if (valid && !shared) {
    // Whoever shows under the name now would have to give it up.
    if (index.by_dos_name.count(upper_name) != 0) return false;
    append(index, host_name, std::move(upper_name));
    return true;
  }
  // An alias passes over direct and shared names and over the aliases of
  // host names that sort before it; the alias of one sorting after it
  // would have to move on.
  std::vector<std::string> passed;
  for (unsigned attempt = 0;; ++attempt) {
    std::string alias = alias_candidate(host_name, attempt);
    if (index.ambiguous.count(alias) == 0) {
      const auto owner = index.by_dos_name.find(alias);
      if (owner == index.by_dos_name.end()) {
        if (shared) ++index.ambiguous[upper_name];
        for (const std::string& name : passed) ++index.skipped[name];
        append(index, host_name, std::move(alias));
        return true;
      }
      if (!shows_direct(index, owner->second) && host_name < index.host_names[owner->second])
        return false;
    }
    passed.push_back(std::move(alias));
  }
}

bool remove_from_dir_index(DirIndex& index, const std::string& host_name) {
  const auto found = index.by_host_name.find(host_name);
  if (found == index.by_host_name.end()) return true;
  const std::size_t at = found->second;
  const std::string shown = index.dos_names[at];
  // An alias that passed over the name would take it now.
  if (index.skipped.count(shown) != 0) return false;
  const std::string upper_name = dos_upper(host_name);
  const bool direct = shown == upper_name;
  if (!direct && is_valid_dos_name(upper_name)) {
    const auto shared = index.ambiguous.find(upper_name);
    // The one host name left with the name would show under it.
    if (shared == index.ambiguous.end() || shared->second <= 2) return false;
    --shared->second;
  }
  if (!direct) {
    for (unsigned attempt = 0;; ++attempt) {
      const std::string alias = alias_candidate(host_name, attempt);
      if (alias == shown) break;
      const auto pass = index.skipped.find(alias);
      if (pass != index.skipped.end() && --pass->second == 0) index.skipped.erase(pass);
    }
  }
  index.by_dos_name.erase(shown);
  index.by_host_name.erase(found);
  const std::size_t last = index.host_names.size() - 1;
  if (at != last) {
    index.host_names[at] = std::move(index.host_names[last]);
    index.dos_names[at] = std::move(index.dos_names[last]);
    index.by_host_name[index.host_names[at]] = at;
    index.by_dos_name[index.dos_names[at]] = at;
  }
  index.host_names.pop_back();
  index.dos_names.pop_back();
  return true;
}

bool dos_name_matches(std::string_view name, std::string_view pattern) {
  const std::string have = fcb_form(name, false);
  const std::string want = fcb_form(pattern, true);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

}  // namespace dos
