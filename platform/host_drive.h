// A drive served by a directory of the host file system.
//
// Every DOS name of a path is looked up in the name index of its directory
// (dos_names.h), so long, odd or clashing host names are reached through
// their aliases and no byte of a host name is ever taken as a path
// separator or a "..".  New files and directories get the lower-case form
// of their DOS name as host name, or the host name the caller keeps.
// While the host root is missing or unreadable every call fails with
// kCritical + kCriticalNotReady.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "platform/drive.h"
#include "platform/host_dir_cache.h"
#include "platform/host_file.h"
#include "platform/host_walk_chain.h"
#include "platform/pseudo_file_systems.h"

namespace dos {

// One directory as a walk of the tree reads it (host_drive_walk.cc).
struct HostWalkListing {
  std::string host_path;
  std::string host_name;  // within its parent
  HostDirScan scan;       // error set when it could not be read
  bool opened = false;    // the directory was opened and its stat taken
  bool pseudo = false;    // a pseudo file system: no names read
  int fd = -1;            // kept open by the walk's own read, else -1
};

// A directory a walk may enter next.
struct HostWalkChild {
  std::string dos_path;
  std::string host_name;
};

class HostDrive final : public Drive {
 public:
  // `root` is an absolute host path; a trailing slash is dropped.
  explicit HostDrive(std::string root);
  ~HostDrive() override;
  HostDrive(const HostDrive&) = delete;
  HostDrive& operator=(const HostDrive&) = delete;

  bool ready() override;
  // host_drive_listing.cc
  DosResult<std::vector<DirEntry>> read_directory(std::string_view directory) override;
  DosResult<std::unique_ptr<DirListing>> list_directory(std::string_view directory) override;
  // host_drive_walk.cc
  DosResult<std::vector<DirEntry>> read_subdirectories(std::string_view directory,
                                                       bool enter_pseudo,
                                                       DirectoryIdentity& identity) override;
  // host_drive.cc
  DosResult<DirEntry> stat(std::string_view path) override;
  std::string host_name(std::string_view path) override;
  bool keeps_host_names() override { return true; }
  DosResult<std::string> rename_host(std::string_view path, std::string_view host_name) override;
  DosResult<std::unique_ptr<DriveFile>> open(std::string_view path, OpenMode mode) override;
  DosResult<std::unique_ptr<DriveFile>> create(std::string_view path, std::uint8_t attributes,
                                               CreateMode mode,
                                               std::string_view host_name = {}) override;
  DosStatus remove(std::string_view path) override;
  DosStatus rename(std::string_view from, std::string_view to,
                   std::string_view host_name = {}) override;
  // host_drive_replace.cc
  DosStatus replace(std::string_view from, std::string_view to,
                    std::string_view host_name = {}) override;
  // host_drive.cc
  DosStatus make_directory(std::string_view path, std::string_view host_name = {}) override;
  DosStatus remove_directory(std::string_view path) override;
  DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override;
  DosResult<std::string> label() override;
  DosStatus set_label(std::string_view label) override;
  DiskSpace space() override;
  std::optional<std::string> host_path(std::string_view path) override;
  void hold_paths(bool on) override;
  // host_drive_identity.cc
  DirectoryIdentity identity(std::string_view path) override;
  int mark_unfinished(std::string_view path) override;  // host_drive.cc

  const std::string& root() const { return root_; }
  // The directory indexes, to check them and count their scans.
  DirIndexCache& index_cache() { return cache_; }

  // Where a DOS path leads on the host.
  struct Place {
    std::string parent;     // host path of the containing directory
    std::string leaf;       // DOS name of the last component ("" at the root)
    std::string host_name;  // its host name, "" when nothing has that name
    std::string path;       // parent + "/" + host_name when it exists
    std::shared_ptr<const DirIndex> index;  // of the parent
  };

 private:
  bool root_ready(struct stat& st);
  // Where `path` leads; during a hold the last few answers are kept until
  // the drive changes a directory.
  int locate(std::string_view path, Place& place);
  int walk_to(std::string_view path, Place& place);
  void remember(std::string_view path, const Place& place);
  void note_change(const std::string& dir, std::string_view removed, std::string_view added);
  void forget_recent() {
    for (Located& seen : recent_) seen.valid = false;
    opened_.path.clear();
  }
  struct Held;
  bool reuse_resolved(const std::string& key, std::string& dir, struct stat& st,
                      std::shared_ptr<const DirIndex>& index);
  void forget_directories() {
    held_.clear();
    resolved_.clear();
    forget_recent();
    forget_walk();
    close_held_directories();
  }
  int locate_existing(std::string_view path, Place& place);
  DirectoryIdentity identity_of_host_path(const std::string& path);

