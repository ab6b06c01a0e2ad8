#include "platform/fat_check.h"

#include <vector>

#include "platform/drive.h"
#include "platform/fat_directory.h"

namespace dos {
namespace {

// Follows the chain from `first`, claiming each cluster; false at the
// first cluster that is not the chain's own.  Each step claims a cluster
// not claimed before, so the walk ends within the cluster count.
bool claim_chain(const FatTable& fat, std::uint32_t first, std::vector<std::uint8_t>& claimed,
                 std::size_t& length) {
  length = 0;
  for (std::uint32_t c = first;;) {
    if (!fat.valid_cluster(c) || !fat.in_image(c) || claimed[c]) return false;
    claimed[c] = 1;
    ++length;
    const std::uint32_t next = fat.get(c);
    if (fat.is_end(next)) return true;
    if (next == 0 || fat.is_bad(next)) return false;
    c = next;
  }
}

// Walks every directory from the root: false at the first entry whose
// chain is not sound, or a read error in `error`.
bool directories_sound(FatVolume& volume, int& error) {
  const FatTable& fat = volume.fat();
  const std::uint32_t cluster_bytes = volume.geometry().cluster_bytes;
  std::vector<std::uint8_t> claimed(fat.cluster_count() + 2, 0);
  std::vector<std::uint32_t> to_walk = {0};
  bool sound = true;
  while (sound && !to_walk.empty()) {
    FatDir dir;
    error = load_directory(volume, to_walk.back(), dir, PendingView{false});
    to_walk.pop_back();
    if (error != kErrNone) return true;
    // Only the fields the check needs are read, not the names.
    struct Visit {
      const FatDir* dir;
      const FatTable* fat;
      std::uint32_t cluster_bytes;
      std::vector<std::uint8_t>* claimed;
      std::vector<std::uint32_t>* to_walk;
      bool sound;
    } visit{&dir, &fat, cluster_bytes, &claimed, &to_walk, true};
    visit_entries(
        dir, false,
        [](const FatFound& found, void* context) {
          auto& v = *static_cast<Visit*>(context);
          const std::uint8_t* entry = v.dir->slot(found.slot);
          const bool directory = (entry[11] & kAttrDirectory) != 0;
          const std::uint32_t first = load16(entry + 26);
          const std::uint32_t size = load32(entry + 28);
          std::size_t length = 0;
          if (first == 0) {
            v.sound = !directory && size == 0;
          } else if (!claim_chain(*v.fat, first, *v.claimed, length)) {
            v.sound = false;
          } else if (directory) {
            v.to_walk->push_back(first);
          } else {
            v.sound = length == (std::uint64_t{size} + v.cluster_bytes - 1) / v.cluster_bytes;
          }
          return v.sound;
        },
        &visit);
    sound = visit.sound;
  }
  return sound;
}

}  // namespace

int check_volume_writable(FatVolume& volume) {
  if (int error = volume.check_writable(); error != kErrNone) return error;
  if (volume.tree_checked()) return kErrNone;
  int error = kErrNone;
  if (!directories_sound(volume, error)) volume.mark_damaged();
  if (error != kErrNone) return error;
  volume.set_tree_checked();
  return volume.check_writable();
}

}  // namespace dos
