// Files without a name yet: a copy is written into an unnamed file of the
// target directory (O_TMPFILE) and linked under its name only when it is
// complete, so no listing shows it half written and nothing of it outlives
// the program however it ends, SIGKILL included: the file system frees an
// unnamed file with its last descriptor.  The drive shares the file's
// descriptor with the open file, so closing the DOS handle loses nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_case.h"
#include "platform/dos_names.h"
#include "platform/host_attributes.h"
#include "platform/host_drive.h"
#include "platform/host_entries.h"
#include "platform/host_errors.h"
#include "platform/host_file.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

// An unnamed file is reopened, and linked where linking by descriptor is
// not allowed, through /proc: without it no such file is made.
bool proc_descriptors_usable() {
  static const bool usable = ::access("/proc/self/fd", X_OK) == 0;
  return usable;
}

// The errors of a file system (or kernel) that makes no unnamed files.
bool no_unnamed_files(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// How many other host names are tried for the link a replace renames.
constexpr int kLinkAttempts = 16;

}  // namespace

HostDrive::~HostDrive() { close_held_directories(); }

int HostDrive::held_directory_open(const std::string& dir) const {
  for (const HeldDescriptor& held : held_descriptors_)
    if (held.dir == dir) return held.fd;
  return -1;
}

int HostDrive::held_directory(const std::string& dir) {
  if (!holding_) return -1;
  if (const int fd = held_directory_open(dir); fd >= 0) return fd;
  const int fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) held_descriptors_.push_back({dir, fd});
  return fd;
}

void HostDrive::close_held_directories() {
  for (const HeldDescriptor& held : held_descriptors_) ::close(held.fd);
  held_descriptors_.clear();
}

HostDrive::Unlisted* HostDrive::find_unlisted(std::string_view path) {
  for (Unlisted& file : unlisted_)
    if (file.dos_path == path) return &file;
  return nullptr;
}

void HostDrive::drop_unlisted(const Unlisted* file) {
  for (auto it = unlisted_.begin(); it != unlisted_.end(); ++it) {
    if (&*it != file) continue;
    unlisted_.erase(it);
    return;
  }
}

std::string HostDrive::unlisted_path(const Unlisted& file) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file.descriptor->fd);
  return path;
}

std::unique_ptr<DriveFile> HostDrive::create_unlisted(std::string_view path, const Place& place,
                                                      std::uint8_t attributes, int& error) {
  error = kErrNone;
  if (!proc_descriptors_usable()) return nullptr;
  const int dir = held_directory(place.parent);
  const int fd = dir >= 0 ? ::openat(dir, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0666)
                          : ::open(place.parent.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (!no_unnamed_files(errno)) error = host_error(errno, HostOp::kWrite);
    return nullptr;
  }
  error = set_new_file_attributes(fd, to_lower(place.leaf), attributes);
  if (error != kErrNone) {
    ::close(fd);
    return nullptr;
  }
  auto descriptor = std::make_shared<SharedDescriptor>(fd);
  unlisted_.push_back({std::string(path), descriptor});
  return make_shared_host_file(std::move(descriptor));
}

int HostDrive::link_unlisted(const Unlisted& file, const std::string& dir,
                             const std::string& name) {
  // Relative to the directory held open, where there is one.
  const int held = held_directory(dir);
  const std::string whole = held >= 0 ? name : join_host_path(dir, name);
  const int at = held >= 0 ? held : AT_FDCWD;
  if (::linkat(file.descriptor->fd, "", at, whole.c_str(), AT_EMPTY_PATH) == 0) return 0;
  // Linking by descriptor needs a privilege on older kernels; the path
  // through /proc does not.
  if (errno != ENOENT && errno != EPERM) return errno;
  if (::linkat(AT_FDCWD, unlisted_path(file).c_str(), at, whole.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return 0;
  return errno;
}

DosStatus HostDrive::rename_unlisted(const Unlisted& file, std::string_view to,
                                     std::string_view host_name) {
  Place target;
  if (const int error = locate(to, target)) return {error};
  if (const int error = check_new_name(target)) return {error};
  const std::string name = new_host_name(target, host_name);
  if (const int failed = link_unlisted(file, target.parent, name))
    return {host_error(failed, HostOp::kWrite)};
  drop_unlisted(&file);
  note_change(target.parent, {}, name);
  return {};
}

// An existing file is replaced in one step by rename(2), which needs the
// new file under a name of its own first: a free name beside the target,
// for a moment (no signal can end the program between the two).
DosStatus HostDrive::replace_unlisted(const Unlisted& file, std::string_view to,
                                      std::string_view host_name) {
  Place target;
  if (const int error = locate(to, target)) return {error};
  if (target.leaf.empty()) return {kErrAccess};
  if (target.host_name.empty()) return rename_unlisted(file, to, host_name);
  struct stat old {};
  if (::stat(target.path.c_str(), &old) != 0) return {host_error(errno, HostOp::kRead)};
  if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) return {kErrAccess};
  const std::string leaf = to_lower(file.dos_path.substr(file.dos_path.rfind('\\') + 1));
  const EndingSignalsHeld held;
  int failed = EEXIST;
  std::string beside;
  for (int attempt = 0; attempt < kLinkAttempts && failed == EEXIST; ++attempt) {
    const std::string name = attempt == 0 ? leaf : leaf + std::to_string(attempt);
    beside = join_host_path(target.parent, name);
    failed = link_unlisted(file, target.parent, name);
  }
  if (failed != 0) return {host_error(failed, HostOp::kWrite)};
  if (::rename(beside.c_str(), target.path.c_str()) != 0) {
    const int error = host_error(errno, HostOp::kWrite);
    ::unlink(beside.c_str());
    return {error};
  }
  drop_unlisted(&file);
  // The target keeps its host name: the index stays as it was.
  note_change(target.parent, {}, {});
  return {};
}

}  // namespace dos
