#include "platform/host_dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "platform/change_times.h"
#include "platform/host_entries.h"
#include "platform/parallel_slices.h"

namespace dos {
namespace {

// Directories kept at once; the cache starts again when it is full.
constexpr std::size_t kCachedDirectories = 64;

}  // namespace

int open_for_scan(const std::string& path, HostDirScan& scan) {
  return open_for_scan_at(AT_FDCWD, path, scan);
}

int open_for_scan_at(int at, const std::string& name, HostDirScan& scan) {
  clock_gettime(CLOCK_REALTIME, &scan.started);
  const int fd = ::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

namespace {

// Calls take(name, type) for every name of the open directory but "." and
// ".."; the errno of a failed read, or 0.
template <typename Take>
int each_name(int fd, Take take) {
  alignas(dirent64) char buffer[65536];
  for (;;) {
    const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
    if (got < 0) return errno;
    if (got == 0) return 0;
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
      take(name, type);
    }
  }
}

// Names from which a directory's names are sorted on several threads.
constexpr std::size_t kParallelSortLeast = 16384;

// The first 16 bytes of a name as two numbers that compare as the bytes
// do (a shorter name is padded with zero bytes, which no name holds).
struct NameKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::uint32_t at = 0;
};

std::uint64_t big_endian_prefix(std::string_view name, std::size_t from) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const std::size_t i = from + k;
    value = value << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return value;
}

// The names in byte order, in a vector of exactly their number: sorted by
// their first 16 bytes as numbers, the whole names compared only where
// those are alike, then moved into place once.
std::vector<std::string> sorted_names(std::vector<std::string> names) {
  std::vector<NameKey> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    keys[i] = {big_endian_prefix(names[i], 0), big_endian_prefix(names[i], 8),
               static_cast<std::uint32_t>(i)};
  const auto before = [&names](const NameKey& a, const NameKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return names[a.at] < names[b.at];
  };
  // A large directory is sorted in parts on the helper threads, then merged.
  constexpr std::size_t kParts = 4;
  const std::size_t part = (keys.size() + kParts - 1) / kParts;
  if (keys.size() < kParallelSortLeast) {
    std::sort(keys.begin(), keys.end(), before);
  } else {
    const auto at = [&](std::size_t k) {
      return keys.begin() + static_cast<std::ptrdiff_t>(std::min(k * part, keys.size()));
    };
    for_each_slice(
        kParts,
        [&](std::size_t begin, std::size_t end) {
          for (std::size_t k = begin; k < end; ++k) std::sort(at(k), at(k + 1), before);
        },
        1);
    std::inplace_merge(at(0), at(1), at(2), before);
    std::inplace_merge(at(2), at(3), at(4), before);
    std::inplace_merge(at(0), at(2), at(4), before);
  }
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const NameKey& key : keys) sorted.push_back(std::move(names[key.at]));
  return sorted;
}

}  // namespace

