// Directories of a FAT volume: the fixed root area or a chain of clusters,
// read whole from the image, searched and changed slot by slot.
//
// A directory ends at its first slot whose name starts with 00h, or at
// the end of its area or chain; a chain that is damaged ends where the
// damage starts, and no directory is read past 65536 slots.  Long-name
// slots are never shown: a short entry owns the run of long-name slots
// right before it whose checksum matches its name, and they are removed
// with it; every other long-name slot is left as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fat_layout.h"
#include "platform/fat_volume.h"

namespace dos {

struct FatDir {
  std::uint32_t cluster = 0;          // first cluster; 0 for the root
  std::vector<std::uint8_t> bytes;    // every slot, 32 bytes each
  std::vector<std::uint64_t> blocks;  // image offset of each cluster (the root: one)
  std::size_t block_bytes = 0;

  std::size_t slots() const { return bytes.size() / kFatEntryBytes; }
  std::uint8_t* slot(std::size_t i) { return bytes.data() + i * kFatEntryBytes; }
  const std::uint8_t* slot(std::size_t i) const { return bytes.data() + i * kFatEntryBytes; }
  std::uint64_t slot_offset(std::size_t i) const {
    const std::size_t at = i * kFatEntryBytes;
    return blocks[at / block_bytes] + at % block_bytes;
  }
};

// A short entry of a directory with the slots it owns.
struct FatFound {
  std::size_t slot = 0;
  std::size_t first_slot = 0;  // its first long-name slot; == slot without one
  FatRecord record;
};

// Which entries of pending files (fat_volume.h) a directory read shows in
// their slots: all, all but one, or none (the image as it stands).
struct PendingView {
  bool shown = true;
  const FatNode* except = nullptr;
};

// Reads the directory whose first cluster is `cluster` (0: the root).
// kErrNone or a critical read error; a damaged chain marks the volume.
int load_directory(FatVolume& volume, std::uint32_t cluster, FatDir& dir, PendingView view = {});

// Calls `visit` for every short entry in order (deleted slots, long-name
// slots, the volume label and "." / ".." left out) until it returns false.
template <class Visit>
void for_each_entry(const FatDir& dir, Visit visit);

// The short entry whose stored name, upper-cased, is `name`.
std::optional<FatFound> find_entry(const FatDir& dir, std::string_view name);
// The volume label entry of a root directory.
std::optional<FatFound> find_label(const FatDir& dir);
// True when a directory holds nothing but "." and "..".
bool directory_empty(const FatDir& dir);

// Writes slot `i` of `dir` to the image.
int store_slot(FatVolume& volume, const FatDir& dir, std::size_t i);
// Marks the slots first..last deleted, on the image too.
int free_slots(FatVolume& volume, FatDir& dir, std::size_t first, std::size_t last);
// A slot free for a new entry: a deleted one or the end.  A full
// subdirectory grows by one cleared cluster; a full root gives
// kErrNoSpace, as does a disk without a free cluster.
int take_slot(FatVolume& volume, FatDir& dir, std::size_t& slot);

// Frees the chain from `first` (0: none), as far as it is sound, and
// flushes the FAT.
int free_chain(FatVolume& volume, std::uint32_t first);

// --- template definition ---

// With `decode` false the record is left empty (for a search by name).
void visit_entries(const FatDir& dir, bool decode, bool (*visit)(const FatFound&, void*),
                   void* context);

template <class Visit>
void for_each_entry(const FatDir& dir, Visit visit) {
  visit_entries(
      dir, true,
      [](const FatFound& found, void* context) { return (*static_cast<Visit*>(context))(found); },
      &visit);
}

}  // namespace dos
