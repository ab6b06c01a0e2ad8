#include "platform/fat_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/change_times.h"
#include "platform/drive.h"

namespace dos {

FatVolume::FatVolume(std::string image_path) : path_(std::move(image_path)) {}

FatVolume::~FatVolume() {
  forget_undos();
  close_image();
}

void FatVolume::close_image() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FatVolume::same_as_recorded(const struct stat& st) const {
  return st.st_dev == recorded_.st_dev && st.st_ino == recorded_.st_ino &&
         st.st_size == recorded_.st_size && st.st_mode == recorded_.st_mode &&
         same_time(st.st_mtim, recorded_.st_mtim) && same_time(st.st_ctim, recorded_.st_ctim);
}

void FatVolume::record(const struct stat& st) {
  recorded_ = st;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // A change seen this soon after it was made may hide a second one in the
  // same tick of the file system's clock.
  recent_ = !changed_well_before(st.st_mtim, now) || !changed_well_before(st.st_ctim, now);
}

std::int64_t FatVolume::image_changed() const { return nanoseconds_of(recorded_.st_ctim); }

std::uint64_t FatVolume::image_number() const {
  const auto device = static_cast<std::uint64_t>(recorded_.st_dev);
  const auto inode = static_cast<std::uint64_t>(recorded_.st_ino);
  return (device << 40) ^ inode;
}

bool FatVolume::open_image(const struct stat& st) {
  close_image();
  writable_ = false;
  if ((st.st_mode & 0222) != 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    writable_ = fd_ >= 0;
  }
  if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  return fd_ >= 0;
}

int FatVolume::refresh() {
  if (holding_ && checked_in_hold_ && ready_) return kErrNone;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    close_image();
    ready_ = false;
    return kCritical + kCriticalNotReady;
  }
  checked_in_hold_ = holding_;
  if (ready_ && !recent_ && !force_check_ && same_as_recorded(st)) return kErrNone;
  force_check_ = false;
  if (fd_ < 0 || st.st_dev != recorded_.st_dev || st.st_ino != recorded_.st_ino ||
      st.st_mode != recorded_.st_mode) {
    ready_ = false;
    if (!open_image(st)) return kCritical + kCriticalNotReady;
  }
  if (!load(st)) {
    ready_ = false;
    return kCritical + kCriticalNotReady;
  }
  return kErrNone;
}

namespace {

// The clusters whose bytes lie wholly inside an image file of `size`
// bytes: those from the returned number on lie past its end.
std::uint32_t clusters_in_image(const FatGeometry& g, std::uint64_t size) {
  if (size <= g.data_offset) return 2;
  const std::uint64_t whole = (size - g.data_offset) / g.cluster_bytes;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, g.cluster_count) + 2);
}

}  // namespace

// Reads the boot sector and the FAT; when they match what is held, only
// the time stamps are taken.
bool FatVolume::load(const struct stat& st) {
  // Boot sector and first FAT in one read when the volume looks as it did.
  std::vector<std::uint8_t> head(ready_ ? geometry_.fat_offset + geometry_.fat_used_bytes
                                        : kFatBootBytes);
  if (read(0, head.data(), head.size()) != kErrNone) return false;
  std::vector<std::uint8_t> boot(head.begin(), head.begin() + kFatBootBytes);
  std::optional<FatGeometry> geometry = parse_boot_sector(boot.data(), boot.size());
  // An image cut before its data area has lost part of its FATs or its
  // root directory: there is no disk to read.
  if (!geometry || static_cast<std::uint64_t>(st.st_size) < geometry->data_offset) return false;
  std::vector<std::uint8_t> table(geometry->fat_used_bytes);
  if (head.size() >= geometry->fat_offset + table.size()) {
    std::copy(head.begin() + static_cast<std::ptrdiff_t>(geometry->fat_offset),
              head.begin() + static_cast<std::ptrdiff_t>(geometry->fat_offset + table.size()),
              table.begin());
  } else if (read(geometry->fat_offset, table.data(), table.size()) != kErrNone) {
    return false;
  }
  const bool cut = static_cast<std::uint64_t>(st.st_size) < geometry->volume_bytes;
  if (ready_ && boot == boot_ && table == fat_.bytes() && !cut && st.st_size == recorded_.st_size) {
    record(st);
    return true;
  }
  geometry_ = *geometry;
  boot_ = std::move(boot);
  held_areas_.clear();
  fat_.load(std::move(table), geometry_.fat_bits, geometry_.cluster_count);
  fat_.set_clusters_in_image(clusters_in_image(geometry_, static_cast<std::uint64_t>(st.st_size)));
  damaged_ = cut || !fat_.consistent();
  ++generation_;
  ready_ = true;
  record(st);
  return true;
}

int FatVolume::check_writable() const {
  if (!writable_) return kCritical + kCriticalWriteProtected;
  if (damaged_) return kErrDamaged;
  return kErrNone;
}

