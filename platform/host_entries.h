// Directory entries of host files, as the listings of a host drive make
// them, and the working directory those listings borrow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/drive.h"

namespace dos {

// `name` below the host directory `dir`.
std::string join_host_path(const std::string& dir, std::string_view name);

// What a listing keeps of a stat: a scan holds one for every name.
struct EntryStat {
  mode_t mode = 0;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// The entry of the host file at `path` (whose attributes are read there),
// shown as `dos_name`, named `host_name` in its directory.
DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const EntryStat& st);
DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const struct stat& st);
// The same with the attribute byte read before.
DirEntry make_host_entry(std::string dos_name, std::string host_name, std::uint8_t attributes,
                         const EntryStat& st);

// Makes a host directory the working directory for the life of the
// object and then puts the previous one back, so that the calls of a
// large listing name files relative to it (a whole path would be walked
// again for every name).  Engaged only when both steps can be done; an
// empty path leaves everything as it is.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& path);
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  explicit operator bool() const { return previous_ >= 0; }

 private:
  int previous_ = -1;
};

}  // namespace dos
