#include "platform/host_drive.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/dos_case.h"
#include "platform/dos_names.h"
#include "platform/host_attributes.h"
#include "platform/host_entries.h"
#include "platform/host_errors.h"
#include "platform/host_file.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

// The longest single name, in bytes, that Linux file systems commonly accept.
constexpr std::size_t kHostNameMax = 255;

// Splits a DOS path into the DOS path of its parent below the root, as
// "A\\B\\" (empty for the root's entries), and its last name, both upper
// case; "\\" and "/" both separate.  False for the root itself.
bool split_parent(std::string_view path, std::string& key, std::string& leaf) {
  key.clear();
  leaf.clear();
  bool any = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (i > start) {
      if (any) (key += leaf) += '\\';
      leaf.clear();
      for (char c : path.substr(start, i - start))
        leaf += dos::to_upper(c);
      any = true;
    }
    start = i + 1;
  }
  return any;
}

// Looks at the owner's write bit instead of asking the host for access, which would let the
// superuser write to everything.
bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A host name a caller may ask for: one plain name of a directory.
bool usable_host_name(std::string_view name) {
  return !name.empty() && name.size() <= kHostNameMax && name != "." && name != ".." &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Opens a regular file without blocking on a FIFO or device that took the
// name since the directory was read; `st` receives its stat.
int open_regular(const std::string& path, int flags, int& error, struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = host_error(errno, (flags & O_ACCMODE) == O_RDONLY ? HostOp::kRead : HostOp::kWrite);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = kErrAccess;
    return -1;
  }
  // O_NONBLOCK stays: Linux ignores it for regular files.
  return fd;
}

