// Whole listings of a host drive (the walk of the tree reads its own:
// host_drive_walk.cc).
#include "platform/host_drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host_entries.h"
#include "platform/host_errors.h"
#include "platform/parallel_slices.h"

namespace dos {

namespace {

// Entries from which the attribute reads name the files relative to their
// directory, made the working directory for the while (four calls), rather
// than by a whole path that is walked again for every name.
constexpr std::size_t kRelativeReads = 16;

// A host directory's listing: its names and their DOS names are the
// directory index, the rest of an entry is one stat and one attribute read
// when it is asked for (spread over threads for many entries at once); a
// link costs the reading of its text besides; one whose target the scan
// found missing is looked at as itself at once (its target was just asked
// for), instead of the attribute read.
class HostListing final : public DirListing {
 public:
  HostListing(std::string path, std::shared_ptr<DirIndex> index, std::vector<DirEntry> dots,
              std::vector<std::string> links, std::vector<std::string> dangling)
      : path_(std::move(path)),
        index_(std::move(index)),
        dots_(std::move(dots)),
        links_(std::move(links)),
        dangling_(std::move(dangling)) {}
  std::size_t size() const override { return dots_.size() + index_->host_names.size(); }
  // A name's alias is given when the listing first reaches it.
  std::string_view dos_name(std::size_t i) const override {
    if (i < dots_.size()) return dots_[i].dos_name;
    give_aliases_through(*index_, i - dots_.size());
    return index_->dos_names[i - dots_.size()];
  }
  void read_entries(const std::vector<std::size_t>& positions,
                    std::vector<DirEntry>& out) override {
    // Aliases first, on this thread: the reads below may run on others.
    std::size_t last = 0;
    for (std::size_t i : positions) last = std::max(last, i);
    if (last >= dots_.size()) give_aliases_through(*index_, last - dots_.size());
    const std::size_t first = out.size();
    out.resize(first + positions.size());
    WorkingDirectory inside(positions.size() >= kRelativeReads ? path_ : std::string());
    // Small slices, taken as the threads come: one that wakes late finds
    // the rest done by the others rather than a quarter still to do.
    for_each_slice(
        positions.size(),
        [&](std::size_t begin, std::size_t end) {
          for (std::size_t k = begin; k < end; ++k) {
            const std::size_t i = positions[k];
            if (i < dots_.size()) {
              out[first + k] = dots_[i];
              continue;
            }
            const std::string& host = index_->host_names[i - dots_.size()];
            const std::string path = inside ? host : join_host_path(path_, host);
            struct stat st {};
            bool link = std::binary_search(links_.begin(), links_.end(), host);
            const bool dangling =
                link && std::binary_search(dangling_.begin(), dangling_.end(), host);
            // Such a link still there is itself, without asking for its target again.
            const bool as_itself =
                dangling && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
            const unsigned char told = dangling ? DT_UNKNOWN : link ? DT_LNK : DT_REG;
            // A name gone or changed into another kind since it was read.
            if (!as_itself &&
                (listed_stat(AT_FDCWD, path.c_str(), told, st, link) != 0 || !listed_kind(st)))
              continue;
            out[first + k] = make_host_entry(index_->dos_names[i - dots_.size()], host, path,
                                             entry_stat_of(st, link));
          }
        },
        kSliceMinimum, true);
  }

 private:
  std::string path_;
  std::shared_ptr<DirIndex> index_;
  std::vector<DirEntry> dots_;
  std::vector<std::string> links_;     // sorted
  std::vector<std::string> dangling_;  // sorted: links whose target the scan found missing
};

}  // namespace

DosResult<std::unique_ptr<DirListing>> HostDrive::list_directory(std::string_view directory) {
  Place place;
  if (const int error = locate_existing(directory, place)) return {nullptr, error};
  HostDirNames scan = scan_host_names(place.path);
  if (scan.error != 0) return {nullptr, host_error(scan.error, HostOp::kRead)};
  std::vector<DirEntry> dots;
  if (!place.leaf.empty()) {
    dots.push_back(make_host_entry(".", "", place.path, scan.dir));
    struct stat parent {};
    if (::stat(place.parent.c_str(), &parent) != 0) parent = scan.dir;
    dots.push_back(make_host_entry("..", "", place.parent, parent));
  }
  const std::string& path = place.path;
  std::vector<std::string> links = std::move(scan.links);
  std::vector<std::string> dangling = std::move(scan.dangling);
  return {std::make_unique<HostListing>(path, cache_.store_for_listing(std::move(scan)),
                                        std::move(dots), std::move(links), std::move(dangling))};
}

DosResult<std::vector<DirEntry>> HostDrive::read_directory(std::string_view directory) {
  DosResult<std::unique_ptr<DirListing>> listing = list_directory(directory);
  if (!listing.ok()) return {{}, listing.error};
  std::vector<std::size_t> every(listing.value->size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  std::vector<DirEntry> entries;
  entries.reserve(every.size());
  listing.value->read_entries(every, entries);
  std::erase_if(entries, [](const DirEntry& entry) { return entry.dos_name.empty(); });
  return {std::move(entries), kErrNone};
}

}  // namespace dos
