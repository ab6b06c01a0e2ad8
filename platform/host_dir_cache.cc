#include "platform/host_dir_cache.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/change_times.h"
#include "platform/host_entries.h"
#include "platform/name_sort.h"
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

// One getdents call's worth of names: a larger buffer makes no fewer
// calls cheaper, the kernel's cost being per name.
constexpr std::size_t kDirBufferSize = 65536;
struct DirBuffer {
  alignas(dirent64) char bytes[kDirBufferSize];
};

// Calls take(name, type) for each name of the next buffer of the open
// directory but "." and ".."; 1 when a buffer was read, 0 at the end, the
// negated errno of a failed read.
template <typename Take>
int next_names(int fd, DirBuffer& buffer, Take take) {
  const ssize_t got = ::getdents64(fd, buffer.bytes, sizeof buffer.bytes);
  if (got < 0) return -errno;
  if (got == 0) return 0;
  for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
    const char* record = buffer.bytes + at;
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
  return 1;
}

// Calls take(name, type) for every name of the open directory but "." and
// ".."; the errno of a failed read, or 0.
template <typename Take>
int each_name(int fd, Take take) {
  DirBuffer buffer;
  for (;;) {
    const int got = next_names(fd, buffer, take);
    if (got <= 0) return -got;
  }
}

// Names read before a directory counts as large: the rest of its names
// are read in runs, each sorted on a helper thread while the next is read.
constexpr std::size_t kPipelineLeast = 16384;
// Room of a run: it takes getdents buffers while one more surely fits.
// Small enough for the heap to serve and take back without a mapping of
// its own (glibc maps requests from 128 KB on).
constexpr std::size_t kRunRoom = 4000;
constexpr std::size_t kNamesPerBufferMost = kDirBufferSize / 24;

// Names read together, the positions among them of those to stat with
// what the directory tells of them, and, once stat'ed, which are links.
struct ReadRun {
  NameRun run;
  std::vector<std::size_t> to_stat;
  std::vector<unsigned char> types;
  std::vector<char> links;
  std::vector<char> dangling;  // links whose target is missing

  void take(std::string_view name, unsigned char type) {
    if (type == DT_LNK || type == DT_UNKNOWN) {
      to_stat.push_back(run.names.size());
      types.push_back(type);
    }
    run.names.emplace_back(name);
  }
};

// A link counts when it leads to a regular file or a directory, or to
// nothing (it is then listed as itself), and a name of a kind the
// directory does not tell when it is one of those; the others are made
// empty.  Stats the names [begin, end) of the run's to_stat.
void resolve_kinds(int fd, ReadRun& read, std::size_t begin, std::size_t end) {
  for (std::size_t k = begin; k < end; ++k) {
    std::string& name = read.run.names[read.to_stat[k]];
    bool listed = false, link = false, missing = false;
    if (listed_kind_of(fd, name.c_str(), read.types[k], listed, link, missing) != 0 || !listed) {
      name.clear();
      continue;
    }
    read.links[k] = link;
    read.dangling[k] = missing;
  }
}

// The names the run found to be links, in the scan's `links`, and those
// of them whose target is missing in its `dangling`.
void collect_links(const ReadRun& read, HostDirNames& scan) {
  for (std::size_t k = 0; k < read.to_stat.size(); ++k) {
    if (!read.links[k]) continue;
    scan.links.push_back(read.run.names[read.to_stat[k]]);
    if (read.dangling[k]) scan.dangling.push_back(read.run.names[read.to_stat[k]]);
  }
}

// The scan's links in order, for the binary searches of its listing.
void sort_links(HostDirNames& scan) {
  std::sort(scan.links.begin(), scan.links.end());
  std::sort(scan.dangling.begin(), scan.dangling.end());
}

// The runs the reading hands over to be sorted.
struct RunQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<ReadRun*> waiting;
  bool ended = false;

  void hand_over(ReadRun* run) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      waiting.push_back(run);
    }
    ready.notify_one();
  }
  void end() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ended = true;
    }
    ready.notify_all();
  }
  // The next run to sort, or null once the reading has ended and none is left.
  ReadRun* take() {
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [this] { return !waiting.empty() || ended; });
    if (waiting.empty()) return nullptr;
    ReadRun* run = waiting.back();
    waiting.pop_back();
    return run;
  }
};