int FatVolume::read(std::uint64_t offset, void* buffer, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t n = ::pread(fd_, out, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kCritical + kCriticalReadError;
    if (n == 0) {
      std::memset(out, 0, count);
      break;
    }
    out += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  return kErrNone;
}

int FatVolume::read_directory_area(std::uint64_t offset, void* buffer, std::size_t count) {
  if (!holding_) return read(offset, buffer, count);
  auto held = held_areas_.find(offset);
  if (held != held_areas_.end() && held->second.size() == count) {
    std::memcpy(buffer, held->second.data(), count);
    return kErrNone;
  }
  if (int error = read(offset, buffer, count); error != kErrNone) return error;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  held_areas_[offset].assign(bytes, bytes + count);
  return kErrNone;
}

int FatVolume::write(std::uint64_t offset, const void* buffer, std::size_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  const std::uint64_t start = offset;
  const std::size_t total = count;
  while (count > 0) {
    const ssize_t n = ::pwrite(fd_, in, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Part of it may be on the image: held areas are read again.
      const int failure = errno;
      held_areas_.clear();
      // A file-size limit (EFBIG) stops the image file as a full disk would.
      if (failure == ENOSPC || failure == EDQUOT || failure == EFBIG) return kErrNoSpace;
      if (failure == EROFS || failure == EBADF) return kCritical + kCriticalWriteProtected;
      return kCritical + kCriticalWriteFault;
    }
    in += n;
    offset += static_cast<std::uint64_t>(n);
    count -= static_cast<std::size_t>(n);
  }
  // A held directory area takes what was written over it, so it stays
  // what the image holds.
  const auto* written = static_cast<const std::uint8_t*>(buffer);
  for (auto& [at, area] : held_areas_) {
    const std::uint64_t begin = std::max(at, start);
    const std::uint64_t end = std::min(at + area.size(), start + total);
    if (begin < end)
      std::memcpy(area.data() + (begin - at), written + (begin - start),
                  static_cast<std::size_t>(end - begin));
  }
  return kErrNone;
}

namespace {

// The whole sectors that hold the bytes [begin, end) of the table.
SectorRange sectors_holding(const FatTable& fat, std::size_t begin, std::size_t end,
                            std::size_t sector) {
  return {begin / sector * sector,
          std::min(fat.bytes().size(), (end + sector - 1) / sector * sector)};
}

SectorRange dirty_sectors(const FatTable& fat, std::size_t sector) {
  return sectors_holding(fat, fat.dirty_begin(), fat.dirty_end(), sector);
}

}  // namespace

int FatVolume::check_fat_unchanged() {
  if (fat_.dirty_begin() == fat_.dirty_end()) return kErrNone;
  return check_fat_range(dirty_sectors(fat_, geometry_.bytes_per_sector));
}

int FatVolume::check_fat_entries_unchanged(std::uint32_t low, std::uint32_t high) {
  return check_fat_range(sectors_holding(fat_, fat_entry_offset(geometry_.fat_bits, low),
                                         fat_entry_offset(geometry_.fat_bits, high) + 2,
                                         geometry_.bytes_per_sector));
}

int FatVolume::check_fat_range(SectorRange range) {
  std::vector<std::uint8_t> on_image(range.end - range.begin);
  if (int error = read(geometry_.fat_offset + range.begin, on_image.data(), on_image.size());
      error != kErrNone) {
    fat_.revert();
    return error;
  }
  if (std::equal(on_image.begin(), on_image.end(),
                 fat_.base().begin() + static_cast<std::ptrdiff_t>(range.begin)))
    return kErrNone;
  discard_fat_changes();
  ++generation_;
  force_check_ = true;
  held_areas_.clear();
  return kCritical + kCriticalWriteFault;
}

int FatVolume::flush_fat() {
  if (fat_.dirty_begin() == fat_.dirty_end()) return kErrNone;
  if (int error = check_fat_unchanged(); error != kErrNone) return error;
  const SectorRange range = dirty_sectors(fat_, geometry_.bytes_per_sector);
  const std::size_t begin = range.begin;
  const std::size_t end = range.end;
  for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
    const std::uint64_t at = geometry_.fat_offset + copy * geometry_.fat_bytes + begin;
    if (int error = write(at, fat_.bytes().data() + begin, end - begin); error != kErrNone) {
      // The copies may now differ: read back what the first one holds.
      discard_fat_changes();
      return error;
    }
  }
  fat_.clear_dirty();
  return kErrNone;
}

void FatVolume::discard_fat_changes() {
  std::vector<std::uint8_t> table(geometry_.fat_used_bytes);
  if (read(geometry_.fat_offset, table.data(), table.size()) != kErrNone) {
    damaged_ = true;
    return;
  }
  fat_.load(std::move(table), geometry_.fat_bits, geometry_.cluster_count);
}

void FatVolume::hold(bool on) {
  holding_ = on;
  checked_in_hold_ = false;
  held_areas_.clear();
  if (on || !wrote_in_hold_) return;
  wrote_in_hold_ = false;
  // The next call compares boot sector and FAT with the image and takes
  // its time stamps then.
  force_check_ = true;
}

void FatVolume::note_written() {
  if (holding_) {
    wrote_in_hold_ = true;
    return;
  }
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) record(st);
}

int FatVolume::sync() {
  while (::fdatasync(fd_) != 0) {
    if (errno == EINTR) continue;
    return kCritical + kCriticalWriteFault;
  }
  return kErrNone;
}

}  // namespace dos
