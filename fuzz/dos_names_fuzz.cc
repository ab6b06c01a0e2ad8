// Gives the directory index arbitrary host names (split at NUL bytes, as
// a directory can hold any other byte but "/") and checks what a listing
// relies on: every host name has one DOS name of its own, valid and never
// a device's; a name that is a valid 8.3 name of its own shows as itself
// unless another name shares its upper-case form; the index maps each DOS
// name back; the names do not depend on the order the directory gives;
// and names added and removed one at a time leave what a fresh index of
// the same names holds.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_devices.h"
#include "platform/dos_names.h"
#include "tests/platform/dir_index_check.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::map<std::string, std::string> mapping(const dos::DirIndex& index) {
  std::map<std::string, std::string> out;
  for (std::size_t i = 0; i < index.host_names.size(); ++i)
    out[index.host_names[i]] = index.dos_names[i];
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::set<std::string> unique;
  std::string name;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0) {
      if (data[i] != '/') name.push_back(static_cast<char>(data[i]));
      continue;
    }
    if (!name.empty() && name != "." && name != ".." && name.size() <= 255) unique.insert(name);
    name.clear();
  }
  const std::vector<std::string> names(unique.begin(), unique.end());
  const dos::DirIndex index = dos::build_dir_index(names);
  check(index.host_names.size() == names.size());

  std::map<std::string, int> upper_forms;
  for (const std::string& n : names) ++upper_forms[dos::to_upper(n)];
  std::set<std::string> seen;
  for (std::size_t i = 0; i < index.host_names.size(); ++i) {
    const std::string& host = index.host_names[i];
    const std::string& shown = index.dos_names[i];
    check(dos::is_valid_dos_name(shown));
    check(dos::find_device(shown) == nullptr);
    check(seen.insert(shown).second);
    const std::string* back = index.find_host(shown);
    check(back != nullptr && *back == host);
    const std::string upper = dos::to_upper(host);
    if (dos::shows_as_itself(upper) && upper_forms[upper] == 1) check(shown == upper);
  }

  // The order the directory gives does not matter.
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  check(mapping(dos::build_dir_index(reversed)) == mapping(index));

  // One at a time: every name removed in turn (in name order), then
  // added back, each step in place or by a rebuild as the index says (for
  // up to 24 names, as each step is checked against a fresh index).
  if (names.size() > 24) return 0;
  dos::DirIndex kept = index;
  std::set<std::string> present(names.begin(), names.end());
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& n : names) {
      const bool done =
          pass == 0 ? dos::remove_from_dir_index(kept, n) : dos::add_to_dir_index(kept, n);
      if (pass == 0)
        present.erase(n);
      else
        present.insert(n);
      const dos::DirIndex fresh = dos::build_dir_index({present.begin(), present.end()});
      if (!done) kept = fresh;
      check(dos::index_difference(kept, fresh).empty());
    }
  }
  return 0;
}
