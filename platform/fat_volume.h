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
// protected.  An image cut short of its system areas (boot sector, FATs,
// root directory) is not ready.  A damaged volume (a FAT chain that loops,
// crosses another or points outside the disk, a directory entry whose
// chain is not its own, an image cut inside the data area) is readable as
// far as it goes and refuses every change with kErrDamaged; before the
// first change after the FAT is read, the drive walks every directory to
// find out (fat_check.h).
//
// Files open on the volume share one node per directory entry, so two
// handles of one file (a writer and the verify reader) see one size and
// one chain, and moving or removing an entry reaches its open files.
//
// A file being created is pending until it is complete (fat_commit.h):
// its directory slot and clusters are kept in memory only, its entry is
// shown to the program's own listings and lookups, and nothing of it is on
// the image, whose FAT still shows its clusters free.
#pragma once

#include <sys/stat.h>

#include <csignal>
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
  // Pending: the entry and the chain are not on the image yet; the chain's
  // clusters are reserved in the FAT.  `replaces` tells that the slot
  // holds an older entry on the image (a create over an existing file),
  // whose clusters from `replaced_first` go when the new one is written.
  bool pending = false;
  bool replaces = false;
  std::uint32_t replaced_first = 0;
  std::uint32_t dir_cluster = 0;  // the directory of the entry (0: the root)
  int mark = -1;                  // of unfinished_files.h, -1 when none
};

// What takes a file written into the image out of it again, should the
// program end before the file is finished (a fatal signal's handler runs
// it: see undo_image_file).  Armed once the file's entry and chain are on
// the image; disarmed when the entry moves or goes.
struct FatUndo {
  volatile std::sig_atomic_t armed = 0;
  int mark = -1;
  const int* descriptor = nullptr;  // the volume's own
  std::uint64_t entry_offset = 0;
  std::uint8_t name[11] = {};
  std::uint32_t first_cluster = 0;
  std::vector<std::uint32_t> chain;
  int fat_bits = 12;
  std::uint64_t fat_offset = 0;
  std::uint64_t fat_bytes = 0;
  std::uint32_t fat_count = 0;
};

// Carries out a FatUndo: when the image still holds the entry as written,
// marks it deleted, then frees its chain on every FAT copy, and syncs.
// Async-signal-safe: pread(2), pwrite(2) and fdatasync(2) only.
void undo_image_file(const void* record);

// A range of bytes of a FAT copy, whole sectors.
struct SectorRange {
  std::size_t begin = 0;
  std::size_t end = 0;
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

  // Brings the volume up to date with the image: kErrNone, or kCritical +
  // kCriticalNotReady.
  int refresh();
  // kErrNone when the volume may be changed as far as is known; kCritical
  // + kCriticalWriteProtected, or kErrDamaged for a damaged volume.
  // fat_check.h adds the walk of every directory.
  int check_writable() const;
  bool damaged() const { return damaged_; }
  void mark_damaged() { damaged_ = true; }
  // Whether every directory was walked since the FAT was last read.
  bool tree_checked() const { return tree_checked_ == generation_; }
  void set_tree_checked() { tree_checked_ = generation_; }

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
  // The same for the FAT entries of the clusters `low` to `high` (the
  // reserved clusters a pending file writes into), changed in memory or not.
  int check_fat_entries_unchanged(std::uint32_t low, std::uint32_t high);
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
  // Reads the node's entry again when the FAT was reloaded since; a
  // pending node checks instead that its reserved clusters are still free.
  void renew_node(FatNode& node);
  // Lets go of a pending node's chain (its reservations) and empties it.
  void release_chain(FatNode& node);
  // Writes the entries of the pending files whose slots lie in the area
  // of the image [offset, offset + count) over `bytes`, that area's bytes
  // as read, leaving out `except`.
  void show_pending(std::uint64_t offset, std::uint8_t* bytes, std::size_t count,
                    const FatNode* except = nullptr);
  // Directory areas read in the hold are read again from the image.
  void forget_held_areas() { held_areas_.clear(); }

  // The undo of a file being written, for its mark of unfinished_files.h:
  // new_undo gives a record that stays while the mark is live; arm_undo
  // fills it from a node just written to the image and arms it;
  // disarm_undo_at disarms whatever record holds the entry at an offset.
  FatUndo* new_undo();
  FatUndo* undo_of(int mark);
  void arm_undo(const FatNode& node);
  void disarm_undo_at(std::uint64_t entry_offset);
  // Clears the marks of every record (the volume is going: nothing may
  // read its records any more).
  void forget_undos();

 private:
  bool load(const struct stat& st);
  // check_fat_unchanged for the sectors of `range`.
  int check_fat_range(SectorRange range);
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
  std::uint64_t tree_checked_ = 0;  // generation of the last walk
  std::map<std::uint64_t, std::weak_ptr<FatNode>> nodes_;
  std::vector<std::unique_ptr<FatUndo>> undos_;
  // Directory areas read during the hold, by image offset.
  std::map<std::uint64_t, std::vector<std::uint8_t>> held_areas_;
};

}  // namespace dos
