// A drive served by a FAT12 or FAT16 disk image, a regular file of the
// host (fat_volume.h tells how the image is watched).
//
// Names are shown and taken exactly as the image stores them: the 8.3
// short names (a path's name matches a stored name upper-cased), all five
// attributes from the entry, the volume label as the root's label entry
// (and the boot sector's copy of it), sizes, dates and free space in the
// image's own clusters.  Long-file-name slots are skipped when listing and
// removed with the entry they belong to.  The drive has no host paths and
// no host names: a copy onto a host drive takes the host drive's own name
// for the DOS name.
//
// Every change is written in the order that leaves the image consistent
// whenever the program is stopped between two writes: new data clusters
// first, then every FAT copy, then the directory entry; a removal clears
// the entry before it frees the clusters.  A new file reaches the image
// only when its writer closes it, whole (fat_commit.h).
//
// A damaged disk (fat_check.h) reads as far as its chains go and refuses
// every change with kErrDamaged.
//
// While the image is missing, unreadable or holds no valid FAT12 or FAT16
// boot sector, every call fails with kCritical + kCriticalNotReady; while
// it is write protected, every change fails with kCritical +
// kCriticalWriteProtected.
#pragma once

#include <memory>
#include <string>

#include "platform/drive.h"
#include "platform/fat_directory.h"
#include "platform/fat_volume.h"

namespace dos {

class FatImageDrive final : public Drive {
 public:
  // `image` is the host path of the image file.
  explicit FatImageDrive(std::string image);

  bool ready() override;
  DosResult<std::vector<DirEntry>> read_directory(std::string_view directory) override;
  // The entries read whole: an image's directory holds them all.
  DosResult<std::unique_ptr<DirListing>> list_directory(std::string_view directory) override;
  DosResult<std::vector<DirEntry>> read_subdirectories(std::string_view directory,
                                                       bool enter_pseudo,
                                                       DirectoryIdentity& identity) override;
  DosResult<DirEntry> stat(std::string_view path) override;
  std::string host_name(std::string_view path) override;
  // An image holds DOS names only.
  bool keeps_host_names() override { return false; }
  DosResult<std::string> rename_host(std::string_view, std::string_view) override {
    return {{}, kErrDosNamesOnly};
  }
  // fat_file.cc
  DosResult<std::unique_ptr<DriveFile>> open(std::string_view path, OpenMode mode) override;
  DosResult<std::unique_ptr<DriveFile>> create(std::string_view path, std::uint8_t attributes,
                                               CreateMode mode,
                                               std::string_view host_name = {}) override;
  DosStatus remove(std::string_view path) override;
  // fat_drive_names.cc
  DosStatus rename(std::string_view from, std::string_view to,
                   std::string_view host_name = {}) override;
  DosStatus replace(std::string_view from, std::string_view to,
                    std::string_view host_name = {}) override;
  DosStatus make_directory(std::string_view path, std::string_view host_name = {}) override;
  DosStatus remove_directory(std::string_view path) override;
  DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override;
  // fat_drive_label.cc
  DosResult<std::string> label() override;
  DosStatus set_label(std::string_view label) override;
  DiskSpace space() override;
  std::optional<std::string> host_path(std::string_view path) override;
  // See FatVolume::hold.
  void hold_paths(bool on) override;
  // fat_drive_identity.cc.  An entry's identity is the image's number and
  // the entry's first cluster (1 for the root); an empty file, which has
  // no cluster, gives the place of its directory entry instead (with the
  // top bit set, so it meets no cluster number).
  DirectoryIdentity identity(std::string_view path) override;
  // The undo (fat_volume.h, FatUndo) does nothing while the file is
  // pending, as nothing of it is on the image; once its entry is written,
  // it takes the entry out and frees its clusters, unless the entry has
  // moved or gone meanwhile.
  int mark_unfinished(std::string_view path) override;

  const std::string& image() const { return volume_->image_path(); }

  // Where a path leads: the directory holding its last name, and the entry
  // of that name when there is one.
  struct Place {
    FatDir dir;
    std::string leaf;  // "" for the root
    std::optional<FatFound> entry;
  };

 private:
  int locate(std::string_view path, Place& place);
  int locate_existing(std::string_view path, Place& place);
  // A new name in `place`: kErrAccess for the root, kErrInvalid for no
  // 8.3 name, kErrExists when it is taken.
  static int check_new_name(const Place& place);
  // Removes an entry with its long-name slots, then frees its clusters
  // from `first_cluster`.
  int remove_entry(Place& place, std::uint32_t first_cluster);
  // kErrNone when the chain from `first` belongs to its entry alone
  // (nothing else links to its start); else the volume is damaged and the
  // answer is kErrDamaged.
  int check_chain_owned(std::uint32_t first);
  // The node of a pending file at `place`'s entry, or null.
  std::shared_ptr<FatNode> pending_node(const Place& place);
  // Puts a pending file at `path` on the image before it is renamed or
  // moved, and finds the path again.
  int commit_before_move(std::string_view path, Place& place);
  // Stamp of now, as a new or changed entry takes it.
  static void now_stamp(DosDate& date, DosTime& time);
  // The identity of an entry of `dir` (fat_drive_identity.cc).
  FileIdentity identity_of(const FatDir& dir, const FatFound& found) const;

  std::shared_ptr<FatVolume> volume_;
};

}  // namespace dos
