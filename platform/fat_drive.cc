/*
 * Finds paths on a FAT disk image and lists, describes and removes what they lead to. A path call
 * refreshes the volume, then walks down from the root name by name, leaving in a Place the
 * directory of the last name and its entry, if any. Listings turn short entries into DirEntry
 * values; removal checks attributes, the volume and chain ownership before it clears slots and
 * frees clusters. The shared volume holds the FAT, the damage mark and the file nodes, which are
 * found by the image offset of their directory slot.
 */
#include "platform/fat_drive.h"

#include <ctime>

#include "platform/dos_names.h"
#include "platform/dos_time.h"
#include "platform/fat_check.h"
#include "platform/fat_commit.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

// The volume label bit is left out, so it is masked off whatever the entry holds.
constexpr std::uint8_t kShownAttributes =
    kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrDirectory | kAttrArchive;

DirEntry dir_entry_of(const FatRecord& record, FileIdentity identity) {
  DirEntry entry;
  entry.dos_name = record.name;
  entry.host_name = record.name;
  entry.attributes = record.attributes & kShownAttributes;
  entry.date = record.date;
  entry.time = record.time;
  entry.size = (record.attributes & kAttrDirectory) ? 0 : record.size;
  entry.identity = identity;
  return entry;
}

DirEntry dot_entry(const char* name, const FatRecord& self) {
  DirEntry entry;
  entry.dos_name = name;
  entry.attributes = kAttrDirectory;
  entry.date = self.date;
  entry.time = self.time;
  return entry;
}

}  // namespace

FatImageDrive::FatImageDrive(std::string image)
    : volume_(std::make_shared<FatVolume>(std::move(image))) {}

bool FatImageDrive::ready() { return volume_->refresh() == kErrNone; }

void FatImageDrive::now_stamp(DosDate& date, DosTime& time) {
  const DosStamp stamp = host_to_dos_time(std::time(nullptr));
  date = stamp.date;
  time = stamp.time;
}

// Splits the path at either slash and looks each name up in the directory loaded last. In
// "\GAMES\A.TXT" the slash at 0 closes an empty name, which is skipped; the one at 6 closes GAMES,
// sought in the root; i = 12, the path's size, closes A.TXT, sought in GAMES. A missing last name
// still gives kErrNone, with no entry, so that new names can be placed; a missing name before it
// gives kErrNoEntry.
int FatImageDrive::locate(std::string_view path, Place& place) {
  if (int error = volume_->refresh(); error != kErrNone) return error;
  place = Place{};
  if (int error = load_directory(*volume_, 0, place.dir); error != kErrNone) return error;
  std::size_t start = 0;
  bool have_leaf = false;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (i > start) {
      if (have_leaf) {
        // The name before this one must be a directory to go into.
        if (!place.entry || !(place.entry->record.attributes & kAttrDirectory)) return kErrNoEntry;
        const std::uint32_t cluster = place.entry->record.first_cluster;
        // load_directory takes cluster 0 for the root, so the number is checked before it is used.
        if (!volume_->fat().valid_cluster(cluster)) {
          volume_->mark_damaged();
          return kErrNoEntry;
        }
        if (int error = load_directory(*volume_, cluster, place.dir); error != kErrNone)
          return error;
      }
      place.leaf = to_upper(path.substr(start, i - start));
      place.entry = find_entry(place.dir, place.leaf);
      have_leaf = true;
    }
    start = i + 1;
  }
  return kErrNone;
}

// The root passes without an entry: callers must test for an empty leaf before they use
// place.entry.
int FatImageDrive::locate_existing(std::string_view path, Place& place) {
  if (int error = locate(path, place); error != kErrNone) return error;
  return place.leaf.empty() || place.entry ? kErrNone : kErrNoEntry;
}

int FatImageDrive::check_new_name(const Place& place) {
  if (place.leaf.empty()) return kErrAccess;
  if (place.entry) return kErrExists;
  return is_valid_dos_name(place.leaf) ? kErrNone : kErrInvalid;
}

DosResult<std::vector<DirEntry>> FatImageDrive::read_directory(std::string_view directory) {
  Place place;
  if (int error = locate_existing(directory, place); error != kErrNone) return {{}, error};
  std::vector<DirEntry> entries;
  if (!place.leaf.empty()) {
    // This refers into place.entry, so it stays valid when place.dir is loaded anew below.
    const FatRecord& self = place.entry->record;
    if (!(self.attributes & kAttrDirectory)) return {{}, kErrNoEntry};
    entries.push_back(dot_entry(".", self));
    entries.push_back(dot_entry("..", self));
    // A directory without a cluster of its own is damaged: it holds nothing.
    if (!volume_->fat().valid_cluster(self.first_cluster)) {
      volume_->mark_damaged();
      return {std::move(entries)};
    }
    if (int error = load_directory(*volume_, self.first_cluster, place.dir); error != kErrNone)
      return {{}, error};
  }
  for_each_entry(place.dir, [&](const FatFound& found) {
    // place.dir must be the listed directory by now, as an empty file's identity comes from its
    // slot's offset there.
    entries.push_back(dir_entry_of(found.record, identity_of(place.dir, found)));
    return true;
  });
  return {std::move(entries)};
}

// The image is read in memory: the walk's listing is the whole listing,
// filtered, and the identity the one a path gives.
DosResult<std::unique_ptr<DirListing>> FatImageDrive::list_directory(std::string_view directory) {
  DosResult<std::vector<DirEntry>> listing = read_directory(directory);
  if (!listing.ok()) return {nullptr, listing.error};
  return {listing_of_entries(std::move(listing.value))};
}

