// Listings of a host drive: a whole directory, and the directories below
// one for a walk of the tree.
#include "platform/host_drive.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

#include "platform/dos_paths.h"
#include "platform/host_attributes.h"
#include "platform/host_entries.h"
#include "platform/host_errors.h"
#include "platform/parallel_slices.h"

namespace dos {

namespace {

// Entries from which the attribute reads name the files relative to their
// directory, made the working directory for the while (four calls), rather
// than by a whole path that is walked again for every name.
constexpr std::size_t kRelativeReads = 16;
// Directories below one that are worth reading together, and the most
// read at once.
constexpr std::size_t kReadAheadLeast = 8;
constexpr std::size_t kReadAheadMost = 256;
// Names the listings read ahead may hold together; the directories beyond
// are read when the walk comes to them.
constexpr std::size_t kReadAheadNames = 1 << 16;
// How long a listing read ahead is given out: the walk takes it as if it
// had come to the directory that much sooner.
constexpr long long kReadAheadLife = 1'000'000'000;  // nanoseconds

EntryStat entry_stat(const HostDirEntry& host) {
  return EntryStat{host.mode, host.size, host.mtime, host.device, host.inode};
}

// The entries of `positions` in `scan`, with their attributes: one read
// per entry, spread over threads for a large directory.
void make_entries(const std::string& directory, const HostDirScan& scan, const DirIndex& index,
                  const std::vector<std::size_t>* positions, std::vector<DirEntry>& entries) {
  const std::size_t count = positions ? positions->size() : scan.entries.size();
  const std::size_t first = entries.size();
  entries.resize(first + count);
  WorkingDirectory inside(count >= kRelativeReads ? directory : std::string());
  for_each_slice(count, [&](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) {
      const std::size_t i = positions ? (*positions)[k] : k;
      const HostDirEntry& host = scan.entries[i];
      entries[first + k] =
          make_host_entry(index.dos_names[i], host.name,
                          inside ? host.name : join_host_path(directory, host.name), entry_stat(host));
    }
  });
}

std::string_view parent_of(std::string_view dos_path) {
  const std::size_t slash = dos_path.rfind('\\');
  return slash == 0 ? dos_path.substr(0, 1) : dos_path.substr(0, slash);
}

bool still_fresh(const struct timespec& read) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age =
      (static_cast<long long>(now.tv_sec) - read.tv_sec) * 1'000'000'000LL + (now.tv_nsec - read.tv_nsec);
  return age >= 0 && age < kReadAheadLife;
}

// Reads one directory ahead of the walk, on any thread: its names, the
// stats and attributes of its directories.  The kernel is asked about a
// pseudo file system directly, the drive's answers being for its own
// thread.
void read_ahead_one(HostWalkListing& listing) {
  const int fd = open_for_scan(listing.host_path, listing.scan);
  if (fd < 0) return;
  listing.opened = true;
  struct statfs fs {};
  listing.pseudo =
      ::fstatfs(fd, &fs) == 0 && pseudo_file_system_type(static_cast<unsigned long>(fs.f_type));
  if (listing.pseudo) {
    ::close(fd);
    return;
  }
  read_open_directory(fd, listing.scan, ScanStats::kDirectories);
  for (std::size_t i = 0; i < listing.scan.entries.size(); ++i) {
    const HostDirEntry& host = listing.scan.entries[i];
    if (!S_ISDIR(host.mode)) continue;
    struct stat mode_only {};
    mode_only.st_mode = host.mode;
    listing.subdirectories.push_back(i);
    listing.attributes.push_back(
        host_attributes(join_host_path(listing.host_path, host.name), host.name, mode_only));
  }
}

}  // namespace

DosResult<std::vector<DirEntry>> HostDrive::read_directory(std::string_view directory) {
  Place place;
  if (const int error = locate_existing(directory, place)) return {{}, error};
  const HostDirScan scan = scan_host_directory(place.path);
  if (scan.error != 0) return {{}, host_error(scan.error, HostOp::kRead)};
  const auto index = cache_.store(scan);

  std::vector<DirEntry> entries;
  entries.reserve(scan.entries.size() + 2);
  if (!place.leaf.empty()) {
    entries.push_back(make_host_entry(".", "", place.path, scan.dir));
    struct stat parent {};
    if (::stat(place.parent.c_str(), &parent) != 0) parent = scan.dir;
    entries.push_back(make_host_entry("..", "", place.parent, parent));
  }
  make_entries(place.path, scan, *index, nullptr, entries);
  return {std::move(entries), kErrNone};
}

