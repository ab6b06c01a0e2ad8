#include "platform/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

#include <ctime>

#include "platform/change_times.h"
#include "platform/dos_time.h"
#include "platform/host_errors.h"

namespace dos {
namespace {

// The file keeps its own position beside the descriptor's, so that a
// copy inside the medium can tell its end without asking the system.
class HostFile final : public DriveFile {
 public:
  explicit HostFile(std::shared_ptr<SharedDescriptor> shared)
      : fd_(shared->fd), shared_(std::move(shared)) {}
  HostFile(int fd, const struct stat* opened) : fd_(fd) {
    if (opened == nullptr) return;
    size_ = static_cast<std::uint64_t>(opened->st_size);
    // Fewer blocks than the size needs: there may be holes to keep.
    sparse_ = static_cast<std::uint64_t>(opened->st_blocks) * 512 < size_;
  }
  ~HostFile() override {
    if (fd_ >= 0 && !shared_) ::close(fd_);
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
    position_ += done;
    return {done, kErrNone};
  }

  // A short count without an error means the medium is full, as in DOS.
  DosResult<std::size_t> write(const void* buffer, std::size_t count) override {
    if (fd_ < 0) return {0, kErrBadHandle};
    const auto* in = static_cast<const char*>(buffer);
    std::size_t done = 0;
    int error = kErrNone;
    while (done < count) {
      const ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (done > 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
        error = host_error(errno, HostOp::kWrite);
        break;
      }
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    position_ += done;
    return {done, error};
  }

  DosResult<std::uint64_t> seek(std::int64_t offset, SeekFrom from) override {
    if (fd_ < 0) return {0, kErrBadHandle};
    const int whence = from == SeekFrom::kStart ? SEEK_SET
                       : from == SeekFrom::kCurrent ? SEEK_CUR
                                                    : SEEK_END;
    const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (at < 0) return {0, host_error(errno)};
    position_ = static_cast<std::uint64_t>(at);
    return {position_, kErrNone};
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

  DosResult<FileStamp> stamp() override {
    if (fd_ < 0) return {{}, kErrBadHandle};
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return {{}, host_error(errno, HostOp::kRead)};
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modified = nanoseconds_of(st.st_mtim);
    stamp.changed = nanoseconds_of(st.st_ctim);
    stamp.settled = changed_well_before(st.st_mtim, now) && changed_well_before(st.st_ctim, now);
    return {stamp};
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
  // without a round trip through the buffer.  The copy ends at the size
  // the file had when it was opened, so the end costs no call of its own;
  // a file that says it is empty is read through the buffer instead, as
  // some (/proc) hold bytes all the same.  Holes are looked for
  // (SEEK_DATA, SEEK_HOLE) only in a file with fewer blocks than its size
  // needs, and the target gets them as holes.
  DosResult<std::size_t> copy_to(DriveFile& target, std::size_t count) override {
    auto* to = dynamic_cast<HostFile*>(&target);
    if (fd_ < 0 || to == nullptr || to->fd_ < 0 || size_ == 0) return {0, kErrInvalid};
    std::size_t done = 0;
    while (done < count && position_ < size_) {
      std::size_t want = count - done;
      if (sparse_) {
        const HoleStep step = skip_hole(*to, want);
        if (step.error != kErrNone) return {done, step.error};
        done += step.skipped;
        if (step.skipped > 0 || position_ >= size_) continue;
        want = step.data;
      }
      const ssize_t n = ::copy_file_range(fd_, nullptr, to->fd_, nullptr, want, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const bool unsupported = errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                 errno == EOPNOTSUPP || errno == EBADF;
        if (unsupported && done == 0) return {0, kErrInvalid};
        return {done, unsupported ? kErrNone : host_error(errno, HostOp::kWrite)};
      }
      // Nothing where the file had bytes: it shrank, or the medium cannot
      // copy it so; the buffer confirms which.
      if (n == 0) return {done, done == 0 ? kErrInvalid : kErrNone};
      position_ += static_cast<std::uint64_t>(n);
      to->position_ += static_cast<std::uint64_t>(n);
      done += static_cast<std::size_t>(n);
    }
    return {done, kErrNone};
  }

  DosStatus close() override {
    if (fd_ < 0) return {kErrBadHandle};
    const int fd = fd_;
    fd_ = -1;
    if (shared_) {
      // Another owner keeps it open: only this share goes.
      if (shared_.use_count() > 1) {
        shared_.reset();
        return {};
      }
      shared_->fd = -1;
      shared_.reset();
    }
    // Linux releases the descriptor even when close fails, so never retry.
    if (::close(fd) != 0 && errno != EINTR) return {host_error(errno, HostOp::kWrite)};
    return {};
  }

 private:
  struct HoleStep {
    std::size_t skipped = 0;  // bytes of hole passed over (at most `limit`)
    std::size_t data = 0;     // else: bytes of data from here, at most `limit`
    int error = kErrNone;
  };

  // At a hole, moves both files past it (at most `limit` bytes; a hole
  // that reaches the end gives the target its full size); at data, tells
  // how far the data goes.  A medium without SEEK_DATA has no holes to
  // keep.
  HoleStep skip_hole(HostFile& to, std::size_t limit) {
    HoleStep step;
    const off_t here = static_cast<off_t>(position_);
    off_t data = ::lseek(fd_, here, SEEK_DATA);
    if (data < 0 && errno == ENXIO) data = static_cast<off_t>(size_);  // a hole to the end
    if (data < 0) {
      sparse_ = false;
      (void)::lseek(fd_, here, SEEK_SET);
      step.data = limit;
      return step;
    }
    if (data > here) {
      step.skipped = static_cast<std::size_t>(
          std::min<std::uint64_t>(static_cast<std::uint64_t>(data - here), limit));
      position_ += step.skipped;
      to.position_ += step.skipped;
      if (::lseek(fd_, static_cast<off_t>(position_), SEEK_SET) < 0 ||
          ::lseek(to.fd_, static_cast<off_t>(to.position_), SEEK_SET) < 0) {
        step.error = host_error(errno, HostOp::kWrite);
        return step;
      }
      // The target's size comes from its writes: a hole at the end has none.
      if (position_ >= size_ && ::ftruncate(to.fd_, static_cast<off_t>(to.position_)) != 0)
        step.error = host_error(errno, HostOp::kWrite);
      return step;
    }
    const off_t hole = ::lseek(fd_, here, SEEK_HOLE);
    (void)::lseek(fd_, here, SEEK_SET);
    step.data = hole > here ? static_cast<std::size_t>(std::min<std::uint64_t>(
                                  static_cast<std::uint64_t>(hole - here), limit))
                            : limit;
    return step;
  }

  int fd_;
  std::shared_ptr<SharedDescriptor> shared_;  // when another owner keeps fd_ too
  std::uint64_t position_ = 0;
  std::uint64_t size_ = 0;  // as opened
  bool sparse_ = false;
};

}  // namespace

std::unique_ptr<DriveFile> make_host_file(int fd, const struct stat* opened) {
  return std::make_unique<HostFile>(fd, opened);
}

SharedDescriptor::~SharedDescriptor() {
  if (fd >= 0) ::close(fd);
}

std::unique_ptr<DriveFile> make_shared_host_file(std::shared_ptr<SharedDescriptor> descriptor) {
  return std::make_unique<HostFile>(std::move(descriptor));
}

}  // namespace dos
