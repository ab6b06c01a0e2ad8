#include "platform/host_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/host_errors.h"

namespace dos {
namespace {

class HostFile final : public DriveFile {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Reads until `count` bytes or the end of the file.
  DosResult<std::size_t> read(void* buffer, std::size_t count) override {
    if (fd_ < 0) return {0, kErrBadHandle};
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::read(fd_, out + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (done > 0) break;  // report what arrived; the next call fails
        return {0, host_error(errno, HostOp::kRead)};
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return {done, kErrNone};
  }

  // A short count without an error means the medium is full, as in DOS.
  DosResult<std::size_t> write(const void* buffer, std::size_t count) override {
    if (fd_ < 0) return {0, kErrBadHandle};
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (done > 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
        return {done, host_error(errno, HostOp::kWrite)};
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return {done, kErrNone};
  }

  DosResult<std::uint64_t> seek(std::int64_t offset, SeekFrom from) override {
    if (fd_ < 0) return {0, kErrBadHandle};
    const int whence = from == SeekFrom::kStart ? SEEK_SET
                       : from == SeekFrom::kCurrent ? SEEK_CUR
                                                    : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) return {0, host_error(errno)};
    return {static_cast<std::uint64_t>(at), kErrNone};
  }

  DosStatus get_date_time(DosDate& date, DosTime& time) override {
    if (fd_ < 0) return {kErrBadHandle};
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return {host_error(errno, HostOp::kRead)};
    const DosStamp stamp = host_to_dos_time(st.st_mtim.tv_sec);
    date = stamp.date;
    time = stamp.time;
    return {};
  }

  DosStatus set_date_time(DosDate date, DosTime time) override {
    if (fd_ < 0) return {kErrBadHandle};
    const std::optional<std::time_t> when = dos_to_host_time(date, time);
    if (!when) return {kErrInvalid};
    struct timespec times[2] = {{0, UTIME_OMIT}, {*when, 0}};
    if (::futimens(fd_, times) != 0) return {host_error(errno, HostOp::kWrite)};
    return {};
  }

  DosStatus sync() override {
    if (fd_ < 0) return {kErrBadHandle};
    while (::fdatasync(fd_) != 0) {
      if (errno == EINTR) continue;
      // Devices and pipes have nothing to flush.
      if (errno == EINVAL || errno == EROFS) return {};
      return {host_error(errno, HostOp::kWrite)};
    }
    return {};
  }

  // copy_file_range(2): the kernel moves the bytes (or shares the blocks)
  // without a round trip through the buffer.
  DosResult<std::size_t> copy_to(DriveFile& target, std::size_t count) override {
    auto* to = dynamic_cast<HostFile*>(&target);
    if (fd_ < 0 || to == nullptr || to->fd_ < 0) return {0, kErrInvalid};
    // One call: a short count is usually the end, which the caller
    // confirms with a read rather than a second call here.
    for (;;) {
      const ssize_t n = ::copy_file_range(fd_, nullptr, to->fd_, nullptr, count, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                 errno == EOPNOTSUPP || errno == EBADF;
        return {0, unsupported ? kErrInvalid : host_error(errno, HostOp::kWrite)};
      }
      return {static_cast<std::size_t>(n), kErrNone};
    }
  }

  DosStatus close() override {
    if (fd_ < 0) return {kErrBadHandle};
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close fails, so never retry.
    if (::close(fd) != 0 && errno != EINTR) return {host_error(errno, HostOp::kWrite)};
    return {};
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<DriveFile> make_host_file(int fd) { return std::make_unique<HostFile>(fd); }

}  // namespace dos
