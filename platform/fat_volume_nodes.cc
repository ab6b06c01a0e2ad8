// The nodes open files of a volume share, and the pending files among them.
#include <cstring>

#include "platform/fat_volume.h"

namespace dos {

// The map holds weak references, so a node lives only as long as someone else holds it. An expired
// slot is erased here, and the caller gets null just as for an unknown offset.
std::shared_ptr<FatNode> FatVolume::find_node(std::uint64_t entry_offset) {
  auto it = nodes_.find(entry_offset);
  if (it == nodes_.end()) return nullptr;
  std::shared_ptr<FatNode> node = it->second.lock();
  if (!node) nodes_.erase(it);
  return node;
}

std::shared_ptr<FatNode> FatVolume::open_node(std::uint64_t entry_offset,
                                              const std::uint8_t* entry) {
  if (std::shared_ptr<FatNode> node = find_node(entry_offset)) return node;
  // Lookups clear only the offset they ask for, so slots of other closed files are swept out
  // whenever a new node is made.
  for (auto it = nodes_.begin(); it != nodes_.end();)
    it = it->second.expired() ? nodes_.erase(it) : std::next(it);
  auto node = std::make_shared<FatNode>();
  node->entry_offset = entry_offset;
  std::memcpy(node->entry, entry, sizeof node->entry);
  const FatRecord record = decode_entry(entry);
  node->first_cluster = record.first_cluster;
  node->size = record.size;
  // Stamped as current, so renew_node leaves the node alone until generation_ changes.
  node->generation = generation_;
  nodes_[entry_offset] = node;
  return node;
}

void FatVolume::move_node(std::uint64_t from, std::uint64_t to) {
  std::shared_ptr<FatNode> node = find_node(from);
  if (!node) return;
  // Erased before drop_node runs: if both offsets are equal, drop_node then finds nothing and the
  // moved node is not marked removed.
  nodes_.erase(from);
  drop_node(to);
  node->entry_offset = to;
  nodes_[to] = node;
}

void FatVolume::drop_node(std::uint64_t entry_offset) {
  if (std::shared_ptr<FatNode> node = find_node(entry_offset)) {
    if (node->pending) release_chain(*node);
    // Holders keep their pointer after the map forgets the node; this flag makes renew_node and
    // show_pending pass over it.
    node->removed = true;
    nodes_.erase(entry_offset);
  }
}

void FatVolume::release_chain(FatNode& node) {
  for (std::uint32_t c : node.chain) fat_.release(c);
  node.chain.clear();
  node.first_cluster = 0;
  node.size = 0;
  set_entry_data(node.entry, 0, 0);
}

void FatVolume::renew_node(FatNode& node) {
  if (node.removed || node.generation == generation_) return;
  // Set before the checks, so they run once per generation.
  node.generation = generation_;
  // A pending file keeps its own entry and chain; they must still be free
  // on the image as read now, and an older entry it replaces still there.
  bool gone = false;
  if (node.pending) {
    for (std::uint32_t c : node.chain) gone = gone || !fat_.reserved(c) || fat_.get(c) != 0;
  } else {
    node.chain_known = false;
  }
  std::uint8_t entry[kFatEntryBytes];
  // The read comes first because the later tests need its bytes. Only the 11 name bytes are
  // compared, so a changed size or first cluster is taken over below.
  if (!node.pending || node.replaces)
    gone = gone || read(node.entry_offset, entry, sizeof entry) != kErrNone ||
           std::memcmp(entry, node.entry, 11) != 0 || is_long_name_entry(entry) ||
           (entry[11] & (kAttrDirectory | kAttrVolume)) != 0;
  if (gone) {
    drop_node(node.entry_offset);
    // drop_node marks the node the map holds at this offset, so this one is marked directly too.
    node.removed = true;
    return;
  }
  // Must precede the copy: for a pending file that replaces nothing, the local entry was never
  // filled.
  if (node.pending) return;
  std::memcpy(node.entry, entry, sizeof entry);
  const FatRecord record = decode_entry(entry);
  node.first_cluster = record.first_cluster;
  node.size = record.size;
}

void FatVolume::show_pending(std::uint64_t offset, std::uint8_t* bytes, std::size_t count,
                             const FatNode* except) {
  // With offset 512, count 64 and 32-byte entries, nodes at 512 and 544 land at bytes 0 and 32.
  for (auto it = nodes_.lower_bound(offset); it != nodes_.end() && it->first < offset + count;
       ++it) {
    const std::shared_ptr<FatNode> node = it->second.lock();
    if (!node || !node->pending || node->removed || node.get() == except) continue;
    if (it->first + kFatEntryBytes <= offset + count)
      std::memcpy(bytes + (it->first - offset), node->entry, kFatEntryBytes);
  }
}

int FatVolume::write_entry(std::uint64_t offset, const std::uint8_t* entry) {
  const int error = write(offset, entry, kFatEntryBytes);
  // The shared copy follows only a successful write, and a freed entry leaves it unchanged.
  if (error == kErrNone && entry[0] != kEntryFree)
    if (std::shared_ptr<FatNode> node = find_node(offset))
      std::memcpy(node->entry, entry, sizeof node->entry);
  return error;
}

}  // namespace dos
