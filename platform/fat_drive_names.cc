// Renaming, replacing, directories and attributes on a disk image.
#include <cstring>

#include "platform/dos_names.h"
#include "platform/fat_check.h"
#include "platform/fat_drive.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

bool same_entry(const FatImageDrive::Place& a, const FatImageDrive::Place& b) {
  return a.entry && b.entry && a.dir.cluster == b.dir.cluster && a.entry->slot == b.entry->slot;
}

// Gives the entry of `from` the name and place of `to`: in its own slot
// when both lie in one directory, else in a new slot of the target
// directory written before the old one is cleared (a stop between the two
// leaves two names for one file, never none).
int move_entry(FatVolume& volume, FatImageDrive::Place& from, FatImageDrive::Place& to) {
  const FatFound& found = *from.entry;
  const std::uint64_t old_offset = from.dir.slot_offset(found.slot);
  // The file now stands under its new name: what would undo it as an
  // unfinished file goes in the same step.
  const EndingSignalsHeld held;
  volume.disarm_undo_at(old_offset);
  if (from.dir.cluster == to.dir.cluster) {
    // Long-name slots go first: they would no longer match the name.
    if (found.first_slot < found.slot) {
      if (int error = free_slots(volume, from.dir, found.first_slot, found.slot - 1);
          error != kErrNone)
        return error;
    }
    encode_name(to.leaf, from.dir.slot(found.slot));
    if (int error = store_slot(volume, from.dir, found.slot); error != kErrNone) return error;
    volume.note_written();
    return kErrNone;
  }
  std::size_t slot = 0;
  if (int error = take_slot(volume, to.dir, slot); error != kErrNone) return error;
  std::memcpy(to.dir.slot(slot), from.dir.slot(found.slot), kFatEntryBytes);
  encode_name(to.leaf, to.dir.slot(slot));
  if (int error = store_slot(volume, to.dir, slot); error != kErrNone) return error;
  const int error = free_slots(volume, from.dir, found.first_slot, found.slot);
  const std::uint64_t new_offset = to.dir.slot_offset(slot);
  volume.move_node(old_offset, new_offset);
  if (std::shared_ptr<FatNode> node = volume.find_node(new_offset))
    std::memcpy(node->entry, to.dir.slot(slot), sizeof node->entry);
  volume.note_written();
  return error;
}

}  // namespace

DosStatus FatImageDrive::rename(std::string_view from, std::string_view to,
                                std::string_view host_name) {
  (void)host_name;
  Place source;
  if (int error = locate_existing(from, source); error != kErrNone) return {error};
  if (source.leaf.empty()) return {kErrAccess};
  Place target;
  if (int error = locate(to, target); error != kErrNone) return {error};
  if (int error = check_new_name(target); error != kErrNone) return {error};
  // A directory is renamed where it stands.
  if ((source.entry->record.attributes & kAttrDirectory) &&
      source.dir.cluster != target.dir.cluster)
    return {kErrAccess};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  if (pending_node(source)) {
    if (int error = commit_before_move(from, source); error != kErrNone) return {error};
    if (int error = locate(to, target); error != kErrNone) return {error};
  }
  return {move_entry(*volume_, source, target)};
}

// An existing target takes the source's entry under its own name: the
// source's slots are cleared first, then the target's entry takes the new
// data, then the old clusters are freed.  A stop on the way (SIGKILL, a
// power cut) leaves the target as it was or as it is to be, and at worst
// one of the two chains lost (never two entries on one chain).  Every
// caller replaces from a temporary copy, which such a stop may lose.
DosStatus FatImageDrive::replace(std::string_view from, std::string_view to,
                                 std::string_view host_name) {
  (void)host_name;
  Place source;
  if (int error = locate_existing(from, source); error != kErrNone) return {error};
  if (source.leaf.empty() || (source.entry->record.attributes & kAttrDirectory))
    return {kErrAccess};
  Place target;
  if (int error = locate(to, target); error != kErrNone) return {error};
  if (target.leaf.empty()) return {kErrAccess};
  if (!target.entry) {
    if (int error = check_new_name(target); error != kErrNone) return {error};
    if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
    if (pending_node(source)) {
      if (int error = commit_before_move(from, source); error != kErrNone) return {error};
      if (int error = locate(to, target); error != kErrNone) return {error};
    }
    return {move_entry(*volume_, source, target)};
  }
  if (target.entry->record.attributes & (kAttrDirectory | kAttrReadOnly)) return {kErrAccess};
  if (same_entry(source, target)) return {};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  if (pending_node(source) || pending_node(target)) {
    if (int error = commit_before_move(from, source); error != kErrNone) return {error};
    if (int error = commit_before_move(to, target); error != kErrNone) return {error};
    if (int error = locate_existing(from, source); error != kErrNone) return {error};
  }
  if (int error = check_chain_owned(target.entry->record.first_cluster); error != kErrNone)
    return {error};
  const EndingSignalsHeld held;
  volume_->disarm_undo_at(source.dir.slot_offset(source.entry->slot));
  volume_->disarm_undo_at(target.dir.slot_offset(target.entry->slot));
  const std::size_t slot = target.entry->slot;
  std::uint8_t* entry = target.dir.slot(slot);
  std::memcpy(entry + 11, source.dir.slot(source.entry->slot) + 11, kFatEntryBytes - 11);
  const FatFound& found = *source.entry;
  if (int error = free_slots(*volume_, source.dir, found.first_slot, found.slot); error != kErrNone)
    return {error};
  if (int error = store_slot(*volume_, target.dir, slot); error != kErrNone) {
    // The source is gone: its clusters are given back, the target stays.
    volume_->drop_node(source.dir.slot_offset(found.slot));
    (void)free_chain(*volume_, found.record.first_cluster);
    return {error};
  }
  const std::uint64_t target_offset = target.dir.slot_offset(slot);
  volume_->move_node(source.dir.slot_offset(found.slot), target_offset);
  if (std::shared_ptr<FatNode> node = volume_->find_node(target_offset))
    std::memcpy(node->entry, entry, sizeof node->entry);
  const int freed = free_chain(*volume_, target.entry->record.first_cluster);
  volume_->note_written();
  return {freed};
}