void read_open_directory(int fd, HostDirScan& scan, ScanStats stats) {
  // The names first (with the kind the directory tells), then the stats
  // asked for, spread over threads for a large directory: one system call
  // per name dominates reading it.
  std::vector<std::size_t> to_stat;
  std::vector<unsigned char> types;  // what the directory tells of each
  scan.error = each_name(fd, [&](std::string_view name, unsigned char type) {
    HostDirEntry entry;
    entry.name = name;
    if (stats == ScanStats::kKindsOnly && (type == DT_REG || type == DT_DIR)) {
      entry.mode = type == DT_REG ? S_IFREG : S_IFDIR;
    } else {
      to_stat.push_back(scan.entries.size());
      types.push_back(type);
    }
    scan.entries.push_back(std::move(entry));
  });
  for_each_slice(to_stat.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      HostDirEntry& entry = scan.entries[to_stat[k]];
      struct stat st {};
      const bool listed =
          listed_stat(fd, entry.name.c_str(), types[k], st, entry.link) == 0 && listed_kind(st);
      entry.mode = listed ? st.st_mode : 0;
      entry.size = static_cast<std::uint64_t>(st.st_size);
      entry.mtime = st.st_mtim.tv_sec;
      entry.device = static_cast<std::uint64_t>(st.st_dev);
      entry.inode = static_cast<std::uint64_t>(st.st_ino);
    }
  });
  // Only regular files, directories and links whose target is missing
  // are listed.
  std::erase_if(scan.entries, [](const HostDirEntry& entry) { return entry.mode == 0; });
  std::sort(scan.entries.begin(), scan.entries.end(),
            [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
}

HostDirNames scan_host_names(const std::string& path) {
  HostDirNames scan;
  HostDirScan opened;
  const int fd = open_for_scan(path, opened);
  scan.error = opened.error;
  scan.dir = opened.dir;
  scan.started = opened.started;
  if (fd < 0) return scan;
  // Room for about as many names as the directory's size suggests, so a
  // large one is not copied as it grows (pages not used are never touched).
  scan.names.reserve(
      std::min<std::size_t>(static_cast<std::size_t>(scan.dir.st_size) / 32, 1 << 20));
  std::vector<std::size_t> to_stat;
  std::vector<unsigned char> types;
  scan.error = each_name(fd, [&](std::string_view name, unsigned char type) {
    if (type == DT_LNK || type == DT_UNKNOWN) {
      to_stat.push_back(scan.names.size());
      types.push_back(type);
    }
    scan.names.emplace_back(name);
  });
  // A link counts when it leads to a regular file or a directory, or to
  // nothing (it is then listed as itself).
  std::vector<char> dropped(to_stat.size(), 0);
  std::vector<char> links(to_stat.size(), 0);
  std::vector<char> dangling(to_stat.size(), 0);
  for_each_slice(to_stat.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      bool listed = false, link = false, missing = false;
      dropped[k] = listed_kind_of(fd, scan.names[to_stat[k]].c_str(), types[k], listed, link,
                                  missing) != 0 ||
                   !listed;
      links[k] = link;
      dangling[k] = missing;
    }
  });
  ::close(fd);
  for (std::size_t k = 0; k < to_stat.size(); ++k) {
    if (!links[k] || dropped[k]) continue;
    scan.links.push_back(scan.names[to_stat[k]]);
    if (dangling[k]) scan.dangling.push_back(scan.names[to_stat[k]]);
  }
  std::sort(scan.links.begin(), scan.links.end());
  std::sort(scan.dangling.begin(), scan.dangling.end());
  for (std::size_t k = to_stat.size(); k-- > 0;)
    if (dropped[k]) scan.names[to_stat[k]].clear();
  if (!to_stat.empty())
    std::erase_if(scan.names, [](const std::string& name) { return name.empty(); });
  scan.names = sorted_names(std::move(scan.names));
  return scan;
}

HostDirScan scan_host_directory(const std::string& path) {
  HostDirScan scan;
  const int fd = open_for_scan(path, scan);
  if (fd >= 0) {
    read_open_directory(fd, scan, ScanStats::kEveryName);
    ::close(fd);
  }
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
    give_all_aliases(*it->second.index);
    return it->second.index;
  }
  HostDirNames scan = scan_host_names(path);
  if (scan.error != 0) {
    error = scan.error;
    return nullptr;
  }
  return store(std::move(scan));
}

std::shared_ptr<const DirIndex> DirIndexCache::store(const HostDirScan& scan) {
  std::vector<std::string> names;
  names.reserve(scan.entries.size());
  for (const HostDirEntry& entry : scan.entries) names.push_back(entry.name);
  return keep(scan.dir, scan.started, std::move(names)).index;
}

std::shared_ptr<const DirIndex> DirIndexCache::store(HostDirNames&& scan) {
  return keep(scan.dir, scan.started, std::move(scan.names)).index;
}

std::shared_ptr<DirIndex> DirIndexCache::store_for_listing(HostDirNames&& scan) {
  Cached& slot = keep(scan.dir, scan.started, std::move(scan.names), true);
  // The listing's pointer shares the life of `held`, which the slot only
  // watches: while it lives, note_change copies before it changes.
  auto held = std::make_shared<const std::shared_ptr<DirIndex>>(slot.index);
  slot.listed = held;
  return std::shared_ptr<DirIndex>(held, held->get());
}

DirIndexCache::Cached& DirIndexCache::keep(const struct stat& dir, const struct timespec& started,
                                           std::vector<std::string> names, bool lazily) {
  ++scans_;
  auto index = std::make_shared<DirIndex>(lazily ? build_dir_index_lazily(std::move(names))
                                                 : build_dir_index(std::move(names)));
  const std::pair<dev_t, ino_t> key{dir.st_dev, dir.st_ino};
  make_room(key);
  Cached& slot = cached_[key];
  slot.used = ++uses_;
  slot.mtime = dir.st_mtim;
  slot.ctime = dir.st_ctim;
  // The latest change being the drive's own, nobody else's can hide in
  // its clock tick (or only one made at the same instant).
  const bool own = slot.own_change && same_time(slot.own_mtime, slot.mtime) &&
                   same_time(slot.own_ctime, slot.ctime);
  slot.trusted =
      own || (changed_well_before(slot.mtime, started) && changed_well_before(slot.ctime, started));
  slot.index = std::move(index);
  slot.listed.reset();
  return slot;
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
  give_all_aliases(*it->second.index);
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
  give_all_aliases(*slot.index);
  if (!slot.listed.expired()) {
    // A listing holds the index as it was: the change goes to a copy.
    slot.index = std::make_shared<DirIndex>(*slot.index);
    slot.listed.reset();
  }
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
