#include "platform/host_dir_cache.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/parallel_slices.h"

namespace dos {
namespace {

// Longer than one tick of the kernel's coarse file time stamps.
constexpr long kRacyNanoseconds = 50'000'000;
// Directories kept at once; the cache starts again when it is full.
constexpr std::size_t kCachedDirectories = 64;

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// True when `change` lies a safe margin before `start`.
bool well_before(const struct timespec& change, const struct timespec& start) {
  const long long delta = (static_cast<long long>(start.tv_sec) - change.tv_sec) * 1'000'000'000LL +
                          (start.tv_nsec - change.tv_nsec);
  return delta > kRacyNanoseconds;
}

}  // namespace

HostDirScan scan_host_directory(const std::string& path) {
  HostDirScan scan;
  clock_gettime(CLOCK_REALTIME, &scan.started);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    scan.error = errno;
    return scan;
  }
  if (::fstat(fd, &scan.dir) != 0) {
    scan.error = errno;
    ::close(fd);
    return scan;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    scan.error = errno;
    ::close(fd);
    return scan;
  }
  // The names first, then their stats, spread over threads for a large
  // directory (one system call per name dominates reading it).
  errno = 0;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    HostDirEntry entry;
    entry.name = name;
    scan.entries.push_back(std::move(entry));
    errno = 0;
  }
  if (errno != 0) scan.error = errno;
  for_each_slice(scan.entries.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      HostDirEntry& entry = scan.entries[i];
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
  ::closedir(dir);
  // Only regular files and directories are listed.
  std::erase_if(scan.entries, [](const HostDirEntry& entry) { return entry.mode == 0; });
  std::sort(scan.entries.begin(), scan.entries.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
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
  if (cached_.size() >= kCachedDirectories && cached_.count(key) == 0) cached_.clear();
  Cached& slot = cached_[key];
  slot.mtime = scan.dir.st_mtim;
  slot.ctime = scan.dir.st_ctim;
  // The latest change being the drive's own, nobody else's can hide in
  // its clock tick (or only one made at the same instant).
  const bool own = slot.own_change && same_time(slot.own_mtime, slot.mtime) &&
                   same_time(slot.own_ctime, slot.ctime);
  slot.trusted = own || (well_before(slot.mtime, scan.started) &&
                         well_before(slot.ctime, scan.started));
  slot.index = index;
  return index;
}

std::shared_ptr<const DirIndex> DirIndexCache::kept(dev_t device, ino_t inode) const {
  const auto it = cached_.find({device, inode});
  return it == cached_.end() ? nullptr : it->second.index;
}

void DirIndexCache::note_change(const std::string& path, std::string_view removed,
                                std::string_view added) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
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
