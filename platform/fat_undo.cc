// What takes an unfinished file out of an image at an abnormal end: the
// records the volume keeps for the marks of unfinished_files.h, and the
// function the ending path calls on them.
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/fat_volume.h"
#include "platform/unfinished_files.h"

namespace dos {
namespace {

void clear_fat_entry(int bits, std::uint32_t cluster, std::uint8_t* at) {
  if (bits == 16) {
    at[0] = at[1] = 0;
  } else if (cluster & 1) {
    at[0] &= 0x0F;
    at[1] = 0;
  } else {
    at[0] = 0;
    at[1] &= 0xF0;
  }
}

// Frees the clusters of `chain` in the FAT copy at `base`, reading and
// writing the copy in windows of a few sectors.
void free_on_copy(int fd, std::uint64_t base, int bits, const std::vector<std::uint32_t>& chain) {
  std::uint8_t window[4096];
  std::uint64_t window_at = 0;
  ssize_t held = 0;
  for (std::uint32_t cluster : chain) {
    const std::uint64_t at = fat_entry_offset(bits, cluster);
    if (held < 2 || at < window_at || at + 2 > window_at + static_cast<std::uint64_t>(held)) {
      if (held > 0 && ::pwrite(fd, window, static_cast<std::size_t>(held),
                               static_cast<off_t>(base + window_at)) != held)
        return;
      window_at = at;
      held = ::pread(fd, window, sizeof window, static_cast<off_t>(base + at));
      if (held < 2) return;
    }
    clear_fat_entry(bits, cluster, window + (at - window_at));
  }
  if (held > 0)
    (void)::pwrite(fd, window, static_cast<std::size_t>(held),
                   static_cast<off_t>(base + window_at));
}

}  // namespace

void undo_image_file(const void* record) {
  const auto& undo = *static_cast<const FatUndo*>(record);
  if (!undo.armed) return;
  const int fd = *undo.descriptor;
  if (fd < 0) return;
  // Only the entry as written is taken out: one that has moved or gone
  // since leaves its chain alone.
  std::uint8_t entry[kFatEntryBytes];
  const off_t entry_at = static_cast<off_t>(undo.entry_offset);
  if (::pread(fd, entry, sizeof entry, entry_at) != static_cast<ssize_t>(sizeof entry)) return;
  if (std::memcmp(entry, undo.name, sizeof undo.name) != 0 ||
      load16(entry + 26) != undo.first_cluster)
    return;
  if (::pwrite(fd, &kEntryFree, 1, entry_at) != 1) return;
  for (std::uint32_t copy = 0; copy < undo.fat_count; ++copy)
    free_on_copy(fd, undo.fat_offset + copy * undo.fat_bytes, undo.fat_bits, undo.chain);
  (void)::fdatasync(fd);
}

FatUndo* FatVolume::new_undo() {
  // Records whose marks are gone (cleared, carried out, or never made).
  std::erase_if(undos_, [](const std::unique_ptr<FatUndo>& undo) {
    return !unfinished_mark_live(undo->mark);
  });
  undos_.push_back(std::make_unique<FatUndo>());
  undos_.back()->descriptor = &fd_;
  return undos_.back().get();
}

FatUndo* FatVolume::undo_of(int mark) {
  if (mark < 0 || !unfinished_mark_live(mark)) return nullptr;
  for (const std::unique_ptr<FatUndo>& undo : undos_)
    if (undo->mark == mark) return undo.get();
  return nullptr;
}

void FatVolume::arm_undo(const FatNode& node) {
  FatUndo* undo = undo_of(node.mark);
  if (undo == nullptr) return;
  undo->armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  undo->entry_offset = node.entry_offset;
  std::memcpy(undo->name, node.entry, sizeof undo->name);
  undo->first_cluster = node.first_cluster;
  undo->chain = node.chain;
  undo->fat_bits = geometry_.fat_bits;
  undo->fat_offset = geometry_.fat_offset;
  undo->fat_bytes = geometry_.fat_bytes;
  undo->fat_count = geometry_.fat_count;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  undo->armed = 1;
}

void FatVolume::forget_undos() {
  for (const std::unique_ptr<FatUndo>& undo : undos_)
    if (unfinished_mark_live(undo->mark)) clear_unfinished(undo->mark);
  undos_.clear();
}

void FatVolume::disarm_undo_at(std::uint64_t entry_offset) {
  for (const std::unique_ptr<FatUndo>& undo : undos_)
    if (undo->armed && undo->entry_offset == entry_offset) undo->armed = 0;
}

}  // namespace dos
