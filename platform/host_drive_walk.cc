// The walk of the tree over a host drive: the directories below one
// directory, read once each, relative to the parent's open descriptor.
//
// A walk asks only what the tree needs: every name (an alias depends on all
// the names of its directory) with the kind the directory tells, a stat
// only for a link or a name of a kind it does not tell, the directory's
// own stat (its identity) from its descriptor, and whether it lies on a
// pseudo file system only when its device differs from its parent's.
// Attributes, dates and sizes of the subdirectories are not read.
#include "platform/host_drive.h"

#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <ctime>

#include "platform/change_times.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/host_entries.h"
#include "platform/host_errors.h"
#include "platform/parallel_slices.h"

namespace dos {

namespace {

// Directories below one that are worth reading together, and the most
// read at once.
constexpr std::size_t kReadAheadLeast = 32;
constexpr std::size_t kReadAheadMost = 256;
// Names the listings read ahead may hold together; the directories beyond
// are read when the walk comes to them.
constexpr std::size_t kReadAheadNames = 1 << 16;
// How long a listing read ahead is given out: the walk takes it as if it
// had come to the directory that much sooner.
constexpr long long kReadAheadLife = 1'000'000'000;  // nanoseconds

bool still_fresh(const struct timespec& read) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long age = nanoseconds_of(now) - nanoseconds_of(read);
  return age >= 0 && age < kReadAheadLife;
}

bool on_pseudo_file_system(int fd) {
  struct statfs fs {};
  return ::fstatfs(fd, &fs) == 0 && pseudo_file_system_type(static_cast<unsigned long>(fs.f_type));
}

// Reads one directory ahead of the walk, on any thread, relative to its
// parent's descriptor.  A directory on its parent's device lies on the
// parent's file system; only one on another device is asked about.
void read_ahead_one(int parent_fd, std::uint64_t parent_device, bool parent_pseudo,
                    HostWalkListing& listing) {
  const int fd = open_for_scan_at(parent_fd, listing.host_name, listing.scan);
  if (fd < 0) return;
  listing.opened = true;
  const auto device = static_cast<std::uint64_t>(listing.scan.dir.st_dev);
  listing.pseudo = device == parent_device ? parent_pseudo : on_pseudo_file_system(fd);
  if (!listing.pseudo) read_open_directory(fd, listing.scan);
  ::close(fd);
}

}  // namespace

DosResult<std::vector<DirEntry>> HostDrive::read_subdirectories(std::string_view directory,
                                                                bool enter_pseudo,
                                                                DirectoryIdentity& identity) {
  identity = {};
  // The chain keeps the directories above this one, its parent last.
  HostWalkChain::Link* parent = walk_chain_.parent_of(directory);
  HostWalkListing listing;
  if (take_read_ahead(directory, enter_pseudo, listing))
    return give_walk_listing(directory, enter_pseudo, listing, identity);
  listing = HostWalkListing{};
  int fd = -1;
  if (parent != nullptr) {
    const std::string leaf(directory.substr(directory.rfind('\\') + 1));
    const std::string* host = parent->index->find_host(leaf);
    if (host == nullptr) return {{}, kErrNoEntry};
    listing.host_name = *host;
    listing.host_path = join_host_path(parent->host_path, *host);
    const int at = walk_chain_.fd(*parent);
    fd = at >= 0 ? open_for_scan_at(at, listing.host_name, listing.scan)
                 : open_for_scan(listing.host_path, listing.scan);
  } else {
    Place place;
    if (const int error = locate_existing(directory, place)) return {{}, error};
    listing.host_path = place.path;
    listing.host_name = place.host_name;
    fd = open_for_scan(place.path, listing.scan);
  }
  if (fd >= 0) {
    listing.opened = true;
    listing.fd = fd;
    const auto device = static_cast<std::uint64_t>(listing.scan.dir.st_dev);
    listing.pseudo = parent != nullptr && parent->device == device
                         ? parent->pseudo
                         : pseudo_.open_directory(fd, device);
    if (!listing.pseudo || enter_pseudo)
      read_open_directory(fd, listing.scan);
  }
  return give_walk_listing(directory, enter_pseudo, listing, identity);
}