DosResult<std::vector<DirEntry>> FatImageDrive::read_subdirectories(std::string_view directory,
                                                                    bool /*enter_pseudo*/,
                                                                    DirectoryIdentity& identity) {
  // Found by a path walk of its own; when that fails this is a default value, and the listing
  // below reports the error.
  identity = this->identity(directory);
  DosResult<std::vector<DirEntry>> listing = read_directory(directory);
  std::erase_if(listing.value, [](const DirEntry& entry) {
    return (entry.attributes & kAttrDirectory) == 0 || entry.dos_name == "." ||
           entry.dos_name == "..";
  });
  return listing;
}

DosResult<DirEntry> FatImageDrive::stat(std::string_view path) {
  Place place;
  if (int error = locate_existing(path, place); error != kErrNone) return {{}, error};
  if (place.leaf.empty()) {
    DirEntry root;
    root.dos_name = "\\";
    root.attributes = kAttrDirectory;
    root.identity = {true, volume_->image_number(), 1};
    return {root};
  }
  return {dir_entry_of(place.entry->record, identity_of(place.dir, *place.entry))};
}

// Images keep no host names: a copy out of one takes the target drive's
// own name for the DOS name.
std::string FatImageDrive::host_name(std::string_view path) {
  (void)path;
  return {};
}

// Asked before a chain is freed: if another cluster links to its start, freeing it would cut a
// chain still in use. 0 is an entry without clusters, with nothing to free.
int FatImageDrive::check_chain_owned(std::uint32_t first) {
  if (first == 0 || volume_->fat().is_chain_head(first)) return kErrNone;
  volume_->mark_damaged();
  return kErrDamaged;
}

std::shared_ptr<FatNode> FatImageDrive::pending_node(const Place& place) {
  if (!place.entry) return nullptr;
  std::shared_ptr<FatNode> node = volume_->find_node(place.dir.slot_offset(place.entry->slot));
  return node && node->pending ? node : nullptr;
}

// Committing puts the entry on the image, so what was read into the Place before is out of date
// and the path is looked up again. Other Places the caller holds are not refreshed.
int FatImageDrive::commit_before_move(std::string_view path, Place& place) {
  std::shared_ptr<FatNode> node = pending_node(place);
  if (!node) return kErrNone;
  if (int error = commit_pending(*volume_, *node); error != kErrNone) return error;
  return locate_existing(path, place);
}

// Needs place.entry. The cluster is passed apart from the record because a pending replacement
// frees the older file's chain, not the one in its record. Clearing the slots first means that a
// stop in between leaves clusters taken but unused, not an entry on free clusters.
int FatImageDrive::remove_entry(Place& place, std::uint32_t first_cluster) {
  const FatFound& found = *place.entry;
  const std::uint64_t offset = place.dir.slot_offset(found.slot);
  // A file being written whose undo is armed is removed whole here; its
  // undo must not reach whatever takes the slot or the clusters next.
  const EndingSignalsHeld held;
  volume_->disarm_undo_at(offset);
  const int error = free_slots(*volume_, place.dir, found.first_slot, found.slot);
  // The chain stays allocated here, as the entry may still stand on the image.
  if (error != kErrNone) return error;
  volume_->drop_node(offset);
  const int freed = free_chain(*volume_, first_cluster);
  volume_->note_written();
  return freed;
}

DosStatus FatImageDrive::remove(std::string_view path) {
  Place place;
  if (int error = locate_existing(path, place); error != kErrNone) return {error};
  if (place.leaf.empty()) return {kErrAccess};
  const std::uint8_t attributes = place.entry->record.attributes;
  if (attributes & (kAttrDirectory | kAttrReadOnly)) return {kErrAccess};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  std::uint32_t first = place.entry->record.first_cluster;
  if (std::shared_ptr<FatNode> pending = pending_node(place)) {
    const std::uint64_t offset = place.dir.slot_offset(place.entry->slot);
    // Nothing of a new file is on the image yet: letting go of it is all.
    if (!pending->replaces) {
      volume_->drop_node(offset);
      return {};
    }
    // The older file it was to replace goes as any other.
    first = pending->replaced_first;
    volume_->drop_node(offset);
    // The slot in memory was read with the pending entry shown; this brings back the older file's
    // entry as the image has it.
    if (int error = volume_->read(offset, place.dir.slot(place.entry->slot), kFatEntryBytes);
        error != kErrNone)
      return {error};
  }
  if (int error = check_chain_owned(first); error != kErrNone) return {error};
  return {remove_entry(place, first)};
}

DiskSpace FatImageDrive::space() {
  DiskSpace space;
  if (volume_->refresh() != kErrNone) return space;
  const FatGeometry& g = volume_->geometry();
  space.valid = true;
  space.bytes_per_cluster = g.cluster_bytes;
  // For example, 100 free clusters of 2048 bytes give 204800.
  space.free_bytes = std::uint64_t{volume_->fat().free_count()} * g.cluster_bytes;
  space.total_bytes = std::uint64_t{g.cluster_count} * g.cluster_bytes;
  return space;
}

void FatImageDrive::hold_paths(bool on) { volume_->hold(on); }

std::optional<std::string> FatImageDrive::host_path(std::string_view path) {
  (void)path;
  return std::nullopt;
}

}  // namespace dos
