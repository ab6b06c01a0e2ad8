/*
 * Gives each host name in a directory a DOS 8.3 name and keeps the tables that find names again. A
 * name that is valid once upper-cased, names no device and is shared with no other shows as
 * itself; the rest get hashed aliases, handed out in host-name order after the direct names are
 * settled. Adding and removing change a built index in place, and return false, with the names
 * shown left alone, when another entry's name would have to change. The hash tables store
 * positions in the name vectors, so vectors and tables must change in step.
 */
#include "platform/dos_names.h"

#include "platform/dos_case.h"
#include "platform/dos_devices.h"
#include "platform/parallel_slices.h"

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
// At 7 digits no name character is left: 8 - 1 - 7 = 0.
constexpr std::size_t kLongestHash = 7;

// Aliases depend on this hash, so changing it renames files as DOS programs see them. The cast to
// unsigned char keeps bytes from 128 up from being sign-extended into the high bits.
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
  // Characters DOS does not allow are dropped, not replaced: "My file+1" gives "MYFILE1".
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
  // Splitting these two at the first dot would leave an empty base, so they are taken whole. Other
  // names split: "README.TXT" becomes "README  TXT".
  if (name == "." || name == "..") {
    fill_field(name, 8, false, out);
    fill_field({}, 3, false, out);
    return out;
  }
  const std::size_t dot = name.find('.');
  fill_field(name.substr(0, dot), 8, pattern, out);
  fill_field(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1), 3, pattern,
             out);
  return out;
}

}  // namespace

// Lower-case letters fail, so callers upper-case first.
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
  // A trailing dot, as in "NAME.", is refused. A second dot ends up in the extension and fails
  // there as a character.
  if (dot != std::string_view::npos && ext.empty()) return false;
  const auto valid = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), is_dos_name_char);
  };
  return valid(base) && valid(ext);
}

// "NUL.TXT" is well formed but would open the device, so such a host file needs an alias to be
// reachable.
bool shows_as_itself(std::string_view upper_name) {
  return is_valid_dos_name(upper_name) && find_device(upper_name) == nullptr;
}

bool is_dot_file(std::string_view host_name) {
  return !host_name.empty() && host_name.front() == '.';
}

// The result depends on the name and attempt alone, which lets remove_from_dir_index replay the
// attempts. "long name.jpeg" at attempt 0 gives "LONG~", three hash digits and ".JPE". Leading
// dots are skipped, so ".bashrc" has a base and no extension.
std::string alias_candidate(std::string_view host_name, unsigned attempt) {
  std::string_view rest = host_name;
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  const std::size_t dot = rest.rfind('.');
  const std::string_view base = rest.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);

  // Attempts 0 to 3 use 3 digits and 4 characters of the name, 4 to 7 use 4 and 3, and from 16 on
  // it is 7 and 0.
  const std::size_t hash_digits =
      std::min(kShortestHash + attempt / kAttemptsPerLevel, kLongestHash);
  std::string alias = dos_chars(base, 8 - 1 - hash_digits);
  alias += '~';
  // The hash covers the full host name, including case and the characters left out above, so names
  // that look alike after trimming still tend to differ.
  std::uint64_t h = mix(fnv1a(host_name) + attempt);
  for (std::size_t i = 0; i < hash_digits; ++i) {
    alias += kDigits36[h % 36];
    h /= 36;
  }
  const std::string extension = dos_chars(ext, 3);
  if (!extension.empty()) alias += '.' + extension;
  return alias;
}

void NameTable::reserve(std::size_t count) {
  if (count_ != 0) return;  // only an empty table is sized up front
  // Sizes are powers of two because the probes wrap with a mask, and leave a quarter of the slots
  // free: 96 names get 128 slots, 100 names get 256.
  std::size_t size = 16;
  while (size * 3 < count * 4) size *= 2;
  if (size > slots_.size()) {
    slots_.assign(size, 0);
    tags_.assign(size, 0);
  }
}

