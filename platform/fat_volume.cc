#include "platform/fat_volume.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/drive.h"

namespace dos {
namespace {

// A change seen within this long after it was made may hide a second one
// in the same tick of the file system's clock.
constexpr long kTrustNanoseconds = 50'000'000;

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

}  // namespace

FatVolume::FatVolume(std::string image_path) : path_(std::move(image_path)) {}

FatVolume::~FatVolume() { close_image(); }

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
  const long long changed = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
  recent_ = nanoseconds(now) - changed < kTrustNanoseconds;
}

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

// Reads the boot sector and the FAT; when they match what is held, only
// the time stamps are taken.
bool FatVolume::load(const struct stat& st) {
  // Boot sector and first FAT in one read when the volume looks as it did.
  std::vector<std::uint8_t> head(ready_ ? geometry_.fat_offset + geometry_.fat_used_bytes
                                        : kFatBootBytes);
  if (read(0, head.data(), head.size()) != kErrNone) return false;
  std::vector<std::uint8_t> boot(head.begin(), head.begin() + kFatBootBytes);
  std::optional<FatGeometry> geometry = parse_boot_sector(boot.data(), boot.size());
  if (!geometry) return false;
  std::vector<std::uint8_t> table(geometry->fat_used_bytes);
  if (head.size() >= geometry->fat_offset + table.size()) {
    std::copy(head.begin() + static_cast<std::ptrdiff_t>(geometry->fat_offset),
              head.begin() + static_cast<std::ptrdiff_t>(geometry->fat_offset + table.size()),
              table.begin());
  } else if (read(geometry->fat_offset, table.data(), table.size()) != kErrNone) {
    return false;
  }
  if (ready_ && boot == boot_ && table == fat_.bytes()) {
    record(st);
    return true;
  }
  geometry_ = *geometry;
  boot_ = std::move(boot);
  held_areas_.clear();
  fat_.load(std::move(table), geometry_.fat_bits, geometry_.cluster_count);
  damaged_ = !fat_.consistent();
  ++generation_;
  ready_ = true;
  record(st);
  return true;
}

int FatVolume::check_writable() const {
  if (!writable_) return kCritical + kCriticalWriteProtected;
  return damaged_ ? kErrAccess : kErrNone;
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
      // Past the file-size limit (ulimit -f) is as good as a full disk.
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

struct SectorRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

SectorRange dirty_sectors(const FatTable& fat, std::size_t sector) {
  return {fat.dirty_begin() / sector * sector,
          std::min(fat.bytes().size(), (fat.dirty_end() + sector - 1) / sector * sector)};
}

}  // namespace

int FatVolume::check_fat_unchanged() {
  if (fat_.dirty_begin() == fat_.dirty_end()) return kErrNone;
  const SectorRange range = dirty_sectors(fat_, geometry_.bytes_per_sector);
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

std::shared_ptr<FatNode> FatVolume::find_node(std::uint64_t entry_offset) {
  auto it = nodes_.find(entry_offset);
  if (it == nodes_.end()) return nullptr;
  std::shared_ptr<FatNode> node = it->second.lock();
  if (!node) nodes_.erase(it);
  return node;
}

std::shared_ptr<FatNode> FatVolume::open_node(std::uint64_t entry_offset,
                                              const std::uint8_t* entry) {
  if (std::shared_ptr<FatNode> node = find_node(entry_offset)) return node;
  for (auto it = nodes_.begin(); it != nodes_.end();)
    it = it->second.expired() ? nodes_.erase(it) : std::next(it);
  auto node = std::make_shared<FatNode>();
  node->entry_offset = entry_offset;
  std::memcpy(node->entry, entry, sizeof node->entry);
  const FatRecord record = decode_entry(entry);
  node->first_cluster = record.first_cluster;
  node->size = record.size;
  node->generation = generation_;
  nodes_[entry_offset] = node;
  return node;
}

void FatVolume::move_node(std::uint64_t from, std::uint64_t to) {
  std::shared_ptr<FatNode> node = find_node(from);
  if (!node) return;
  nodes_.erase(from);
  drop_node(to);
  node->entry_offset = to;
  nodes_[to] = node;
}

void FatVolume::drop_node(std::uint64_t entry_offset) {
  if (std::shared_ptr<FatNode> node = find_node(entry_offset)) {
    node->removed = true;
    nodes_.erase(entry_offset);
  }
}

void FatVolume::renew_node(FatNode& node) {
  if (node.removed || node.generation == generation_) return;
  node.generation = generation_;
  node.chain_known = false;
  std::uint8_t entry[kFatEntryBytes];
  if (read(node.entry_offset, entry, sizeof entry) != kErrNone ||
      std::memcmp(entry, node.entry, 11) != 0 || is_long_name_entry(entry) ||
      (entry[11] & (kAttrDirectory | kAttrVolume)) != 0) {
    node.removed = true;
    nodes_.erase(node.entry_offset);
    return;
  }
  std::memcpy(node.entry, entry, sizeof entry);
  const FatRecord record = decode_entry(entry);
  node.first_cluster = record.first_cluster;
  node.size = record.size;
}

int FatVolume::write_entry(std::uint64_t offset, const std::uint8_t* entry) {
  const int error = write(offset, entry, kFatEntryBytes);
  if (error == kErrNone && entry[0] != kEntryFree)
    if (std::shared_ptr<FatNode> node = find_node(offset))
      std::memcpy(node->entry, entry, sizeof node->entry);
  return error;
}

}  // namespace dos
