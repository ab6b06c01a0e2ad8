// The program's own files: host files found by the program files' search
// order, made and replaced by host path, read and written through handles
// like any other file.  Errors go through the one errno mapping; a medium
// fault is a plain error, as no drive stands behind these files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos_failure.h"
#include "platform/host_dos.h"
#include "platform/host_file.h"
#include "platform/program_files.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

int plain_error(int host_errno, HostOp op) { return critical_to_plain(host_error(host_errno, op)); }

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Makes the directory and the missing ones above it; 0 or the errno.
int make_directories(const std::string& directory) {
  for (std::size_t at = 1; at <= directory.size(); ++at) {
    if (at < directory.size() && directory[at] != '/') continue;
    const std::string prefix = directory.substr(0, at);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info {};
  if (!directory.empty() && (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    return ENOTDIR;
  return 0;
}

int sync_path(const std::string& path, int flags) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems have nothing to flush.
    if (errno != EINVAL) error = errno;
    break;
  }
  ::close(fd);
  return error;
}

}  // namespace

DosResult<int> HostDos::open_program_file(std::string_view name, std::string& found) {
  std::optional<platform::FoundProgramFile> file =
      platform::find_program_file(name, platform::environment());
  if (!file) return failed(DosResult<int>{-1, kErrNoEntry});
  found = file->path;
  return add_handle(make_host_file(file->fd), true, -1, file->path);
}

DosResult<int> HostDos::create_program_file(std::string_view host_path, int* unfinished) {
  const std::string path(host_path);
  if (unfinished) *unfinished = -1;
  if (const int error = make_directories(directory_of(path)))
    return failed(DosResult<int>{-1, plain_error(error, HostOp::kWrite)});
  int fd = -1;
  {
    // Made and marked with nothing able to end the program between.
    const EndingSignalsHeld held;
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0 && unfinished) *unfinished = mark_unfinished_path(path);
  }
  if (fd < 0) return failed(DosResult<int>{-1, plain_error(errno, HostOp::kWrite)});
  return add_handle(make_host_file(fd), true, -1, path);
}

DosStatus HostDos::replace_program_file(std::string_view from, std::string_view to) {
  const std::string source(from), target(to);
  struct stat made {};
  if (::stat(source.c_str(), &made) != 0) return fail(plain_error(errno, HostOp::kRead));
  if (!S_ISREG(made.st_mode)) return fail(kErrAccess);
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    // A file its owner made read-only is not written over.
    if (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0) return fail(kErrAccess);
    if (::chmod(source.c_str(), old.st_mode & 07777) != 0)
      return fail(plain_error(errno, HostOp::kWrite));
  } else if (errno != ENOENT) {
    return fail(plain_error(errno, HostOp::kRead));
  }
  if (const int error = sync_path(source, O_RDONLY))
    return fail(plain_error(error, HostOp::kWrite));
  if (::rename(source.c_str(), target.c_str()) != 0)
    return fail(plain_error(errno, HostOp::kWrite));
  // The new name on the disk too.
  (void)sync_path(directory_of(target), O_RDONLY | O_DIRECTORY);
  return {};
}

DosStatus HostDos::delete_program_file(std::string_view host_path) {
  if (::unlink(std::string(host_path).c_str()) != 0)
    return fail(plain_error(errno, HostOp::kOther));
  return {};
}

}  // namespace dos