std::size_t NameTable::hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

std::size_t NameTable::home(std::string_view name) const {
  return hash(name) & (slots_.size() - 1);
}

// A slot holds a position plus 1, with 0 for empty. Homes depend on the table size, so each entry
// is hashed again, which needs `names` to still hold the positions stored.
void NameTable::grow(const std::vector<std::string>& names) {
  std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
  tags_.assign(slots_.size(), 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint32_t slot : old) {
    if (slot == 0) continue;
    const std::size_t h = hash(names[slot - 1]);
    std::size_t i = h & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = slot;
    tags_[i] = tag(h);
  }
}

std::size_t NameTable::find(const std::vector<std::string>& names, std::string_view name) const {
  if (slots_.empty()) return npos;
  const std::size_t mask = slots_.size() - 1;
  const std::size_t h = hash(name);
  const std::uint8_t t = tag(h);
  // Probes from the home slot to the first empty one, which exists because insert keeps the table
  // at most three quarters full. Equal tags prove nothing, so the names themselves are compared
  // too.
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const std::uint32_t slot = slots_[i];
    if (slot == 0) return npos;
    if (tags_[i] == t && names[slot - 1] == name) return slot - 1;
  }
}

// The name must already stand at names[at], and duplicates are not checked for. With 16 slots the
// 12th entry fits (48 against 48) and the 13th doubles the table; an empty table grows to 16 here.
void NameTable::insert(const std::vector<std::string>& names, std::size_t at) {
  if ((count_ + 1) * 4 > slots_.size() * 3) grow(names);
  const std::size_t mask = slots_.size() - 1;
  const std::size_t h = hash(names[at]);
  std::size_t i = h & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = static_cast<std::uint32_t>(at + 1);
  tags_[i] = tag(h);
  ++count_;
}

// Call it while `names` still holds the erased name and the others, since both the search and the
// shift read them.
bool NameTable::erase(const std::vector<std::string>& names, std::string_view name) {
  if (slots_.empty()) return false;
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = home(name);
  for (;; i = (i + 1) & mask) {
    if (slots_[i] == 0) return false;
    if (names[slots_[i] - 1] == name) break;
  }
  slots_[i] = 0;
  --count_;
  // Backward shift: later entries of the run move up into the hole unless
  // their home lies after it.
  for (std::size_t j = (i + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
    const std::size_t k = home(names[slots_[j] - 1]);
    // An entry stays if its home k lies after the hole i and up to its own slot j, going round the
    // end. With i = 5 and j = 7, home 6 stays and home 5 moves. With 16 slots, i = 15 and j = 1,
    // home 0 stays and home 15 moves. Leaving the hole would end later searches too soon.
    const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    tags_[i] = tags_[j];
    slots_[j] = 0;
    i = j;
  }
  return true;
}

void NameTable::move(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  const std::size_t mask = slots_.size() - 1;
  // The string must already be at names[to], since its home is where the search starts. Slots are
  // matched by the old position, not by text, and the tag stays because the name is the same.
  for (std::size_t i = home(names[to]); slots_[i] != 0; i = (i + 1) & mask) {
    if (slots_[i] == from + 1) {
      slots_[i] = static_cast<std::uint32_t>(to + 1);
      return;
    }
  }
}

namespace {
// A slot packs the key above a 24-bit count, which tops out at 16777215.
constexpr std::uint64_t kCountBits = 24;
constexpr std::uint64_t kCountMask = (std::uint64_t{1} << kCountBits) - 1;
}  // namespace

std::uint64_t NameCounts::key(std::string_view name) {
  // 40 bits, never 0 (0 marks an empty slot).
  const std::uint64_t h = std::hash<std::string_view>{}(name) >> kCountBits;
  return h != 0 ? h : 1;
}

std::size_t NameCounts::find(std::uint64_t k) const {
  if (slots_.empty()) return NameTable::npos;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = k & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0) return NameTable::npos;
    if (slots_[i] >> kCountBits == k) return i;
  }
}

