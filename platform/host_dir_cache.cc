#include "platform/host_dir_cache.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/change_times.h"
#include "platform/parallel_slices.h"

namespace dos {
namespace {

// Directories kept at once; the cache starts again when it is full.
constexpr std::size_t kCachedDirectories = 64;

}  // namespace

int open_for_scan(const std::string& path, HostDirScan& scan) {
  clock_gettime(CLOCK_REALTIME, &scan.started);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    scan.error = errno;
    return -1;
  }
  if (::fstat(fd, &scan.dir) != 0) {
    scan.error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

void read_open_directory(int fd, HostDirScan& scan, ScanStats stats) {
  // The names first (with the kind the directory tells), then the stats
  // asked for, spread over threads for a large directory: one system call
  // per name dominates reading it.
  std::vector<std::size_t> to_stat;
  alignas(dirent64) char buffer[16384];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0) scan.error = errno;
    if (got <= 0) break;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const char* record = buffer + at;
      unsigned short length = 0;
      std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof length);
      const auto type = static_cast<unsigned char>(record[offsetof(dirent64, d_type)]);
      const std::string_view name = record + offsetof(dirent64, d_name);
      at += length;
      if (name == "." || name == "..") continue;
      // Devices, FIFOs and sockets are never listed: no stat needed.
      if (type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) continue;
      HostDirEntry entry;
      entry.name = name;
      if (type == DT_REG && stats == ScanStats::kDirectories) {
        entry.mode = S_IFREG;
      } else {
        to_stat.push_back(scan.entries.size());
      }
      scan.entries.push_back(std::move(entry));
    }
  }
  for_each_slice(to_stat.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      HostDirEntry& entry = scan.entries[to_stat[k]];
      struct stat st {};
      const bool listed = ::fstatat(fd, entry.name.c_str(), &st, 0) == 0 &&
                          (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode));
      entry.mode = listed ? st.st_mode : 0;
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.mtime = st.st_mtim.tv_sec;
      entry.device = static_cast<std::uint64_t>(st.st_dev);
      entry.inode = static_cast<std::uint64_t>(st.st_ino);
    }
  });
  ::close(fd);
  // Only regular files and directories are listed.
  std::erase_if(scan.entries, [](const HostDirEntry& entry) { return entry.mode == 0; });
  std::sort(scan.entries.begin(), scan.entries.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
}

HostDirScan scan_host_directory(const std::string& path) {
  HostDirScan scan;
  const int fd = open_for_scan(path, scan);
  if (fd >= 0) read_open_directory(fd, scan, ScanStats::kEveryName);
  return scan;
}

std::shared_ptr<const DirIndex> DirIndexCache::get(const std::string& path, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    return nullptr;
  }
  return get(path, st, error);
}

std::shared_ptr<const DirIndex> DirIndexCache::get(const std::string& path, const struct stat& st,
                                                   int& error) {
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  const auto it = cached_.find({st.st_dev, st.st_ino});
  if (it != cached_.end() && it->second.trusted && same_time(it->second.mtime, st.st_mtim) &&
      same_time(it->second.ctime, st.st_ctim)) {
    it->second.used = ++uses_;
    return it->second.index;
  }
  const HostDirScan scan = scan_host_directory(path);
  if (scan.error != 0) {
    error = scan.error;
    return nullptr;
  }
  return store(scan);
}

std::shared_ptr<const DirIndex> DirIndexCache::store(const HostDirScan& scan) {
  ++scans_;
  std::vector<std::string> names;
  names.reserve(scan.entries.size());
  for (const HostDirEntry& entry : scan.entries) names.push_back(entry.name);
  auto index = std::make_shared<DirIndex>(build_dir_index(std::move(names)));
  const std::pair<dev_t, ino_t> key{scan.dir.st_dev, scan.dir.st_ino};
  make_room(key);
  Cached& slot = cached_[key];
  slot.used = ++uses_;
  slot.mtime = scan.dir.st_mtim;
  slot.ctime = scan.dir.st_ctim;
  // The latest change being the drive's own, nobody else's can hide in
  // its clock tick (or only one made at the same instant).
  const bool own = slot.own_change && same_time(slot.own_mtime, slot.mtime) &&
                   same_time(slot.own_ctime, slot.ctime);
  slot.trusted = own || (changed_well_before(slot.mtime, scan.started) &&
                         changed_well_before(slot.ctime, scan.started));
  slot.index = index;
  return index;
}

void DirIndexCache::make_room(const std::pair<dev_t, ino_t>& key) {
  if (cached_.size() < kCachedDirectories || cached_.count(key) != 0) return;
  // The half used longest ago goes in one pass, so a walk that meets a
  // new directory at every step pays one pass per 32 of them.
  std::vector<std::uint64_t> uses;
  uses.reserve(cached_.size());
  for (const auto& [id, slot] : cached_) uses.push_back(slot.used);
  const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
  std::nth_element(uses.begin(), middle, uses.end());
  const std::uint64_t kept_from = *middle;
  std::erase_if(cached_, [kept_from](const auto& item) { return item.second.used < kept_from; });
}

std::shared_ptr<const DirIndex> DirIndexCache::kept(dev_t device, ino_t inode) {
  const auto it = cached_.find({device, inode});
  if (it == cached_.end()) return nullptr;
  it->second.used = ++uses_;
  return it->second.index;
}

void DirIndexCache::note_change(const std::string& path, std::string_view removed,
                                std::string_view added, const struct stat* now) {
  struct stat st {};
  if (now != nullptr)
    st = *now;
  else if (::stat(path.c_str(), &st) != 0)
    return;
  const auto it = cached_.find({st.st_dev, st.st_ino});
  if (it == cached_.end()) return;
  Cached& slot = it->second;
  DirIndex& index = *slot.index;
  const std::string gone(removed);
  const std::string came(added);
  if ((!gone.empty() && !remove_from_dir_index(index, gone)) ||
      (!came.empty() && !add_to_dir_index(index, came))) {
    // Another entry's DOS name moves: index the names again, without a scan.
    std::vector<std::string> names;
    names.reserve(index.host_names.size() + 1);
    for (const std::string& name : index.host_names)
      if (name != gone) names.push_back(name);
    if (!came.empty() && index.position_of_host(came) == NameTable::npos) names.push_back(came);
    slot.index = std::make_shared<DirIndex>(build_dir_index(std::move(names)));
  }
  // Trust stays as it was: an index from a scan that could miss a change
  // is scanned again once, and then trusted by these stamps.
  slot.mtime = slot.own_mtime = st.st_mtim;
  slot.ctime = slot.own_ctime = st.st_ctim;
  slot.own_change = true;
}

}  // namespace dos
