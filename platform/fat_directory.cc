/*
 * Loads a FAT directory into memory as a row of entry slots, then searches, edits and extends it
 * there. `load_directory` records the disk offset of each block beside the bytes, so `store_slot`
 * can write one changed slot back to its place. Name lookups go through `visit_entries`, which
 * passes over free slots, labels, dot entries and long-name parts. Edits change the loaded bytes
 * first and are then stored slot by slot, while growing a directory or freeing a chain changes the
 * FAT and flushes it.
 */
#include "platform/fat_directory.h"

#include <cstring>

#include "platform/dos_case.h"
#include "platform/dos_names.h"
#include "platform/drive.h"

namespace dos {
namespace {

// Limits both how much of a subdirectory is loaded and how far `take_slot` may extend it.
constexpr std::size_t kMaxSlots = 65536;

bool is_dot_entry(const std::uint8_t* entry) {
  return entry[0] == '.' && (entry[1] == ' ' || (entry[1] == '.' && entry[2] == ' '));
}

}  // namespace

namespace {

int read_area(FatVolume& volume, std::uint64_t offset, std::uint8_t* bytes, std::size_t count,
              PendingView view) {
  if (int error = volume.read_directory_area(offset, bytes, count); error != kErrNone) return error;
  // The overlay has to follow the read, which would otherwise overwrite it.
  if (view.shown) volume.show_pending(offset, bytes, count, view.except);
  return kErrNone;
}

}  // namespace

// Cluster 0 stands for the root area, which is read as a single block. For others the chain is
// followed; an unsound one marks the volume damaged, but the clusters it yielded are still loaded.
int load_directory(FatVolume& volume, std::uint32_t cluster, FatDir& dir, PendingView view) {
  const FatGeometry& g = volume.geometry();
  dir = FatDir{};
  dir.cluster = cluster;
  if (cluster == 0) {
    dir.block_bytes = static_cast<std::size_t>(g.root_bytes());
    dir.blocks.push_back(g.root_offset);
    dir.bytes.resize(dir.block_bytes);
    return read_area(volume, g.root_offset, dir.bytes.data(), dir.bytes.size(), view);
  }
  std::vector<std::uint32_t> clusters;
  if (!volume.fat().chain(cluster, clusters)) volume.mark_damaged();
  // With 2048-byte clusters and 32-byte entries this is 1024 clusters; a longer chain is cut
  // there.
  const std::size_t most = kMaxSlots * kFatEntryBytes / g.cluster_bytes;
  if (clusters.size() > most) clusters.resize(most);
  dir.block_bytes = g.cluster_bytes;
  dir.bytes.resize(clusters.size() * g.cluster_bytes);
  // Clusters that follow each other on the disk are read in one go.
  for (std::size_t i = 0; i < clusters.size();) {
    // Clusters 5, 6, 7 and 12 make a run of three and a run of one, yet each cluster still gets
    // its own entry in `blocks`.
    std::size_t run = 1;
    while (i + run < clusters.size() && clusters[i + run] == clusters[i] + run) ++run;
    const int error =
        read_area(volume, g.cluster_offset(clusters[i]), dir.bytes.data() + i * g.cluster_bytes,
                  run * g.cluster_bytes, view);
    if (error != kErrNone) return error;
    for (std::size_t k = 0; k < run; ++k) dir.blocks.push_back(g.cluster_offset(clusters[i + k]));
    i += run;
  }
  return kErrNone;
}

// Ties each short entry to the long-name parts before it. With parts in slots 4 and 5 and their
// short entry in slot 6, the visitor gets `first_slot` 4 and `slot` 6, the range that has to be
// freed to remove the whole name. A visitor returning false ends the walk.
void visit_entries(const FatDir& dir, bool decode, bool (*visit)(const FatFound&, void*),
                   void* context) {
  bool in_run = false;
  std::size_t run_start = 0;
  std::uint8_t run_sum = 0;
  for (std::size_t i = 0; i < dir.slots(); ++i) {
    const std::uint8_t* entry = dir.slot(i);
    if (entry[0] == kEntryEnd) return;
    if (entry[0] == kEntryFree) {
      in_run = false;
      continue;
    }
    if (is_long_name_entry(entry)) {
      // The 0x40 flag marks the part stored first, so it starts a new run, as does a changed
      // checksum. This keeps the remains of one name from joining the next.
      if (!in_run || (entry[0] & 0x40) != 0 || entry[13] != run_sum) {
        in_run = true;
        run_start = i;
        run_sum = entry[13];
      }
      continue;
    }
    // A short entry rewritten without its long name no longer matches the checksum; the parts are
    // then not counted as its own.
    const bool owned = in_run && long_name_checksum(entry) == run_sum;
    // Ended before labels and dot entries are skipped, so parts ahead of those cannot attach to a
    // later file.
    in_run = false;
    if ((entry[11] & kAttrVolume) != 0 || is_dot_entry(entry)) continue;
    FatFound found;
    found.slot = i;
    found.first_slot = owned ? run_start : i;
    if (decode) found.record = decode_entry(entry);
    if (!visit(found, context)) return;
  }
}

namespace {

struct NameSearch {
  const FatDir* dir;
  std::string_view name;
  std::uint8_t field[11];  // the name as stored, for a valid 8.3 name
  bool by_field;
  std::optional<FatFound> result;
};

bool field_matches(const std::uint8_t* stored, const std::uint8_t* wanted) {
  for (int i = 0; i < 11; ++i)
    if (to_upper(static_cast<char>(stored[i])) != static_cast<char>(wanted[i])) return false;
  return true;
}

bool visit_search(const FatFound& found, void* context) {
  auto& search = *static_cast<NameSearch*>(context);
  const std::uint8_t* entry = search.dir->slot(found.slot);
  // A valid 8.3 name is compared in its stored form. Any other is compared with the upper-cased
  // stored name, so it matches only if given in upper case.
  const bool match = search.by_field ? field_matches(entry, search.field)
                                     : to_upper(stored_name(entry)) == search.name;
  if (!match) return true;
  search.result = found;
  search.result->record = decode_entry(entry);
  return false;
}

}  // namespace

std::optional<FatFound> find_entry(const FatDir& dir, std::string_view name) {
  NameSearch search{&dir, name, {}, is_valid_dos_name(name), std::nullopt};
  if (search.by_field) encode_name(name, search.field);
  visit_entries(dir, false, visit_search, &search);
  return search.result;
}

std::optional<FatFound> find_label(const FatDir& dir) {
  for (std::size_t i = 0; i < dir.slots(); ++i) {
    const std::uint8_t* entry = dir.slot(i);
    if (entry[0] == kEntryEnd) break;
    // Long-name parts carry the volume bit too, so they must be ruled out before it is tested.
    if (entry[0] == kEntryFree || is_long_name_entry(entry)) continue;
    if ((entry[11] & kAttrVolume) != 0) return FatFound{i, i, decode_entry(entry)};
  }
  return std::nullopt;
}

bool directory_empty(const FatDir& dir) {
  bool empty = true;
  // The assignment both records the find and yields the false that stops the walk.
  for_each_entry(dir, [&](const FatFound&) { return empty = false; });
  return empty;
}

int store_slot(FatVolume& volume, const FatDir& dir, std::size_t i) {
  return volume.write_entry(dir.slot_offset(i), dir.slot(i));
}

// `last` is included. An error stops the loop, leaving the slots before it already freed.
int free_slots(FatVolume& volume, FatDir& dir, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) {
    dir.slot(i)[0] = kEntryFree;
    if (int error = store_slot(volume, dir, i); error != kErrNone) return error;
  }
  return kErrNone;
}