// Just the hash is kept, so two names with the same key share one count, and a non-zero answer may
// belong to another name.
std::size_t NameCounts::count(std::string_view name) const {
  const std::size_t i = find(key(name));
  return i == NameTable::npos ? 0 : static_cast<std::size_t>(slots_[i] & kCountMask);
}

void NameCounts::grow() {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(old.empty() ? 16 : old.size() * 2, 0);
  const std::size_t mask = slots_.size() - 1;
  for (std::uint64_t slot : old) {
    if (slot == 0) continue;
    std::size_t i = (slot >> kCountBits) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    // The slot carries its own key, so no list of names is needed to move it.
    slots_[i] = slot;
  }
}

void NameCounts::add(std::string_view name) {
  const std::uint64_t k = key(name);
  if (const std::size_t i = find(k); i != NameTable::npos) {
    // One more at the top would carry into the key bits.
    if ((slots_[i] & kCountMask) != kCountMask) ++slots_[i];
    return;
  }
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = k & mask;
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = k << kCountBits | 1;
  ++used_;
}

void NameCounts::remove(std::string_view name) {
  std::size_t i = find(key(name));
  if (i == NameTable::npos) return;
  // A count that reached its top stays there (it can no longer tell).
  if ((slots_[i] & kCountMask) == kCountMask) return;
  if ((slots_[i] & kCountMask) > 1) {
    --slots_[i];
    return;
  }
  slots_[i] = 0;
  --used_;
  // Backward shift, as in NameTable::erase.
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t j = (i + 1) & mask; slots_[j] != 0; j = (j + 1) & mask) {
    const std::size_t k = (slots_[j] >> kCountBits) & mask;
    const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    slots_[i] = slots_[j];
    slots_[j] = 0;
    i = j;
  }
}

// Ordered by key, so the result does not depend on the order of insertion or the table's size.
std::map<std::uint64_t, std::size_t> NameCounts::by_hash() const {
  std::map<std::uint64_t, std::size_t> counts;
  for (std::uint64_t slot : slots_)
    if (slot != 0) counts[slot >> kCountBits] = static_cast<std::size_t>(slot & kCountMask);
  return counts;
}

// The pointer leads into the index and is good until its host names change.
const std::string* DirIndex::find_host(const std::string& dos_name) const {
  const std::size_t at = position_of_dos(dos_name);
  return at == NameTable::npos ? nullptr : &host_names[at];
}

