// A FAT12 or FAT16 volume in an image file of the host.
//
// The volume keeps the geometry and the whole FAT in memory and reads
// everything else (directories, file data) from the image when asked, so
// a directory is never stale.  Before each drive call `refresh` looks at
// the image: missing or unreadable, or with no valid boot sector, it is
// not ready; changed by another program (its identity, size or time
// stamps moved, or its last change lies so close to when it was looked at
// that a second change could hide in the same clock tick), the boot sector
// and FAT are read again and compared, and a difference reloads them, so a
// FAT held here is never written over what another program wrote.
//
// An image with no write bit for anyone (even for root), or one the host
// refuses to open for writing (a read-only file system), is write
// protected.  A volume whose FAT is damaged (a chain that loops, crosses
// another or points outside the disk) is readable as far as it goes and
// refuses every change.
//
// Files open on the volume share one node per directory entry, so two
// handles of one file (a writer and the verify reader) see one size and
// one chain, and moving or removing an entry reaches its open files.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fat_layout.h"
#include "platform/fat_table.h"

namespace dos {

// What the open handles of one file share.
struct FatNode {
  std::uint64_t entry_offset = 0;  // image offset of its directory entry
  std::uint8_t entry[32] = {};     // the entry as last written or read
  std::uint32_t first_cluster = 0;
  std::uint32_t size = 0;
  std::vector<std::uint32_t> chain;  // its clusters, valid while chain_known
  bool chain_known = false;
  std::uint64_t generation = 0;  // of the volume when the fields were read
  bool removed = false;          // its entry is gone: the handles do nothing
};

class FatVolume {
 public:
  explicit FatVolume(std::string image_path);
  ~FatVolume();
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;

  const std::string& image_path() const { return path_; }
  // The image file's device and inode as one number (0 before the first
  // refresh), the device part of the identities of its entries.
  std::uint64_t image_number() const;
  // The descriptor the image is open on (-1 when it is not), for the
  // patches that undo an unfinished file (unfinished_files.h).
  int descriptor() const { return fd_; }

  // Brings the volume up to date with the image: kErrNone, or kCritical +
  // kCriticalNotReady.
  int refresh();
  // kErrNone when the volume may be changed; kCritical +
  // kCriticalWriteProtected, or kErrAccess for a damaged volume.
  int check_writable() const;
  bool damaged() const { return damaged_; }
  void mark_damaged() { damaged_ = true; }

  const FatGeometry& geometry() const { return geometry_; }
  FatTable& fat() { return fat_; }
  // Grows by one every time the FAT and geometry are read anew.
  std::uint64_t generation() const { return generation_; }
  // The image file's change time as last looked at (nanoseconds), and
  // whether it was then too recent to tell of every later change.
  std::int64_t image_changed() const;
  bool image_recent() const { return recent_; }

  // Reads `count` bytes at `offset`; bytes past the end of the image read
  // as zeros.  kErrNone or kCritical + kCriticalReadError.
  int read(std::uint64_t offset, void* buffer, std::size_t count);
  // The same, for directories: while a hold lasts, an area read once is
  // kept, and kept up to date by the volume's own writes, as the image is
  // looked at once per hold.
  int read_directory_area(std::uint64_t offset, void* buffer, std::size_t count);
  // kErrNone, kErrNoSpace (the host disk is full) or kCritical +
  // kCriticalWriteFault.
  int write(std::uint64_t offset, const void* buffer, std::size_t count);
  // Reads the FAT sectors changed in memory back from the image: kErrNone
  // when the image still holds what they were before the change; when
  // another program changed them meanwhile, the changes are dropped, the
  // FAT is read anew and the answer is kCritical + kCriticalWriteFault
  // (Retry works on the new FAT).  Called before data goes into clusters
  // just taken, so no other program's clusters are written over.
  int check_fat_unchanged();
  // Puts the changed FAT sectors on every FAT copy, first copy first,
  // after check_fat_unchanged.
  int flush_fat();
  // Forgets changes of the FAT not yet flushed (after a failed write).
  void discard_fat_changes();
  // Takes the image's time stamps after the volume's own writes as known.
  void note_written();
  // While held (one short operation: one file copy), the image is looked
  // at on the first call only and the volume's own writes are taken as
  // the only ones; after the hold the next call compares boot sector and
  // FAT with the image again.
  void hold(bool on);
  // Flushes the image to the host disk.
  int sync();
  // Writes a directory entry; the node of a file open there takes it.
  int write_entry(std::uint64_t offset, const std::uint8_t* entry);

  // The node of the file whose entry lies at `entry_offset`: the one its
  // open handles share, or a new one made from `entry`.
  std::shared_ptr<FatNode> open_node(std::uint64_t entry_offset, const std::uint8_t* entry);
  // The node of an open file at `entry_offset`, or null.
  std::shared_ptr<FatNode> find_node(std::uint64_t entry_offset);
  // An entry moved from one place to another (rename, replace).
  void move_node(std::uint64_t from, std::uint64_t to);
  // The file of that entry is gone; its handles fail from now on.
  void drop_node(std::uint64_t entry_offset);
  // Reads the node's entry again when the FAT was reloaded since.
  void renew_node(FatNode& node);

 private:
  bool load(const struct stat& st);
  bool open_image(const struct stat& st);
  void close_image();
  bool same_as_recorded(const struct stat& st) const;
  void record(const struct stat& st);

  std::string path_;
  int fd_ = -1;
  bool ready_ = false;
  bool writable_ = false;
  bool damaged_ = false;
  FatGeometry geometry_;
  FatTable fat_;
  std::vector<std::uint8_t> boot_;
  std::uint64_t generation_ = 0;
  struct stat recorded_ {};
  // The recorded change lay within one clock tick of when it was seen.
  bool recent_ = true;
  bool holding_ = false;
  bool checked_in_hold_ = false;
  bool wrote_in_hold_ = false;
  bool force_check_ = false;
  std::map<std::uint64_t, std::weak_ptr<FatNode>> nodes_;
  // Directory areas read during the hold, by image offset.
  std::map<std::uint64_t, std::vector<std::uint8_t>> held_areas_;
};

}  // namespace dos
