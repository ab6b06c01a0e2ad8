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

// What a listing keeps of a stat: a scan holds one for every name.  A
// symbolic link is what it leads to, with `link` set; one whose target is
// missing is the link itself (mode S_IFLNK).
struct EntryStat {
  mode_t mode = 0;
  std::uint64_t size = 0;
  std::int64_t mtime = 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool link = false;
};

// Whether a stat error of a link's target means the target is missing
// (nothing there, a loop, a file where a directory should be) rather than
// out of reach.
bool target_missing(int error);

// The stat of the name `name` of the directory `at` (a descriptor, or
// AT_FDCWD with a whole path) as a listing sees it: links followed, and a
// link whose target is missing as the link itself.  `type` is what the
// directory tells of the name (a dirent d_type; DT_UNKNOWN when it does
// not say): a name it lists as a file or a directory costs one call, a
// link two, a link with no target three.  0, or the errno of the failure.
int listed_stat(int at, const char* name, unsigned char type, struct stat& st, bool& link);
// Whether a listing lists the name, for a caller that needs no more of it
// (the names of an index): a link the directory tells as one and whose
// target is missing counts without a stat of its own (`dangling` then).
// 0 or an errno.
int listed_kind_of(int at, const char* name, unsigned char type, bool& listed, bool& link,
                   bool& dangling);
// Whether a listing lists an entry of that stat: regular files,
// directories and links whose target is missing.
inline bool listed_kind(const struct stat& st) {
  return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}
EntryStat entry_stat_of(const struct stat& st, bool link);
// listed_stat of a whole host path.
int stat_entry(const std::string& path, struct stat& st, bool& link);
// The DOS error a call that failed on the host path `path` with `error`
// reports: kErrLinkTarget where the path is a link whose target is
// missing (which the host tells as "no such file"), else `error`.
int link_aware_error(const std::string& path, int error);

// The entry of the host file at `path` (whose attributes are read there,
// and for a link the text of the link), shown as `dos_name`, named
// `host_name` in its directory.  A link whose target is missing is an
// empty file with the archive bit (hidden for a dot-name): nothing is read
// through it.
DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const EntryStat& st);
DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const struct stat& st);
// The same with the attribute byte read before (no link text).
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