namespace {

bool taken(const DirIndex& index, const std::string& name) {
  // A name that several host names share is shown by none of them, yet an alias may not take it
  // either.
  return index.position_of_dos(name) != NameTable::npos ||
         (!index.ambiguous.empty() && index.ambiguous.count(name) != 0);
}

bool shows_direct(const DirIndex& index, std::size_t i) {
  // Comparing is enough: an alias is never its host name's own upper-cased form, which in that
  // case is invalid, a device or listed as ambiguous, and aliases pass over ambiguous names.
  return index.dos_names[i] == to_upper(index.host_names[i]);
}

void append(DirIndex& index, const std::string& host_name, std::string dos_name) {
  const std::size_t at = index.host_names.size();
  // Both strings go in before the tables, because insert reads the name at the new position.
  index.host_names.push_back(host_name);
  index.dos_names.push_back(std::move(dos_name));
  index.by_host_name.insert(index.host_names, at);
  index.by_dos_name.insert(index.dos_names, at);
}

// The index without its aliases: those to be given are pending.
DirIndex index_without_aliases(std::vector<std::string> host_names) {
  DirIndex index;
  index.host_names = std::move(host_names);
  const std::size_t n = index.host_names.size();
  // An empty DOS name means none given yet.
  index.dos_names.resize(n);
  index.by_dos_name.reserve(n);

  // Direct names first: a name shared by two host names is nobody's.  The
  // sharing is found by sorting the positions by name (no map per name).
  // Each name's own form is found apart from the others, on the helper
  // threads for a large directory.
  for_each_slice(n, [&index](std::size_t begin, std::size_t end) {
    // Each slice writes its own elements of dos_names, so the threads need no lock.
    for (std::size_t i = begin; i < end; ++i) {
      std::string upper_name = to_upper(index.host_names[i]);
      if (shows_as_itself(upper_name)) index.dos_names[i] = std::move(upper_name);
    }
  });
  std::vector<std::uint32_t> direct;
  for (std::size_t i = 0; i < n; ++i)
    if (!index.dos_names[i].empty()) direct.push_back(static_cast<std::uint32_t>(i));
  std::sort(direct.begin(), direct.end(), [&](std::uint32_t a, std::uint32_t b) {
    return index.dos_names[a] < index.dos_names[b];
  });
  std::vector<std::uint32_t>& need_alias = index.pending_aliases;
  for (std::size_t run = 0; run < direct.size();) {
    std::size_t end = run + 1;
    while (end < direct.size() && index.dos_names[direct[end]] == index.dos_names[direct[run]])
      ++end;
    // "Readme" and "README" both upper-case to README: the name is noted as shared by 2, and both
    // entries are cleared to get aliases.
    if (end - run > 1) {
      index.ambiguous[index.dos_names[direct[run]]] = end - run;
      for (std::size_t k = run; k < end; ++k) index.dos_names[direct[k]].clear();
    }
    run = end;
  }
  // All direct names enter the table before the first alias is tried, so an alias cannot take one,
  // whatever the order of the host names.
  for (std::size_t i = 0; i < n; ++i) {
    if (!index.dos_names[i].empty()) {
      index.by_dos_name.insert(index.dos_names, i);
    } else {
      need_alias.push_back(static_cast<std::uint32_t>(i));
    }
  }

  // Aliases in host-name order, so collisions break the same way each time.
  // Names come sorted from a scan; only a rebuilt index needs the sort.
  const auto by_host_name = [&](std::uint32_t a, std::uint32_t b) {
    return index.host_names[a] < index.host_names[b];
  };
  if (!std::is_sorted(need_alias.begin(), need_alias.end(), by_host_name))
    std::sort(need_alias.begin(), need_alias.end(), by_host_name);
  return index;
}

// Gives the next pending host name its alias.
void give_next_alias(DirIndex& index) {
  const std::size_t i = index.pending_aliases[index.aliases_given++];
  for (unsigned attempt = 0;; ++attempt) {
    std::string alias = alias_candidate(index.host_names[i], attempt);
    if (taken(index, alias)) {
      // Noted so that a later removal can tell that some alias passed over this name.
      index.skipped.add(alias);
      continue;
    }
    index.dos_names[i] = std::move(alias);
    index.by_dos_name.insert(index.dos_names, i);
    return;
  }
}

}  // namespace

void give_aliases_through(DirIndex& index, std::size_t position) {
  // Earlier pending names go first, since they may claim an alias this one would try. With 2, 5
  // and 9 pending, position 6 settles 2 and 5. This relies on the pending list being in position
  // order.
  while (!index.complete() && index.pending_aliases[index.aliases_given] <= position)
    give_next_alias(index);
}

void give_all_aliases(DirIndex& index) {
  while (!index.complete()) give_next_alias(index);
  index.pending_aliases = {};
  index.aliases_given = 0;
  // The host-name table waits for the first lookup or change too.
  const std::size_t n = index.host_names.size();
  if (index.by_host_name.size() != n) {
    index.by_host_name.reserve(n);
    // Fills from position 0, so a table whose size differs from n is expected to be empty here.
    for (std::size_t i = 0; i < n; ++i) index.by_host_name.insert(index.host_names, i);
  }
}

DirIndex build_dir_index(std::vector<std::string> host_names) {
  DirIndex index = index_without_aliases(std::move(host_names));
  give_all_aliases(index);
  return index;
}

