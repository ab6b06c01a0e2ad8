// An open file of a disk image.
//
// Reads and writes go through the file's cluster chain straight to the
// image.  A write into an existing file that needs more room takes free
// clusters, writes the data into them, then links them on every FAT copy,
// then sets the size, first cluster, time stamp and archive bit in the
// directory entry.  A file being created is pending (fat_commit.h): its
// writes reserve clusters and fill them, and nothing else reaches the
// image until the file is closed.  When the disk has too few free
// clusters a write is cut to what fits (0 bytes: error 28).  Writing past
// the end fills the gap with zeros.  Closing (or destroying) a writer of
// a pending file puts the file on the image.
#pragma once

#include <memory>

#include "platform/drive.h"
#include "platform/fat_volume.h"

namespace dos {

class FatFile final : public DriveFile {
 public:
  FatFile(std::shared_ptr<FatVolume> volume, std::shared_ptr<FatNode> node, OpenMode mode);
  ~FatFile() override;
  FatFile(const FatFile&) = delete;
  FatFile& operator=(const FatFile&) = delete;

  DosResult<std::size_t> read(void* buffer, std::size_t count) override;
  DosResult<std::size_t> write(const void* buffer, std::size_t count) override;
  DosResult<std::uint64_t> seek(std::int64_t offset, SeekFrom from) override;
  DosStatus get_date_time(DosDate& date, DosTime& time) override;
  DosStatus set_date_time(DosDate date, DosTime time) override;
  // The entry's size and stamp; the image file's own change time as the
  // change of the entry, so that another program's write into the image
  // moves it too.
  DosResult<FileStamp> stamp() override;
  DosStatus sync() override;
  // Images copy through the buffer: always error 22.
  DosResult<std::size_t> copy_to(DriveFile& target, std::size_t count) override;
  DosStatus close() override;

 private:
  // The volume brought up to date and the node with it; an error when the
  // handle is closed or its file gone.
  int begin();
  void load_chain();
  // Calls io(image offset, bytes done so far, part) for each run of
  // clusters that holds `count` bytes from `position`; kErrDamaged when
  // the chain ends first.
  template <class Io>
  int through_chain(std::uint64_t position, std::size_t count, Io io);
  int write_zeros(std::uint64_t from, std::uint64_t to);
  // Gives the chain the clusters that `end` bytes need (reserved for a
  // pending file, linked otherwise), cutting `end` to what the disk has;
  // kErrNoSpace when not one byte past `start` fits.
  int extend_chain(std::uint64_t start, std::uint64_t& end);
  // Before data goes into the clusters that hold [from, end): the FAT
  // entries concerned are as this volume last read them.
  int check_clusters(std::uint64_t from, std::uint64_t end);
  // Gives back the clusters of the chain from `kept` on.
  void undo_extension(std::size_t kept);
  // Sets the entry's first cluster, size, stamp and archive bit: on the
  // image, or for a pending file in its node.
  int update_entry(bool data_changed, DosDate date, DosTime time);

  std::shared_ptr<FatVolume> volume_;
  std::shared_ptr<FatNode> node_;
  OpenMode mode_;
  std::uint64_t position_ = 0;
  bool open_ = true;
};

}  // namespace dos