DosResult<std::vector<DirEntry>> HostDrive::read_subdirectories(std::string_view directory,
                                                                bool enter_pseudo,
                                                                DirectoryIdentity& identity) {
  identity = {};
  HostWalkListing listing;
  if (!take_read_ahead(directory, enter_pseudo, listing)) {
    listing = HostWalkListing{};
    Place place;
    if (const int error = locate_existing(directory, place)) return {{}, error};
    listing.host_path = place.path;
    const int fd = open_for_scan(place.path, listing.scan);
    if (fd >= 0) {
      listing.opened = true;
      listing.pseudo =
          pseudo_.open_directory(fd, static_cast<std::uint64_t>(listing.scan.dir.st_dev));
      if (listing.pseudo && !enter_pseudo) {
        ::close(fd);
      } else {
        read_open_directory(fd, listing.scan, ScanStats::kDirectories);
      }
    }
  }
  return give_walk_listing(directory, enter_pseudo, listing, identity);
}

DosResult<std::vector<DirEntry>> HostDrive::give_walk_listing(std::string_view directory,
                                                              bool enter_pseudo,
                                                              HostWalkListing& listing,
                                                              DirectoryIdentity& identity) {
  walk_parent_.clear();
  walk_children_.clear();
  if (!listing.opened) {
    // What cannot be read may still be reached twice.
    identity = identity_of_host_path(listing.host_path);
    return {{}, host_error(listing.scan.error, HostOp::kRead)};
  }
  // The directory as it was read, not as its path led a moment before.
  identity = {true, static_cast<std::uint64_t>(listing.scan.dir.st_dev),
              static_cast<std::uint64_t>(listing.scan.dir.st_ino), listing.pseudo};
  if (listing.pseudo && !enter_pseudo) return {{}, kErrNone};
  if (listing.scan.error != 0) return {{}, host_error(listing.scan.error, HostOp::kRead)};
  // Every name counts for the DOS names (an alias depends on its
  // neighbours), so the index is the one a whole listing builds.
  const auto index = cache_.store(listing.scan);

  const bool read_ahead = listing.attributes.size() == listing.subdirectories.size() &&
                          !listing.subdirectories.empty();
  if (!read_ahead) {
    listing.subdirectories.clear();
    for (std::size_t i = 0; i < listing.scan.entries.size(); ++i)
      if (S_ISDIR(listing.scan.entries[i].mode)) listing.subdirectories.push_back(i);
  }
  std::vector<DirEntry> entries;
  if (read_ahead) {
    entries.reserve(listing.subdirectories.size());
    for (std::size_t k = 0; k < listing.subdirectories.size(); ++k) {
      const std::size_t i = listing.subdirectories[k];
      const HostDirEntry& host = listing.scan.entries[i];
      entries.push_back(make_host_entry(index->dos_names[i], host.name, listing.attributes[k],
                                        entry_stat(host)));
    }
  } else {
    make_entries(listing.host_path, listing.scan, *index, &listing.subdirectories, entries);
  }
  if (entries.size() >= kReadAheadLeast) {
    walk_parent_.assign(directory);
    walk_children_.reserve(entries.size());
    for (const DirEntry& entry : entries)
      walk_children_.push_back({join_path(directory, entry.dos_name),
                                join_host_path(listing.host_path, entry.host_name)});
  }
  return {std::move(entries), kErrNone};
}

bool HostDrive::take_read_ahead(std::string_view directory, bool enter_pseudo,
                                HostWalkListing& listing) {
  auto it = read_ahead_.find(directory);
  if (it == read_ahead_.end() && !walk_children_.empty() && directory != "\\" &&
      parent_of(directory) == walk_parent_) {
    // The walk enters the directories of the one it read last.
    read_ahead(std::move(walk_children_));
    it = read_ahead_.find(directory);
  }
  if (it == read_ahead_.end()) return false;
  listing = std::move(it->second);
  read_ahead_names_ -= listing.scan.entries.size();
  read_ahead_.erase(it);
  // A start in a pseudo file system reads what was not read ahead.
  return still_fresh(listing.scan.started) && !(listing.pseudo && enter_pseudo);
}

void HostDrive::read_ahead(std::vector<HostWalkChild> children) {
  walk_parent_.clear();
  walk_children_.clear();
  if (children.size() > kReadAheadMost) children.resize(kReadAheadMost);
  // What the walk left behind (directories it did not enter) goes first.
  std::erase_if(read_ahead_, [this](const auto& item) {
    if (still_fresh(item.second.scan.started)) return false;
    read_ahead_names_ -= item.second.scan.entries.size();
    return true;
  });
  std::vector<HostWalkListing> listings(children.size());
  std::vector<char> read(children.size(), 0);
  std::atomic<std::size_t> names{read_ahead_names_};
  for_each_slice(
      children.size(),
      [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
          if (names.load(std::memory_order_relaxed) >= kReadAheadNames) continue;
          listings[k].host_path = children[k].host_path;
          read_ahead_one(listings[k]);
          names.fetch_add(listings[k].scan.entries.size(), std::memory_order_relaxed);
          read[k] = 1;
        }
      },
      2, true);
  for (std::size_t k = 0; k < children.size(); ++k) {
    if (!read[k]) continue;
    read_ahead_names_ += listings[k].scan.entries.size();
    read_ahead_[std::move(children[k].dos_path)] = std::move(listings[k]);
  }
}

}  // namespace dos
