// Feeds arbitrary names and masks to name_matches_mask; for names as a
// listing gives them, checks the rules a mask must keep: "*.*" takes every
// name, a name matches itself, and "*" never reaches past the dot of an
// extension.
#include <cstdint>
#include <string>

#include "filewin/mask.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// A name as a directory listing gives them: 1 to 8 characters, then
// optionally a dot and 1 to 3 more, without wildcards or separators.
bool is_dos_name(const std::string& name) {
  if (name.find_first_of("*?\\/") != std::string::npos) return false;
  const std::size_t dot = name.find('.');
  const std::size_t stem = dot == std::string::npos ? name.size() : dot;
  if (stem == 0 || stem > 8) return false;
  if (dot == std::string::npos) return true;
  const std::size_t ext = name.size() - dot - 1;
  return ext >= 1 && ext <= 3 && name.find('.', dot + 1) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name, mask;
  std::size_t i = 0;
  for (; i < size && data[i] != 0; ++i) name.push_back(static_cast<char>(data[i]));
  for (++i; i < size; ++i) mask.push_back(static_cast<char>(data[i] == 0 ? '.' : data[i]));

  (void)filewin::name_matches_mask(name.c_str(), mask.c_str());
  (void)filewin::name_matches_mask(nullptr, mask.c_str());
  (void)filewin::name_matches_mask(name.c_str(), nullptr);
  if (!is_dos_name(name)) return 0;
  check(filewin::name_matches_mask(name.c_str(), "*.*"));
  check(filewin::name_matches_mask(name.c_str(), name.c_str()));
  if (name.find('.') != std::string::npos) check(!filewin::name_matches_mask(name.c_str(), "*"));
  return 0;
}