DirIndex build_dir_index_lazily(std::vector<std::string> host_names) {
  DirIndex index = index_without_aliases(std::move(host_names));
  // Aliases wait only where host-name order is position order (names
  // given sorted, as a scan gives them).
  if (!std::is_sorted(index.pending_aliases.begin(), index.pending_aliases.end()))
    give_all_aliases(index);
  return index;
}

bool add_to_dir_index(DirIndex& index, const std::string& host_name) {
  // The checks below compare with the names shown now, so none may still be pending.
  give_all_aliases(index);
  if (index.position_of_host(host_name) != NameTable::npos) return true;
  std::string upper_name = to_upper(host_name);
  const bool valid = shows_as_itself(upper_name);
  const bool shared = valid && index.ambiguous.count(upper_name) != 0;
  if (valid && !shared) {
    // Whoever shows under the name now would have to give it up.
    if (index.position_of_dos(upper_name) != NameTable::npos) return false;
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
      const std::size_t owner = index.position_of_dos(alias);
      if (owner == NameTable::npos) {
        if (shared) ++index.ambiguous[upper_name];
        // Skipped names are recorded once success is certain; a false return leaves the counts as
        // they were.
        for (const std::string& name : passed) index.skipped.add(name);
        append(index, host_name, std::move(alias));
        return true;
      }
      // Built afresh, the new name would come first in host-name order and take this alias from
      // its owner.
      if (!shows_direct(index, owner) && host_name < index.host_names[owner]) return false;
    }
    passed.push_back(std::move(alias));
  }
}

bool remove_from_dir_index(DirIndex& index, const std::string& host_name) {
  give_all_aliases(index);
  const std::size_t at = index.position_of_host(host_name);
  if (at == NameTable::npos) return true;
  const std::string shown = index.dos_names[at];
  // An alias that passed over the name would take it now.
  if (index.skipped.count(shown) != 0) return false;
  const std::string upper_name = to_upper(host_name);
  const bool direct = shown == upper_name;
  // A valid name that shows under an alias is a shared one. Going from 3 sharers to 2 just lowers
  // the count; from 2 to 1 would turn the last one's alias into its direct name.
  if (!direct && shows_as_itself(upper_name)) {
    const auto shared = index.ambiguous.find(upper_name);
    // The one host name left with the name would show under it.
    if (shared == index.ambiguous.end() || shared->second <= 2) return false;
    --shared->second;
  }
  if (!direct) {
    // Replays the attempts that led to the alias shown and takes back the skip each one recorded.
    for (unsigned attempt = 0;; ++attempt) {
      const std::string alias = alias_candidate(host_name, attempt);
      if (alias == shown) break;
      index.skipped.remove(alias);
    }
  }
  // The tables are cleared first, as erase still reads the strings at their old positions.
  index.by_dos_name.erase(index.dos_names, shown);
  index.by_host_name.erase(index.host_names, host_name);
  const std::size_t last = index.host_names.size() - 1;
  // The last entry fills the gap, so its position changes and the vectors need not stay sorted.
  // The strings move before the tables are told, since move looks up the name at its new place.
  if (at != last) {
    index.host_names[at] = std::move(index.host_names[last]);
    index.dos_names[at] = std::move(index.dos_names[last]);
    index.by_host_name.move(index.host_names, last, at);
    index.by_dos_name.move(index.dos_names, last, at);
  }
  index.host_names.pop_back();
  index.dos_names.pop_back();
  return true;
}

// Both sides become 11 characters, and '?' also matches padding: "A?" matches "A", and "*.*"
// matches names without an extension, while "*" matches those alone. Only the pattern is
// upper-cased, so `name` must be already.
bool dos_name_matches(std::string_view name, std::string_view pattern) {
  const std::string have = fcb_form(name, false);
  const std::string want = fcb_form(pattern, true);
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] != '?' && want[i] != have[i]) return false;
  }
  return true;
}

}  // namespace dos