  // host_drive_walk.cc.  A walk of the tree that enters a directory reads
  // all the directories below it at once, spread over threads, when it
  // asks for the first of them; each is then given out once, for a short
  // while, unless the drive changes something first.
  DosResult<std::vector<DirEntry>> give_walk_listing(std::string_view directory,
                                                     bool enter_pseudo, HostWalkListing& listing,
                                                     DirectoryIdentity& identity);
  bool take_read_ahead(std::string_view directory, bool enter_pseudo, HostWalkListing& listing);
  void read_ahead(std::vector<HostWalkChild> children);
  void forget_walk() {
    walk_chain_.clear();
    walk_parent_.clear();
    walk_children_.clear();
    read_ahead_.clear();
    read_ahead_names_ = 0;
  }
  std::string new_host_name(const Place& place, std::string_view wanted) const;
  int check_new_name(const Place& place) const;

  // host_drive_unlisted.cc.  A file made with CreateMode::kTemporary where
  // the file system allows it (O_TMPFILE) has no directory entry until it
  // is given its name (rename, replace) or removed: it is reached by the
  // DOS path it was made under, and the drive keeps a descriptor of it so
  // that closing the DOS handle loses nothing.
  struct Unlisted {
    std::string dos_path;
    std::shared_ptr<SharedDescriptor> descriptor;  // shared with the open file
  };
  Unlisted* find_unlisted(std::string_view path);
  void drop_unlisted(const Unlisted* file);
  // The new unlisted file, or null with `error` set: 0 when the file
  // system makes no unnamed files (the caller then makes a named one).
  std::unique_ptr<DriveFile> create_unlisted(std::string_view path, const Place& place,
                                             std::uint8_t attributes, int& error);
  // The unlisted file under the host name `name` of the host directory
  // `dir`, which must be free; 0 or the errno.
  int link_unlisted(const Unlisted& file, const std::string& dir, const std::string& name);
  DosStatus rename_unlisted(const Unlisted& file, std::string_view to, std::string_view host_name);
  DosStatus replace_unlisted(const Unlisted& file, std::string_view to, std::string_view host_name);
  // The host path by which the open file is reached (/proc/self/fd/N).
  static std::string unlisted_path(const Unlisted& file);
  std::vector<Unlisted> unlisted_;
  // During a hold, a directory that unnamed files go into is opened
  // (O_PATH) once: they are made and linked relative to it, and the stat
  // after a change of it is an fstat.  Closed when the hold ends.
  // held_directory opens it (-1 when not holding or it cannot be opened);
  // held_directory_open only finds one open.
  struct HeldDescriptor {
    std::string dir;
    int fd = -1;
  };
  int held_directory(const std::string& dir);
  int held_directory_open(const std::string& dir) const;
  void close_held_directories();
  std::vector<HeldDescriptor> held_descriptors_;

  std::string root_;
  // The root as it was when access(2) last allowed reading it; a change of
  // its mode or owner changes its ctime.
  bool root_allowed_ = false;
  struct stat allowed_root_ {};
  DirIndexCache cache_;
  PseudoFileSystems pseudo_;
  // The directories below the directory a walk read last (a walk enters
  // them next, if at all), and those read ahead, by their DOS paths, with
  // the number of names they hold.
  std::string walk_parent_;
  std::vector<HostWalkChild> walk_children_;
  HostWalkChain walk_chain_;
  std::map<std::string, HostWalkListing, std::less<>> read_ahead_;
  std::size_t read_ahead_names_ = 0;
  // Directories resolved during a hold, by their DOS path below the root.
  struct Held {
    std::string host_dir;
    dev_t device = 0;
    ino_t inode = 0;
    unsigned hold = 0;  // the hold it was resolved in (held_ only)
  };
  bool holding_ = false;
  bool root_held_ = false;
  std::map<std::string, Held, std::less<>> held_;
  // Directories resolved at any time, checked by identity before reuse.
  // DOS names of the directories above cannot change under us through
  // this drive: every rename or removal of a directory forgets them all.
  static constexpr std::size_t kResolvedDirectories = 256;
  std::map<std::string, Held, std::less<>> resolved_;
  struct Located {
    bool valid = false;
    std::string dos_path;
    Place place;
  };
  std::array<Located, 2> recent_;
  std::size_t next_recent_ = 0;
  // What the file this drive opened last in a hold is (from the open's
  // own stat), by its DOS path: identity() asks no more during the hold.
  struct Opened {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    unsigned hold = 0;
  };
  Opened opened_;
  // The host path of the new regular file this drive created last, and the
  // hold it was made in.
  std::string last_made_;
  unsigned last_made_hold_ = 0;
  unsigned hold_number_ = 0;
};

}  // namespace dos
