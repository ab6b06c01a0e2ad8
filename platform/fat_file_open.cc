// Opening and creating files on a disk image.  A file created is pending
// (fat_commit.h) until its writer closes it.
#include <ctime>

#include "platform/fat_check.h"
#include "platform/fat_drive.h"
#include "platform/fat_file.h"

namespace dos {
namespace {

// The attributes a caller of create may choose. Other bits, such as the directory bit, are masked
// off, so they cannot turn the new file into something else.
constexpr std::uint8_t kKeptAttributes = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

}  // namespace

DosResult<std::unique_ptr<DriveFile>> FatImageDrive::open(std::string_view path, OpenMode mode) {
  Place place;
  if (int error = locate_existing(path, place); error != kErrNone) return {nullptr, error};
  // Without a leaf there is no name to open, so this is settled before place.entry is used.
  if (place.leaf.empty()) return {nullptr, kErrAccess};
  const FatRecord& record = place.entry->record;
  if (record.attributes & kAttrDirectory) return {nullptr, kErrAccess};
  if (mode != OpenMode::kRead) {
    if (record.attributes & kAttrReadOnly) return {nullptr, kErrAccess};
    if (int error = check_volume_writable(*volume_); error != kErrNone) return {nullptr, error};
  }
  const std::size_t slot = place.entry->slot;
  // The node goes by the offset of its directory entry on the image; create passes the same kind
  // of offset to find_node to reach a file that is already open.
  auto node = volume_->open_node(place.dir.slot_offset(slot), place.dir.slot(slot));
  return {std::make_unique<FatFile>(volume_, std::move(node), mode)};
}

DosResult<std::unique_ptr<DriveFile>> FatImageDrive::create(std::string_view path,
                                                            std::uint8_t attributes,
                                                            CreateMode mode,
                                                            std::string_view host_name) {
  (void)host_name;
  Place place;
  if (int error = locate(path, place); error != kErrNone) return {nullptr, error};
  if (place.leaf.empty()) return {nullptr, kErrAccess};
  const std::uint8_t wanted =
      static_cast<std::uint8_t>((attributes & kKeptAttributes) | kAttrArchive);
  DosDate date;
  DosTime time;
  now_stamp(date, time);
  std::shared_ptr<FatNode> node;
  if (place.entry) {
    const FatRecord& record = place.entry->record;
    // Without kReplace an existing name gives kErrExists, whatever its attributes are.
    if (mode != CreateMode::kReplace) return {nullptr, kErrExists};
    if (record.attributes & (kAttrDirectory | kAttrReadOnly)) return {nullptr, kErrAccess};
    if (int error = check_volume_writable(*volume_); error != kErrNone) return {nullptr, error};
    const std::uint64_t offset = place.dir.slot_offset(place.entry->slot);
    node = volume_->find_node(offset);
    if (node && node->pending) {
      // A file still being made starts again.
      volume_->release_chain(*node);
    } else {
      // The old file stays on the image, whole, until the new one is
      // complete; its open handles see the new one from now on.
      if (int error = check_chain_owned(record.first_cluster); error != kErrNone)
        return {nullptr, error};
      if (!node) node = volume_->open_node(offset, place.dir.slot(place.entry->slot));
      // From here on the shared node stands for the new, empty file. The checks that can refuse
      // come earlier, so a refusal leaves open handles with the old file. replaced_first keeps the
      // start of the old chain, which first_cluster no longer tells.
      node->chain.clear();
      node->first_cluster = 0;
      node->size = 0;
      node->pending = true;
      node->replaces = true;
      node->replaced_first = record.first_cluster;
    }
    // Only the node's copy of the entry changes, and its name bytes are left as they are.
    node->entry[11] = wanted;
    set_entry_data(node->entry, 0, 0);
    set_entry_stamp(node->entry, date, time);
  } else {
    if (int error = check_new_name(place); error != kErrNone) return {nullptr, error};
    if (int error = check_volume_writable(*volume_); error != kErrNone) return {nullptr, error};
    // The slot is taken only after the name and the volume have passed, so a refused create uses
    // up no directory slot.
    std::size_t slot = 0;
    if (int error = take_slot(*volume_, place.dir, slot); error != kErrNone)
      return {nullptr, error};
    std::uint8_t entry[kFatEntryBytes];
    // First cluster 0 with size 0 is the stored form of an empty file.
    encode_entry(entry, place.leaf, wanted, 0, 0, date, time);
    node = volume_->open_node(place.dir.slot_offset(slot), entry);
    node->pending = true;
    volume_->note_written();
  }
  node->dir_cluster = place.dir.cluster;
  // With the chain marked as known, load_chain does not clear it and read it from the FAT, where
  // the clusters that writes reserve for a pending file are not linked yet.
  node->chain_known = true;
  return {std::make_unique<FatFile>(volume_, std::move(node), OpenMode::kReadWrite)};
}

}  // namespace dos
