// Reading host directories and keeping their name indexes.
//
// A drive resolves every DOS path one directory at a time through the
// index of that directory (dos_names.h).  Building an index costs a scan,
// so indexes are kept per directory, keyed by device and inode and checked
// against the directory's modification and change times: any change made
// by us or by another program gives a fresh scan.  A directory changed
// within the last moments of a scan is scanned again on next use, because
// its time stamp cannot tell a later change in the same clock tick.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

struct HostDirEntry {
  std::string name;
  struct stat st {};  // of what a link points to
};

struct HostDirScan {
  int error = 0;            // errno of a failed scan
  struct stat dir {};       // the directory itself
  struct timespec started {};  // clock before reading
  std::vector<HostDirEntry> entries;  // sorted by host name
};

// The regular files and directories of a host directory; links are
// followed and dangling links left out.
HostDirScan scan_host_directory(const std::string& path);

class DirIndexCache {
 public:
  // The index of the host directory `path`; null with `error` (an errno)
  // set when the directory cannot be read.
  std::shared_ptr<const DirIndex> get(const std::string& path, int& error);
  // Keeps the index built from `scan` and returns it.
  std::shared_ptr<const DirIndex> store(const HostDirScan& scan);
  void clear() { cached_.clear(); }

 private:
  struct Cached {
    struct timespec mtime {};
    struct timespec ctime {};
    bool trusted = false;  // the scan began well after the last change
    std::shared_ptr<const DirIndex> index;
  };
  std::map<std::pair<dev_t, ino_t>, Cached> cached_;
};

}  // namespace dos