DosStatus FatImageDrive::make_directory(std::string_view path, std::string_view host_name) {
  (void)host_name;
  Place place;
  if (int error = locate(path, place); error != kErrNone) return {error};
  if (int error = check_new_name(place); error != kErrNone) return {error};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  std::size_t slot = 0;
  if (int error = take_slot(*volume_, place.dir, slot); error != kErrNone) return {error};
  FatTable& fat = volume_->fat();
  const std::vector<std::uint32_t> found = fat.find_free(1);
  if (found.empty()) return {kErrNoSpace};
  const FatGeometry& g = volume_->geometry();
  const std::uint32_t cluster = found[0];
  DosDate date;
  DosTime time;
  now_stamp(date, time);
  // The new directory's cluster, then the FAT, then its entry.
  std::vector<std::uint8_t> data(g.cluster_bytes, 0);
  encode_entry(data.data(), ".", kAttrDirectory, cluster, 0, date, time);
  encode_entry(data.data() + kFatEntryBytes, "..", kAttrDirectory, place.dir.cluster, 0, date,
               time);
  fat.set(cluster, fat.end_mark());
  int written = volume_->check_fat_unchanged();
  if (written == kErrNone)
    written = volume_->write(g.cluster_offset(cluster), data.data(), data.size());
  if (written == kErrNone) written = volume_->flush_fat();
  if (written != kErrNone) {
    volume_->discard_fat_changes();
    return {written};
  }
  encode_entry(place.dir.slot(slot), place.leaf, kAttrDirectory, cluster, 0, date, time);
  const int error = store_slot(*volume_, place.dir, slot);
  volume_->note_written();
  return {error};
}

DosStatus FatImageDrive::remove_directory(std::string_view path) {
  Place place;
  if (int error = locate_existing(path, place); error != kErrNone) return {error};
  if (place.leaf.empty()) return {kErrAccess};
  const FatRecord& record = place.entry->record;
  if (!(record.attributes & kAttrDirectory)) return {kErrNoEntry};
  if (volume_->fat().valid_cluster(record.first_cluster)) {
    FatDir inside;
    if (int error = load_directory(*volume_, record.first_cluster, inside); error != kErrNone)
      return {error};
    if (!directory_empty(inside)) return {kErrNotEmpty};
  }
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  if (int error = check_chain_owned(record.first_cluster); error != kErrNone) return {error};
  return {remove_entry(place, record.first_cluster)};
}

DosStatus FatImageDrive::set_attributes(std::string_view path, std::uint8_t attributes) {
  Place place;
  if (int error = locate_existing(path, place); error != kErrNone) return {error};
  if (place.leaf.empty()) return {kErrAccess};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  std::uint8_t* entry = place.dir.slot(place.entry->slot);
  // The directory bit stays as the entry has it; the label bit is no
  // attribute of a file.
  constexpr std::uint8_t kSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  entry[11] = static_cast<std::uint8_t>((attributes & kSettable) | (entry[11] & kAttrDirectory));
  // A file still being made takes them with its entry.
  if (std::shared_ptr<FatNode> pending = pending_node(place)) {
    pending->entry[11] = entry[11];
    return {};
  }
  const int error = store_slot(*volume_, place.dir, place.entry->slot);
  volume_->note_written();
  return {error};
}

}  // namespace dos
