// Compares a directory index kept up to date in place with one built
// afresh from the same names.
#pragma once

#include <map>
#include <string>

#include "platform/dos_names.h"

namespace dos {

// "" when both indexes give every host name the same DOS name and keep the
// same shared and passed-over names; else what differs first.
inline std::string index_difference(const DirIndex& got, const DirIndex& want) {
  const auto mapping = [](const DirIndex& index, std::string& broken) {
    std::map<std::string, std::string> out;
    if (index.dos_names.size() != index.host_names.size() ||
        index.by_dos_name.size() != index.host_names.size() ||
        index.by_host_name.size() != index.host_names.size())
      broken = "sizes disagree";
    for (std::size_t i = 0; i < index.host_names.size() && i < index.dos_names.size(); ++i) {
      out[index.host_names[i]] = index.dos_names[i];
      if (index.position_of_dos(index.dos_names[i]) != i || index.position_of_host(index.host_names[i]) != i)
        broken = "positions of " + index.host_names[i] + " disagree";
    }
    return out;
  };
  std::string broken;
  const auto got_names = mapping(got, broken);
  if (!broken.empty()) return broken;
  const auto want_names = mapping(want, broken);
  for (const auto& [host, dos] : want_names) {
    const auto it = got_names.find(host);
    if (it == got_names.end()) return "missing " + host;
    if (it->second != dos) return host + " shows as " + it->second + ", not " + dos;
  }
  if (got_names.size() != want_names.size()) return "extra host names";
  const auto ordered = [](const auto& counts) {
    return std::map<std::string, std::size_t>(counts.begin(), counts.end());
  };
  if (ordered(got.ambiguous) != ordered(want.ambiguous)) return "shared names differ";
  if (got.skipped.by_hash() != want.skipped.by_hash()) return "passed-over names differ";
  return "";
}

}  // namespace dos
