// Identities of the entries of an image, and the marks that undo an
// unfinished file.
#include "platform/fat_drive.h"

#include "platform/unfinished_files.h"

namespace dos {

namespace {

constexpr std::uint64_t kSlotIdentity = std::uint64_t{1} << 63;

}  // namespace

FileIdentity FatImageDrive::identity_of(const FatDir& dir, const FatFound& found) const {
  const std::uint32_t cluster = found.record.first_cluster;
  // A file starting at cluster 5 gets 5; an empty one whose slot lies at offset 0x2600 gets
  // 0x8000000000002600. The number therefore changes once an empty file gains its first cluster.
  const std::uint64_t number = cluster != 0 ? cluster : kSlotIdentity | dir.slot_offset(found.slot);
  return {true, volume_->image_number(), number};
}

DirectoryIdentity FatImageDrive::identity(std::string_view path) {
  Place place;
  if (locate_existing(path, place) != kErrNone) return {};
  if (place.leaf.empty()) return {true, volume_->image_number(), 1, false};
  const FileIdentity id = identity_of(place.dir, *place.entry);
  return {id.known, id.device, id.inode, false};
}

// Gives -1 unless the path names a pending file. The undo and the node both keep the mark that is
// returned.
int FatImageDrive::mark_unfinished(std::string_view path) {
  Place place;
  if (locate_existing(path, place) != kErrNone || place.leaf.empty()) return -1;
  std::shared_ptr<FatNode> node = pending_node(place);
  if (!node) return -1;
  FatUndo* undo = volume_->new_undo();
  undo->mark = mark_unfinished_undo(undo_image_file, undo);
  node->mark = undo->mark;
  return undo->mark;
}

}  // namespace dos