// rename(2) that never replaces, where the file system allows it.
int rename_no_replace(const std::string& from, const std::string& to, bool is_file) {
  // The kernel checks and renames in one step. Only the three errors tested next mean that the
  // flag or the call is not supported; any other is the real answer.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // link fails when the new name exists, so for files it gives the same guarantee. Directories
  // cannot be hard linked and skip this step.
  if (is_file && ::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return 0;
    // Saved because the unlink that takes the new name back may overwrite errno.
    const int saved = errno;
    ::unlink(to.c_str());
    return saved;
  }
  if (is_file && errno == EEXIST) return EEXIST;
  // Neither way is available: check, then rename.
  struct stat st {};
  // lstat, so that a symbolic link whose target is gone still counts as a taken name.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

// Trailing slashes go, so "/srv/dos/" becomes "/srv/dos"; a root of "/" alone stays whole.
HostDrive::HostDrive(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool HostDrive::ready() {
  struct stat st {};
  return root_ready(st);
}

void HostDrive::hold_paths(bool on) {
  holding_ = on;
  close_held_directories();
  forget_recent();
  root_held_ = false;
  // Entries of earlier holds stay (to be reused without new nodes) but no
  // longer count; a hold's number tells them apart.
  ++hold_number_;
  if (held_.size() > kResolvedDirectories) held_.clear();
}

bool HostDrive::root_ready(struct stat& st) {
  // Within a hold the root is checked on the host once; later calls get the stat result stored
  // then.
  if (root_held_) {
    st = allowed_root_;
    return true;
  }
  if (::stat(root_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // The same directory with an unchanged change time keeps its earlier permission verdict, which
  // saves the access call. A chmod updates that time and so leads to a fresh check.
  if (root_allowed_ && st.st_dev == allowed_root_.st_dev && st.st_ino == allowed_root_.st_ino &&
      st.st_ctim.tv_sec == allowed_root_.st_ctim.tv_sec &&
      st.st_ctim.tv_nsec == allowed_root_.st_ctim.tv_nsec) {
    allowed_root_ = st;
    root_held_ = holding_;
    return true;
  }
  root_allowed_ = ::access(root_.c_str(), R_OK | X_OK) == 0;
  if (root_allowed_) allowed_root_ = st;
  // A refusal is not held, so a root that becomes readable during a hold is noticed at the next
  // call.
  root_held_ = holding_ && root_allowed_;
  return root_allowed_;
}

// A directory resolved before is taken from `resolved_` when its host path
// still leads to the same directory (one stat instead of one per level);
// otherwise the path is walked from the root through the name indexes.
bool HostDrive::reuse_resolved(const std::string& key, std::string& dir, struct stat& st,
                               std::shared_ptr<const DirIndex>& index) {
  const auto known = resolved_.find(key);
  if (known == resolved_.end()) return false;
  const Held& was = known->second;
  // Device and inode must both match: the host path may exist again but lead to another directory.
  // On false, walk_to starts over from the root and overwrites st, dir and index.
  if (::stat(was.host_dir.c_str(), &st) != 0 || st.st_dev != was.device ||
      st.st_ino != was.inode)
    return false;
  int error = 0;
  index = cache_.get(was.host_dir, st, error);
  if (!index) return false;
  dir = was.host_dir;
  // A directory below the root was reached: the root is there too.
  if (holding_ && root_allowed_) root_held_ = true;
  return true;
}

int HostDrive::locate(std::string_view path, Place& place) {
  // A repeated path is answered without touching the host. The text is compared exactly as given,
  // so "a.txt" and "A.TXT" take separate slots though they lead to the same place.
  if (holding_) {
    for (const Located& seen : recent_) {
      if (seen.valid && seen.dos_path == path) {
        place = seen.place;
        return kErrNone;
      }
    }
  }
  // Success means that the parent was found, not that the name exists; a missing name leaves
  // place.path empty, and that answer is remembered too.
  const int error = walk_to(path, place);
  if (error == kErrNone) remember(path, place);
  return error;
}

void HostDrive::remember(std::string_view path, const Place& place) {
  if (!holding_) return;
  // The slots are filled in turn, so a new place overwrites the oldest one once all are in use.
  Located& slot = recent_[next_recent_];
  next_recent_ = (next_recent_ + 1) % recent_.size();
  slot.valid = true;
  slot.dos_path.assign(path);
  slot.place = place;
}

void HostDrive::note_change(const std::string& dir, std::string_view removed,
                            std::string_view added) {
  forget_recent();
  forget_walk();
  struct stat now {};
  const int fd = held_directory_open(dir);
  cache_.note_change(dir, removed, added, fd >= 0 && ::fstat(fd, &now) == 0 ? &now : nullptr);
}

int HostDrive::walk_to(std::string_view path, Place& place) {
  std::string key;  // the DOS path of the parent below the root
  std::string leaf;
  const bool below_root = split_parent(path, key, leaf);
  place = Place{};
  struct stat root {};
  if (!below_root) {
    if (!root_ready(root)) return not_ready_error();
    place.path = root_;
    return kErrNone;
  }
  std::string& dir = place.parent;
  std::shared_ptr<const DirIndex> index;
  if (const auto held = holding_ ? held_.find(key) : held_.end();
      held != held_.end() && held->second.hold == hold_number_) {
    index = cache_.kept(held->second.device, held->second.inode);
    dir = held->second.host_dir;
  }
  struct stat st {};
  if (!index && !key.empty() && reuse_resolved(key, dir, st, index)) {
    if (holding_) held_[key] = {dir, st.st_dev, st.st_ino, hold_number_};
  } else if (!index) {
    if (!root_ready(root)) return not_ready_error();
    dir = root_;
    int error = 0;
    st = root;
    index = cache_.get(dir, st, error);
    std::size_t start = 0;
    for (std::size_t end = key.find('\\'); end != std::string::npos;
         start = end + 1, end = key.find('\\', start)) {
      if (!index) return host_error(error, HostOp::kRead);
      const std::string* host = index->find_host(key.substr(start, end - start));
      if (host == nullptr) return kErrNoEntry;
      dir = join_host_path(dir, *host);
      if (::stat(dir.c_str(), &st) != 0) return host_error(errno, HostOp::kRead);
      index = cache_.get(dir, st, error);
    }
    if (!index) return host_error(error, HostOp::kRead);
    if (holding_) held_[key] = {dir, st.st_dev, st.st_ino, hold_number_};
    if (!key.empty()) {
      if (resolved_.size() >= kResolvedDirectories) resolved_.clear();
      resolved_[key] = {dir, st.st_dev, st.st_ino};
    }
  }
  place.index = std::move(index);
  place.leaf = std::move(leaf);
  if (const std::string* host = place.index->find_host(place.leaf)) {
    place.host_name = *host;
    place.path = join_host_path(dir, *host);
  }
  return kErrNone;
}

int HostDrive::locate_existing(std::string_view path, Place& place) {
  const int error = locate(path, place);
  if (error != kErrNone) return error;
  // Turns the empty path of a missing name into an error, for operations that need something to
  // act on.
  return place.path.empty() ? kErrNoEntry : kErrNone;
}

// A name that two host names share cannot be given to a third.
int HostDrive::check_new_name(const Place& place) const {
  // Must be the first test, since the place of the root has no index for the ones below.
  if (place.leaf.empty()) return kErrAccess;
  if (!is_valid_dos_name(place.leaf)) return kErrInvalid;
  if (!place.host_name.empty() || place.index->ambiguous.count(place.leaf) != 0) return kErrExists;
  return kErrNone;
}

// The host name for a new entry: `wanted` when it will show under the DOS
// name asked for, else the lower-case DOS name.
std::string HostDrive::new_host_name(const Place& place, std::string_view wanted) const {
  if (usable_host_name(wanted)) {
    const std::string upper_name = to_upper(wanted);
    if (shows_as_itself(upper_name) ? upper_name == place.leaf
                                      : alias_candidate(wanted, 0) == place.leaf) {
      return std::string(wanted);
    }
  }
  return to_lower(place.leaf);
}

DosResult<DirEntry> HostDrive::stat(std::string_view path) {
  Place place;
  if (const int error = locate_existing(path, place)) return {{}, error};
  struct stat st {};
  if (place.leaf.empty()) {
    if (::stat(place.path.c_str(), &st) != 0) return {{}, host_error(errno, HostOp::kRead)};
    return {make_host_entry("\\", "", place.path, st), kErrNone};
  }
  bool link = false;
  if (const int failed = stat_entry(place.path, st, link))
    return {{}, host_error(failed, HostOp::kRead)};
  return {make_host_entry(place.leaf, place.host_name, place.path, entry_stat_of(st, link)),
          kErrNone};
}

std::string HostDrive::host_name(std::string_view path) {
  Place place;
  // The root has no host name, so it gives an empty string just as a missing path does.
  return locate_existing(path, place) == kErrNone ? place.host_name : std::string();
}

DosResult<std::unique_ptr<DriveFile>> HostDrive::open(std::string_view path, OpenMode mode) {
  Place place;
  if (const Unlisted* unlisted = find_unlisted(path)) {
    place.path = unlisted_path(*unlisted);
  } else if (const int error = locate_existing(path, place)) {
    return {nullptr, error};
  }
  // open_regular refuses what is not a regular file; only writers need
  // the mode first.
  if (mode != OpenMode::kRead) {
    struct stat st {};
    if (::stat(place.path.c_str(), &st) != 0)
      return {nullptr, link_aware_error(place.path, host_error(errno, HostOp::kRead))};
    if (!S_ISREG(st.st_mode)) return {nullptr, kErrAccess};
    // Read-only holds for every user, as it does in DOS.
    if (read_only(st)) return {nullptr, kErrAccess};
  }
  const int flags = mode == OpenMode::kRead ? O_RDONLY
                    : mode == OpenMode::kWrite ? O_WRONLY
                                               : O_RDWR;
  int error = 0;
  struct stat opened {};
  const int fd = open_regular(place.path, flags, error, opened);
  if (fd < 0) return {nullptr, link_aware_error(place.path, error)};
  if (holding_) opened_ = {std::string(path), opened.st_dev, opened.st_ino, hold_number_};
  return {make_host_file(fd, &opened), kErrNone};
}

DosResult<std::unique_ptr<DriveFile>> HostDrive::create(std::string_view path,
                                                        std::uint8_t attributes,
                                                        CreateMode mode,
                                                        std::string_view host_name) {
  Place place;
  if (const int error = locate(path, place)) return {nullptr, error};
  // DOS marks every file it creates for backup.
  const std::uint8_t wanted = static_cast<std::uint8_t>(attributes | kAttrArchive);
  int error = 0;
  if (find_unlisted(path)) return {nullptr, kErrExists};
  if (!place.host_name.empty()) {
    if (mode != CreateMode::kReplace) return {nullptr, kErrExists};
    struct stat st {};
    if (::stat(place.path.c_str(), &st) != 0)
      return {nullptr, link_aware_error(place.path, host_error(errno, HostOp::kRead))};
    if (!S_ISREG(st.st_mode) || read_only(st)) return {nullptr, kErrAccess};
    struct stat opened {};
    const int fd = open_regular(place.path, O_RDWR | O_TRUNC, error, opened);
    if (fd < 0) return {nullptr, error};
    error = set_host_attributes(place.path, place.host_name, wanted);
    if (error != kErrNone) {
      ::close(fd);
      return {nullptr, error};
    }
    return {make_host_file(fd), kErrNone};
  }
  if ((error = check_new_name(place)) != kErrNone) return {nullptr, error};
  if (mode == CreateMode::kTemporary) {
    std::unique_ptr<DriveFile> unnamed = create_unlisted(path, place, wanted, error);
    if (unnamed) return {std::move(unnamed), kErrNone};
    if (error != kErrNone) return {nullptr, error};
  }
  const std::string name = new_host_name(place, host_name);
  const std::string target = join_host_path(place.parent, name);
  const int fd =
      ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return {nullptr, host_error(errno, HostOp::kWrite)};
  error = set_new_file_attributes(fd, name, wanted);
  if (error != kErrNone) {
    // The attributes asked for cannot be had: leave no half-made file.
    ::close(fd);
    ::unlink(target.c_str());
    return {nullptr, error};
  }
  note_change(place.parent, {}, name);
  if (holding_) {
    last_made_.assign(target);
    last_made_hold_ = hold_number_;
    // The next lookup of the new file (its host path, say) needs no walk.
    place.host_name = name;
    place.path = target;
    remember(path, place);
  }
  return {make_host_file(fd), kErrNone};
}

DosStatus HostDrive::remove(std::string_view path) {
  if (const Unlisted* unlisted = find_unlisted(path)) {
    drop_unlisted(unlisted);
    return {};
  }
  Place place;
  if (const int error = locate_existing(path, place)) return {error};
  struct stat st {};
  bool link = false;
  // A link goes, never what it leads to; so does one whose target is missing.
  if (const int failed = stat_entry(place.path, st, link))
    return {host_error(failed, HostOp::kRead)};
  if (S_ISDIR(st.st_mode) || read_only(st)) return {kErrAccess};
  if (::unlink(place.path.c_str()) != 0) return {host_error(errno, HostOp::kWrite)};
  if (last_made_ == place.path) last_made_.clear();
  note_change(place.parent, place.host_name, {});
  return {};
}

DosStatus HostDrive::rename(std::string_view from, std::string_view to,
                            std::string_view host_name) {
  if (const Unlisted* unlisted = find_unlisted(from))
    return rename_unlisted(*unlisted, to, host_name);
  held_.clear();  // a directory may move
  Place source;
  if (const int error = locate_existing(from, source)) return {error};
  if (source.leaf.empty()) return {kErrAccess};
  Place target;
  if (const int error = locate(to, target)) return {error};
  if (const int error = check_new_name(target)) return {error};
  struct stat st {};
  bool link = false;
  if (const int failed = stat_entry(source.path, st, link))
    return {host_error(failed, HostOp::kRead)};
  // As in DOS, a directory is renamed where it stands; it does not move.
  if (S_ISDIR(st.st_mode) && target.parent != source.parent) return {kErrAccess};
  // A move that keeps the DOS name keeps the host name with it, as does
  // one to the name the host name shows under in its own right (a.txt,
  // shown as an alias beside A.TXT, moved to A.TXT elsewhere).
  const bool keeps_name =
      target.leaf == source.leaf || to_upper(source.host_name) == target.leaf;
  const std::string_view wanted =
      host_name.empty() && keeps_name ? std::string_view(source.host_name) : host_name;
  const std::string name = new_host_name(target, wanted);
  // The link itself moves, even one whose target is missing.
  if (const int failed = rename_no_replace(source.path, join_host_path(target.parent, name),
                                           !S_ISDIR(st.st_mode))) {
    return {host_error(failed, HostOp::kWrite)};
  }
  if (last_made_ == source.path) last_made_.clear();
  if (S_ISDIR(st.st_mode)) forget_directories();  // paths below it now lead elsewhere
  note_change(source.parent, source.host_name, {});
  note_change(target.parent, {}, name);
  return {};
}

DosStatus HostDrive::make_directory(std::string_view path, std::string_view host_name) {
  forget_directories();  // a directory may move
  Place place;
  if (const int error = locate(path, place)) return {error};
  if (const int error = check_new_name(place)) return {error};
  const std::string name = new_host_name(place, host_name);
  if (::mkdir(join_host_path(place.parent, name).c_str(), 0777) != 0)
    return {host_error(errno, HostOp::kWrite)};
  note_change(place.parent, {}, name);
  return {};
}

DosStatus HostDrive::remove_directory(std::string_view path) {
  forget_directories();  // a directory may move
  Place place;
  if (const int error = locate_existing(path, place)) return {error};
  if (place.leaf.empty()) return {kErrAccess};
  struct stat st {};
  if (::stat(place.path.c_str(), &st) != 0) return {host_error(errno, HostOp::kRead)};
  if (!S_ISDIR(st.st_mode)) return {kErrNoEntry};
  if (read_only(st)) return {kErrAccess};
  if (::rmdir(place.path.c_str()) != 0) {
    // POSIX lets a full directory fail with either number.
    if (errno == ENOTEMPTY || errno == EEXIST) return {kErrNotEmpty};
    return {host_error(errno, HostOp::kWrite)};
  }
  note_change(place.parent, place.host_name, {});
  return {};
}

DosStatus HostDrive::set_attributes(std::string_view path, std::uint8_t attributes) {
  if (const Unlisted* unlisted = find_unlisted(path)) {
    const std::string leaf(path.substr(path.find_last_of('\\') + 1));
    return {set_host_attributes(unlisted_path(*unlisted), to_lower(leaf), attributes)};
  }
  Place place;
  if (const int error = locate_existing(path, place)) return {error};
  if (place.leaf.empty()) return {kErrAccess};
  forget_walk();  // a listing read ahead holds the old attributes
  return {
      link_aware_error(place.path, set_host_attributes(place.path, place.host_name, attributes))};
}

DosResult<std::string> HostDrive::rename_host(std::string_view path, std::string_view host_name) {
  if (!usable_host_name(host_name)) return {{}, kErrInvalid};
  Place place;
  if (const int error = locate_existing(path, place)) return {{}, error};
  if (place.leaf.empty()) return {{}, kErrAccess};
  if (host_name != place.host_name) {
    struct stat st {};
    bool link = false;
    if (const int failed = stat_entry(place.path, st, link))
      return {{}, host_error(failed, HostOp::kRead)};
    if (const int failed = rename_no_replace(place.path, join_host_path(place.parent, host_name),
                                             !S_ISDIR(st.st_mode))) {
      return {{}, host_error(failed, HostOp::kWrite)};
    }
    if (last_made_ == place.path) last_made_.clear();
    if (S_ISDIR(st.st_mode)) forget_directories();  // paths below it now lead elsewhere
    note_change(place.parent, place.host_name, host_name);
  }
  // The name it shows under now, from the index the change left.
  int error = 0;
  const std::shared_ptr<const DirIndex> index = cache_.get(place.parent, error);
  if (!index) return {{}, host_error(error, HostOp::kRead)};
  const std::size_t at = index->position_of_host(host_name);
  if (at == NameTable::npos) return {{}, kErrNoEntry};
  return {index->dos_names[at], kErrNone};
}

DosResult<std::string> HostDrive::label() {
  if (!ready()) return {{}, not_ready_error()};
  return read_volume_label(root_);
}

DosStatus HostDrive::set_label(std::string_view label) {
  if (!ready()) return {not_ready_error()};
  return write_volume_label(root_, label);
}

DiskSpace HostDrive::space() {
  DiskSpace space;
  struct statvfs vfs {};
  // An unready root or a failed call returns the result without valid being set.
  if (!ready() || ::statvfs(root_.c_str(), &vfs) != 0) return space;
  space.valid = true;
  space.bytes_per_cluster = static_cast<std::uint32_t>(vfs.f_frsize);
  // statvfs counts blocks in units of f_frsize, so 1000 blocks of 4096 bytes give 4096000.
  // f_bavail leaves out the blocks reserved for the superuser. The cast comes first so that the
  // product is formed in 64 bits.
  space.free_bytes = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  space.total_bytes = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  return space;
}

std::optional<std::string> HostDrive::host_path(std::string_view path) {
  Place place;
  // A name that could be created but does not exist yet gives nullopt as well; the root gives the
  // host root.
  if (locate_existing(path, place) != kErrNone) return std::nullopt;
  return place.path;
}

int HostDrive::mark_unfinished(std::string_view path) {
  // A file without a name has nothing to undo: it goes with the program.
  if (find_unlisted(path)) return -1;
  Place place;
  if (locate_existing(path, place) != kErrNone) return -1;
  return mark_unfinished_path(place.path);
}

}  // namespace dos
