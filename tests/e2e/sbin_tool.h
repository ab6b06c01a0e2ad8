// The tools of dosfstools (mkfs.fat, fsck.fat) the end-to-end tests run
// beside the program live in sbin, which a user's PATH may lack.
#pragma once

#include <unistd.h>

#include <string>

namespace e2e {

// The path of `tool` in /usr/sbin or /sbin; the bare name when neither
// has it.
inline std::string sbin(const std::string& tool) {
  for (const char* dir : {"/usr/sbin/", "/sbin/"})
    if (::access((dir + tool).c_str(), X_OK) == 0) return dir + tool;
  return tool;
}

}  // namespace e2e