// Prefers a freed slot or the end mark, whichever comes first, and adds a cluster only when there
// is neither. The slot is only chosen: the caller fills and stores it.
int take_slot(FatVolume& volume, FatDir& dir, std::size_t& slot) {
  for (std::size_t i = 0; i < dir.slots(); ++i) {
    const std::uint8_t first = dir.slot(i)[0];
    if (first == kEntryFree) {
      slot = i;
      return kErrNone;
    }
    if (first != kEntryEnd) continue;
    // The slot after keeps marking the end once this one is used.
    if (i + 1 < dir.slots() && dir.slot(i + 1)[0] != kEntryEnd) {
      // Stored before the caller overwrites the old end mark; otherwise stale bytes behind it
      // would be read as entries.
      std::memset(dir.slot(i + 1), 0, kFatEntryBytes);
      if (int error = store_slot(volume, dir, i + 1); error != kErrNone) return error;
    }
    slot = i;
    return kErrNone;
  }
  // The root area has a fixed size and cannot grow.
  if (dir.cluster == 0 || dir.slots() >= kMaxSlots) return kErrNoSpace;
  FatTable& fat = volume.fat();
  const std::vector<std::uint32_t> found = fat.find_free(1);
  if (found.empty()) return kErrNoSpace;
  const FatGeometry& g = volume.geometry();
  const std::uint32_t added = found[0];
  std::vector<std::uint32_t> clusters;
  (void)fat.chain(dir.cluster, clusters);
  if (clusters.empty()) return kErrDamaged;
  fat.set(added, fat.end_mark());
  fat.set(clusters.back(), added);
  // The cleared cluster goes in before the FAT links it.
  std::vector<std::uint8_t> zeros(g.cluster_bytes, 0);
  int error = volume.check_fat_unchanged();
  if (error == kErrNone) error = volume.write(g.cluster_offset(added), zeros.data(), zeros.size());
  if (error == kErrNone) error = volume.flush_fat();
  if (error != kErrNone) {
    volume.discard_fat_changes();
    return error;
  }
  // The old slot count is the index of the first slot in the added cluster. The loaded copy grows
  // to match, so the caller can use it at once.
  slot = dir.slots();
  dir.bytes.resize(dir.bytes.size() + g.cluster_bytes, 0);
  dir.blocks.push_back(g.cluster_offset(added));
  return kErrNone;
}

// The chain is collected before any cluster is zeroed, since zeroing one loses the link to the
// next. A first cluster of 0 means there is no data to free.
int free_chain(FatVolume& volume, std::uint32_t first) {
  if (first == 0) return kErrNone;
  FatTable& fat = volume.fat();
  std::vector<std::uint32_t> clusters;
  (void)fat.chain(first, clusters);
  for (std::uint32_t c : clusters) fat.set(c, 0);
  return volume.flush_fat();
}

}  // namespace dos
