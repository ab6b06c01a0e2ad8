// Reading host directories and keeping their name indexes.
//
// A drive resolves every DOS path one directory at a time through the
// index of that directory (dos_names.h).  Building an index costs a scan,
// so indexes are kept per directory, keyed by device and inode and checked
// against the directory's modification and change times: a change made by
// another program gives a fresh scan.  A change the drive makes itself is
// applied to the index in place (note_change) and the time stamps after it
// are kept, so the next lookup needs no scan.  A directory changed within
// the last moments of a scan by anyone but the drive is scanned again on
// next use, because its time stamp cannot tell a later change in the same
// clock tick.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

// One name of a walk's scan with its kind: S_IFREG or S_IFDIR where the
// directory tells it, else the mode of what a link points to (of the link
// itself when its target is missing, S_IFLNK).
struct HostDirEntry {
  std::string name;
  std::uint32_t mode = 0;
};

struct HostDirScan {
  int error = 0;                      // errno of a failed scan
  struct stat dir {};                 // the directory itself
  struct timespec started {};         // clock before reading
  std::vector<HostDirEntry> entries;  // sorted by host name
};

// The names of a host directory that a listing holds, sorted: regular
// files and directories, links followed, links whose target is missing as
// themselves; other kinds (devices, FIFOs, sockets) and links out of reach
// are left out.  A name the directory lists as a regular file or a
// directory needs no system call of its own; links and names of a kind it
// does not tell are stat'ed to know whether they count.  Enough for an
// index, and for a listing that reads the rest of an entry only when it is
// asked for.
struct HostDirNames {
  int error = 0;
  struct stat dir {};
  struct timespec started {};
  std::vector<std::string> names;
  std::vector<std::string> links;     // the names that are symbolic links, sorted
  std::vector<std::string> dangling;  // those of them whose target is missing, sorted
};
HostDirNames scan_host_names(const std::string& path);

// The same in two steps, for a caller that looks at the directory before
// it reads the names: opening reads the clock, then opens the directory
// (`name` within the directory `at`, or a whole path with AT_FDCWD) and
// takes its stat into `scan`, giving the descriptor (or -1 with
// scan.error set); reading takes the names with their kinds, the
// descriptor staying open.
int open_for_scan(const std::string& path, HostDirScan& scan);
int open_for_scan_at(int at, const std::string& name, HostDirScan& scan);
void read_open_directory(int fd, HostDirScan& scan);

class DirIndexCache {
 public:
  // The index of the host directory `path`; null with `error` (an errno)
  // set when the directory cannot be read.  An index handed out changes
  // with the next note_change of its directory.
  std::shared_ptr<const DirIndex> get(const std::string& path, int& error);
  // Same, given the stat of `path` just taken.
  std::shared_ptr<const DirIndex> get(const std::string& path, const struct stat& st, int& error);
  // Keeps the index built from `scan` and returns it.
  std::shared_ptr<const DirIndex> store(const HostDirScan& scan);
  std::shared_ptr<const DirIndex> store(HostDirNames&& scan);
  // The same for a listing, which keeps what it is given as it is: while
  // the listing holds it, a change of the directory goes to a copy.  Its
  // aliases are given as the listing reaches them (give_aliases_through),
  // or all at once when the index is next asked for here.
  std::shared_ptr<DirIndex> store_for_listing(HostDirNames&& scan);
  // The drive has just changed the directory `path` (looked up through get
  // before the change): the host name `removed` left it and `added` joined
  // it, either may be empty.  `now` is the directory's stat after the
  // change when the caller has it (else it is taken here).
  void note_change(const std::string& path, std::string_view removed, std::string_view added,
                   const struct stat* now = nullptr);
  void clear() { cached_.clear(); }
  // The index kept for a directory, unchecked; null when none is kept.
  std::shared_ptr<const DirIndex> kept(dev_t device, ino_t inode);
  // Directories read so far.
  std::size_t scans() const { return scans_; }

 private:
  struct Cached {
    struct timespec mtime {};
    struct timespec ctime {};
    bool trusted = false;  // nothing could have changed unseen since the scan
    // The time stamps the drive's own latest change left.
    bool own_change = false;
    struct timespec own_mtime {};
    struct timespec own_ctime {};
    std::shared_ptr<DirIndex> index;
    // Alive while a listing holds `index`.
    std::weak_ptr<const std::shared_ptr<DirIndex>> listed;
    std::uint64_t used = 0;  // when it was last handed out or stored
  };
  Cached& keep(const struct stat& dir, const struct timespec& started,
               std::vector<std::string> names, bool lazily = false);
  // A full cache gives up the directory used longest ago: a walk of the
  // tree goes back to a parent after each of its children.
  void make_room(const std::pair<dev_t, ino_t>& key);
  std::map<std::pair<dev_t, ino_t>, Cached> cached_;
  std::uint64_t uses_ = 0;
  std::size_t scans_ = 0;
};

}  // namespace dos