// The rest of a large directory's names, after the `first` read already:
// read in runs on this thread, each run's links stat'ed, its names sorted
// and merged into the runs before it on the helper threads meanwhile; the
// errno of a failed read, or 0.  `expected` is about how many names come.
int read_rest_in_runs(int fd, DirBuffer& buffer, ReadRun first, std::size_t expected,
                      HostDirNames& scan) {
  RunMerger merged(expected);
  std::vector<std::unique_ptr<ReadRun>> runs;
  runs.push_back(std::make_unique<ReadRun>(std::move(first)));
  RunQueue queue;
  int error = 0;
  const auto lead = [&] {
    // The followers stop once the reading has ended, however it ends.
    struct EndOnExit {
      RunQueue& queue;
      ~EndOnExit() { queue.end(); }
    } end_on_exit{queue};
    queue.hand_over(runs.back().get());
    for (bool more = true; more && error == 0;) {
      auto run = std::make_unique<ReadRun>();
      run->run.names.reserve(kRunRoom);
      while (run->run.names.size() + kNamesPerBufferMost <= kRunRoom) {
        const int got = next_names(
            fd, buffer, [&](std::string_view name, unsigned char type) { run->take(name, type); });
        if (got <= 0) {
          error = -got;
          more = false;
          break;
        }
      }
      runs.push_back(std::move(run));
      queue.hand_over(runs.back().get());
    }
  };
  const auto follow = [&] {
    while (ReadRun* run = queue.take()) {
      run->links.assign(run->to_stat.size(), 0);
      run->dangling.assign(run->to_stat.size(), 0);
      resolve_kinds(fd, *run, 0, run->to_stat.size());
      sort_run(run->run);
      merged.add(run->run);
      run->run.keys = {};
    }
  };
  run_beside(lead, follow, helper_threads());
  if (error != 0) return error;
  for (const std::unique_ptr<ReadRun>& run : runs) collect_links(*run, scan);
  sort_links(scan);
  scan.names = merged.finish();
  return 0;
}

}  // namespace

void read_open_directory(int fd, HostDirScan& scan) {
  // The names first, with the kind the directory tells, then the stats of
  // those it does not, spread over threads for many.
  std::vector<std::size_t> to_stat;
  std::vector<unsigned char> types;  // what the directory tells of each
  scan.error = each_name(fd, [&](std::string_view name, unsigned char type) {
    HostDirEntry entry;
    entry.name = name;
    if (type == DT_REG || type == DT_DIR) {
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
      bool link = false;
      const bool listed =
          listed_stat(fd, entry.name.c_str(), types[k], st, link) == 0 && listed_kind(st);
      entry.mode = listed ? st.st_mode : 0;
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
  // Room for about as many names as the directory's size suggests, up to
  // where it counts as large, so the names are not copied as they come.
  ReadRun first;
  std::vector<std::string>& names = first.run.names;
  names.reserve(std::min<std::size_t>(static_cast<std::size_t>(scan.dir.st_size) / 32,
                                      kPipelineLeast + kNamesPerBufferMost));
  DirBuffer buffer;
  int got = 1;
  while (got > 0 && names.size() < kPipelineLeast) {
    got = next_names(fd, buffer,
                     [&](std::string_view name, unsigned char type) { first.take(name, type); });
  }
  if (got > 0) {
    // Every directory's size tells at least a sixteenth of its names' count.
    const std::size_t expected = std::max<std::size_t>(
        2 * kPipelineLeast,
        std::min<std::size_t>(static_cast<std::size_t>(scan.dir.st_size) / 16, 1 << 22));
    scan.error = read_rest_in_runs(fd, buffer, std::move(first), expected, scan);
    ::close(fd);
    return scan;
  }
  scan.error = -got;
  // The links' stats, spread over threads when there are many.
  first.links.assign(first.to_stat.size(), 0);
  first.dangling.assign(first.to_stat.size(), 0);
  for_each_slice(first.to_stat.size(),
                 [&](std::size_t begin, std::size_t end) { resolve_kinds(fd, first, begin, end); });
  ::close(fd);
  collect_links(first, scan);
  sort_links(scan);
  if (!first.to_stat.empty())
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
  scan.names = sorted_names(std::move(names));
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
