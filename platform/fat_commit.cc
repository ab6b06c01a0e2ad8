#include "platform/fat_commit.h"

#include <cstring>

#include "platform/drive.h"
#include "platform/fat_check.h"
#include "platform/fat_directory.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

std::size_t slot_at(const FatDir& dir, std::uint64_t offset) {
  for (std::size_t i = 0; i < dir.slots(); ++i)
    if (dir.slot_offset(i) == offset) return i;
  return kNoSlot;
}

bool slot_free(const std::uint8_t* entry) {
  return entry[0] == kEntryEnd || entry[0] == kEntryFree;
}

// Makes sure the slot of a new pending entry is free on the image, and
// that no end mark comes before it (another pending entry's slot, not
// written yet, may be one): the entry would lie past the directory's end.
// A slot another program took meanwhile is exchanged for a free one.
int place_new_entry(FatVolume& volume, FatNode& node) {
  FatDir dir;
  if (int error = load_directory(volume, node.dir_cluster, dir, PendingView{false});
      error != kErrNone)
    return error;
  std::size_t slot = slot_at(dir, node.entry_offset);
  if (slot == kNoSlot || !slot_free(dir.slot(slot))) {
    volume.forget_held_areas();
    if (int error = load_directory(volume, node.dir_cluster, dir, PendingView{true, &node});
        error != kErrNone)
      return error;
    if (int error = take_slot(volume, dir, slot); error != kErrNone) return error;
    const std::uint64_t moved = dir.slot_offset(slot);
    volume.move_node(node.entry_offset, moved);
    if (int error = load_directory(volume, node.dir_cluster, dir, PendingView{false});
        error != kErrNone)
      return error;
    slot = slot_at(dir, moved);
    if (slot == kNoSlot) return kErrDamaged;
  }
  for (std::size_t i = 0; i < slot; ++i) {
    if (dir.slot(i)[0] != kEntryEnd) continue;
    dir.slot(i)[0] = kEntryFree;
    if (int error = store_slot(volume, dir, i); error != kErrNone) return error;
  }
  return kErrNone;
}

// The older entry a replacing file takes the place of must still be there.
int check_replaced_entry(FatVolume& volume, const FatNode& node) {
  std::uint8_t entry[kFatEntryBytes];
  if (int error = volume.read(node.entry_offset, entry, sizeof entry); error != kErrNone)
    return error;
  return std::memcmp(entry, node.entry, 11) == 0 ? kErrNone : kErrAccess;
}

}  // namespace

int commit_pending(FatVolume& volume, FatNode& node) {
  if (!node.pending || node.removed) return kErrNone;
  if (int error = check_volume_writable(volume); error != kErrNone) return error;
  // The entry reaches the image and its undo is armed with no ending
  // signal between the two.
  const EndingSignalsHeld held;
  int error = node.replaces ? check_replaced_entry(volume, node) : place_new_entry(volume, node);
  if (error != kErrNone) return error;
  FatTable& fat = volume.fat();
  fat.link(node.chain);
  if (error = volume.flush_fat(); error != kErrNone) return error;
  for (std::uint32_t c : node.chain) fat.release(c);
  std::uint8_t entry[kFatEntryBytes];
  std::memcpy(entry, node.entry, sizeof entry);
  set_entry_data(entry, node.first_cluster, node.size);
  if (error = volume.write_entry(node.entry_offset, entry); error != kErrNone) {
    // The chain is the node's again, free as far as it can be made so.
    for (std::uint32_t c : node.chain) fat.set(c, 0);
    (void)volume.flush_fat();
    for (std::uint32_t c : node.chain) fat.reserve(c);
    return error;
  }
  node.pending = false;
  node.chain_known = true;
  volume.note_written();
  if (!node.replaces) {
    volume.arm_undo(node);
    return kErrNone;
  }
  node.replaces = false;
  return free_chain(volume, node.replaced_first);
}

}  // namespace dos