DosResult<std::vector<DirEntry>> HostDrive::give_walk_listing(std::string_view directory,
                                                              bool enter_pseudo,
                                                              HostWalkListing& listing,
                                                              DirectoryIdentity& identity) {
  walk_parent_.clear();
  walk_children_.clear();
  const auto close_listing = [&listing] {
    if (listing.fd >= 0) ::close(listing.fd);
    listing.fd = -1;
  };
  if (!listing.opened) {
    // What cannot be read may still be reached twice.
    identity = identity_of_host_path(listing.host_path);
    return {{}, host_error(listing.scan.error, HostOp::kRead)};
  }
  // The directory as it was read, not as its path led a moment before.
  const auto device = static_cast<std::uint64_t>(listing.scan.dir.st_dev);
  identity = {true, device, static_cast<std::uint64_t>(listing.scan.dir.st_ino), listing.pseudo};
  if (listing.pseudo && !enter_pseudo) {
    close_listing();
    return {{}, kErrNone};
  }
  if (listing.scan.error != 0) {
    close_listing();
    return {{}, host_error(listing.scan.error, HostOp::kRead)};
  }
  // Every name counts for the DOS names (an alias depends on its
  // neighbours), so the index is the one a whole listing builds.
  const auto index = cache_.store(listing.scan);
  std::vector<DirEntry> entries;
  for (std::size_t i = 0; i < listing.scan.entries.size(); ++i) {
    const HostDirEntry& host = listing.scan.entries[i];
    if (!S_ISDIR(host.mode)) continue;
    DirEntry entry;
    entry.dos_name = index->dos_names[i];
    entry.host_name = host.name;
    entry.attributes = kAttrDirectory | (is_dot_file(host.name) ? kAttrHidden : 0);
    entries.push_back(std::move(entry));
  }
  if (entries.empty()) {
    close_listing();
    return {std::move(entries), kErrNone};
  }
  // The walk goes on below this directory: it joins the chain.
  walk_chain_.push({std::string(directory), listing.host_path, listing.host_name, listing.fd,
                    device, listing.pseudo, index});
  listing.fd = -1;
  if (entries.size() >= kReadAheadLeast) {
    walk_parent_.assign(directory);
    walk_children_.reserve(entries.size());
    for (const DirEntry& entry : entries)
      walk_children_.push_back({join_path(directory, entry.dos_name), entry.host_name});
  }
  return {std::move(entries), kErrNone};
}

bool HostDrive::take_read_ahead(std::string_view directory, bool enter_pseudo,
                                HostWalkListing& listing) {
  auto it = read_ahead_.find(directory);
  const HostWalkChain::Link* parent = walk_chain_.top();
  if (it == read_ahead_.end() && !walk_children_.empty() && directory != "\\" &&
      dos_parent(directory) == walk_parent_ && parent != nullptr &&
      parent->dos_path == walk_parent_) {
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
  HostWalkChain::Link* parent = walk_chain_.top();
  const int parent_fd = parent != nullptr ? walk_chain_.fd(*parent) : -1;
  if (parent_fd < 0) return;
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
  const std::uint64_t parent_device = parent->device;
  const bool parent_pseudo = parent->pseudo;
  const std::string& parent_path = parent->host_path;
  for_each_slice(
      children.size(),
      [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
          if (names.load(std::memory_order_relaxed) >= kReadAheadNames) continue;
          listings[k].host_name = children[k].host_name;
          listings[k].host_path = join_host_path(parent_path, children[k].host_name);
          read_ahead_one(parent_fd, parent_device, parent_pseudo, listings[k]);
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
