#include "platform/program_file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "platform/host_errors.h"
#include "platform/unfinished_files.h"

namespace platform {
namespace {

// Writes every byte; 0 or the errno.  A short write with no error is a
// full disk.
int write_all(int fd, const void* bytes, std::size_t size) {
  const auto* at = static_cast<const char*>(bytes);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

int sync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems have nothing to flush.
    if (errno == EINVAL) return 0;
    return errno;
  }
  return 0;
}

// The path the descriptor's file has, links resolved; "" when unknown.
std::string path_of(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0 || target[0] != '/') return {};
  return std::string(target, static_cast<std::size_t>(n));
}

// Over the old contents, from the first byte, through a descriptor of
// its own (`file` may be open for reading only).
int write_in_place(const std::string& path, const void* bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno;
  int error = write_all(fd, bytes, size);
  if (error == 0) error = sync_fd(fd);
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int rewrite(std::FILE* file, const void* bytes, std::size_t size) {
  const int fd = ::fileno(file);
  struct stat st {};
  const std::string path = path_of(fd);
  if (path.empty() || ::fstat(fd, &st) != 0) return errno != 0 ? errno : EBADF;
  if (!S_ISREG(st.st_mode)) return EACCES;
  // A file its owner made read-only is not written over.
  if (::access(path.c_str(), W_OK) != 0) return errno;
  const std::string directory = path.substr(0, path.rfind('/') + 1);
  std::string temp = directory + ".fm-write-XXXXXX";
  int out = -1;
  int mark = -1;
  {
    // Made and marked with nothing able to end the program between.
    const dos::EndingSignalsHeld held;
    out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out >= 0) mark = dos::mark_unfinished_path(temp);
  }
  if (out < 0) {
    // A directory that takes no new file: the file itself may still be written.
    if (errno == EACCES || errno == EPERM) return write_in_place(path, bytes, size);
    return errno;
  }
  int error = write_all(out, bytes, size);
  if (error == 0 && ::fchmod(out, st.st_mode & 07777) != 0) error = errno;
  if (error == 0) error = sync_fd(out);
  if (::close(out) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  dos::clear_unfinished(mark);
  if (error != 0) return error;
  // The new name on the disk too.
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)sync_fd(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace

dos::DosStatus rewrite_program_file(std::FILE* file, const void* bytes, std::size_t size) {
  errno = 0;
  const int error = rewrite(file, bytes, size);
  std::fclose(file);
  if (error == 0) return {};
  // A read-only medium refuses as DOS refuses a write-protected disk here.
  return {error == EROFS ? dos::kErrAccess : dos::errno_to_dos(error)};
}

}  // namespace platform
