/*
 * Turns a byte position in an open file into clusters of the node's chain, and those into image
 * offsets for the volume to read or write. Apart from sync, copy_to and close, an operation starts
 * with begin, so that it works on a refreshed volume and node. A write first sizes the chain, then
 * checks the FAT, moves the data, flushes the FAT and changes the directory entry last. Several
 * handles can hold the same node, while position, mode and the open flag belong to one handle.
 */
#include "platform/fat_file.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/dos_time.h"
#include "platform/fat_check.h"
#include "platform/fat_commit.h"

namespace dos {
namespace {

// The directory entry keeps the size in 32 bits, so a write is cut at this end.
constexpr std::uint64_t kMaxFileSize = 0xFFFFFFFFu;

DosStamp now() { return host_to_dos_time(std::time(nullptr)); }

}  // namespace

FatFile::FatFile(std::shared_ptr<FatVolume> volume, std::shared_ptr<FatNode> node, OpenMode mode)
    : volume_(std::move(volume)), node_(std::move(node)), mode_(mode) {}

// A handle still open is closed here and the result is dropped, since a destructor cannot report
// it. A caller that must know whether a pending file reached the image calls close itself.
FatFile::~FatFile() {
  if (open_) (void)close();
}

int FatFile::begin() {
  if (!open_) return kErrBadHandle;
  if (int error = volume_->refresh(); error != kErrNone) return error;
  volume_->renew_node(*node_);
  return node_->removed ? kErrAccess : kErrNone;
}

// A first cluster of 0 means a file without data and gives an empty chain. A broken chain marks
// the volume damaged yet counts as known, so read can still serve what the chain holds while write
// refuses.
void FatFile::load_chain() {
  FatNode& node = *node_;
  if (node.chain_known) return;
  node.chain.clear();
  if (node.first_cluster != 0 && !volume_->fat().chain(node.first_cluster, node.chain))
    volume_->mark_damaged();
  node.chain_known = true;
}

template <class Io>
int FatFile::through_chain(std::uint64_t position, std::size_t count, Io io) {
  const FatGeometry& g = volume_->geometry();
  const std::vector<std::uint32_t>& chain = node_->chain;
  std::size_t done = 0;
  while (done < count) {
    const std::size_t index = static_cast<std::size_t>(position / g.cluster_bytes);
    const std::size_t offset = static_cast<std::size_t>(position % g.cluster_bytes);
    if (index >= chain.size()) return kErrDamaged;  // the chain ends before the file
    // Clusters that follow each other on the disk go in one call.
    std::size_t run = 1;
    while (index + run < chain.size() && chain[index + run] == chain[index] + run) ++run;
    // The offset counts against the first cluster of the run only. With 2048-byte clusters, chain
    // 7, 8, 9, 20 and 4000 bytes from position 3000, index is 1 and offset 952: clusters 8 and 9
    // give 3144 bytes in one call, and cluster 20 gives the other 856.
    const std::size_t part = std::min(count - done, run * g.cluster_bytes - offset);
    if (int error = io(g.cluster_offset(chain[index]) + offset, done, part); error != kErrNone)
      return error;
    done += part;
    position += part;
  }
  return kErrNone;
}

DosResult<std::size_t> FatFile::read(void* buffer, std::size_t count) {
  if (int error = begin(); error != kErrNone) return {0, error};
  if (mode_ == OpenMode::kWrite) return {0, kErrAccess};
  // Reading at or past the end succeeds with 0 bytes; the test also keeps the subtraction below
  // from wrapping.
  if (position_ >= node_->size) return {0};
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, node_->size - position_));
  load_chain();
  // A chain shorter than the file gives what it holds, then an error.
  const std::uint64_t held = std::uint64_t{node_->chain.size()} * volume_->geometry().cluster_bytes;
  // With a size of 5000 but only two clusters of 2048 bytes, held is 4096: a read at 3000 gives
  // 1096 bytes, and the next one, at 4096, ends here.
  if (position_ >= held) return {0, kErrDamaged};
  const std::size_t part =
      static_cast<std::size_t>(std::min<std::uint64_t>(wanted, held - position_));
  auto* out = static_cast<std::uint8_t*>(buffer);
  const int error =
      through_chain(position_, part, [&](std::uint64_t at, std::size_t done, std::size_t n) {
        return volume_->read(at, out + done, n);
      });
  // The position moves only when the whole part was read, so after an error the same read can be
  // tried again.
  if (error != kErrNone) return {0, error};
  position_ += part;
  return {part};
}

// One buffer of at most 64 KB serves the whole gap: 150000 bytes go out as 65536, 65536 and 18928.
// The chain must already reach `to`, or through_chain reports damage.
int FatFile::write_zeros(std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint8_t> zeros(
      static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 65536)), 0);
  while (from < to) {
    const std::size_t part =
        static_cast<std::size_t>(std::min<std::uint64_t>(to - from, zeros.size()));
    const int error = through_chain(from, part, [&](std::uint64_t at, std::size_t, std::size_t n) {
      return volume_->write(at, zeros.data(), n);
    });
    if (error != kErrNone) return error;
    from += part;
  }
  return kErrNone;
}

int FatFile::update_entry(bool data_changed, DosDate date, DosTime time) {
  FatNode& node = *node_;
  std::uint8_t entry[kFatEntryBytes];
  // The changes are made in a copy, so a failed image write does not leave them half applied in
  // the node's entry by this method.
  std::memcpy(entry, node.entry, sizeof entry);
  if (data_changed) {
    set_entry_data(entry, node.first_cluster, node.size);
    entry[11] |= kAttrArchive;
  }
  set_entry_stamp(entry, date, time);
  if (node.pending) {
    std::memcpy(node.entry, entry, sizeof entry);
    return kErrNone;
  }
  const int error = volume_->write_entry(node.entry_offset, entry);
  volume_->note_written();
  return error;
}

int FatFile::extend_chain(std::uint64_t start, std::uint64_t& end) {
  FatNode& node = *node_;
  FatTable& fat = volume_->fat();
  const std::uint32_t cluster_bytes = volume_->geometry().cluster_bytes;
  const std::size_t had = node.chain.size();
  // Rounds up to whole clusters: an end of 5000 with 2048-byte clusters needs 3.
  std::size_t need = static_cast<std::size_t>((end + cluster_bytes - 1) / cluster_bytes);
  if (need <= had) return kErrNone;
  std::vector<std::uint32_t> fresh = fat.find_free(static_cast<std::uint32_t>(need - had));
  if (fresh.size() < need - had) {
    // A full disk takes what fits.
    end = std::min<std::uint64_t>(end, std::uint64_t{had + fresh.size()} * cluster_bytes);
    // With one 2048-byte cluster held and one free, an end of 5000 falls to 4096, and a write that
    // starts at 4096 has no byte that fits. Nothing has been reserved or linked up to here.
    if (end <= start) return kErrNoSpace;
    need = static_cast<std::size_t>((end + cluster_bytes - 1) / cluster_bytes);
    fresh.resize(need - had);
  }
  if (node.pending) {
    for (std::uint32_t c : fresh) fat.reserve(c);
  } else {
    fat.link(fresh);
    // An empty file has no last cluster to hang the new ones on; write records their first one in
    // the directory entry instead.
    if (had > 0) fat.set(node.chain.back(), fresh.front());
  }
  node.chain.insert(node.chain.end(), fresh.begin(), fresh.end());
  return kErrNone;
}

int FatFile::check_clusters(std::uint64_t from, std::uint64_t end) {
  // A file already on the image has its new clusters among the FAT's
  // changes; a pending one checks every cluster it writes into, since
  // the image's FAT shows them all free.
  if (!node_->pending) return volume_->check_fat_unchanged();
  const std::uint32_t cluster_bytes = volume_->geometry().cluster_bytes;
  const std::vector<std::uint32_t>& chain = node_->chain;
  // The range is half open, hence end - 1: bytes 3000 to 5000 with 2048-byte clusters give first 1
  // and last 3, the second and third cluster. An `end` of 0 would wrap, but write passes at least
  // 1.
  const std::size_t first = static_cast<std::size_t>(from / cluster_bytes);
  const std::size_t last =
      std::min(chain.size(), static_cast<std::size_t>((end - 1) / cluster_bytes) + 1);
  if (first >= last) return kErrNone;
  // Chain order need not be disk order, so the lowest and highest number bound the range to check,
  // whatever lies between them included.
  const auto [low, high] = std::minmax_element(chain.begin() + static_cast<std::ptrdiff_t>(first),
                                               chain.begin() + static_cast<std::ptrdiff_t>(last));
  return volume_->check_fat_entries_unchanged(*low, *high);
}

// `kept` is the chain length from before extend_chain. Only clusters are given back: bytes already
// written over old ones stay changed.
void FatFile::undo_extension(std::size_t kept) {
  FatNode& node = *node_;
  if (node.pending) {
    for (std::size_t i = kept; i < node.chain.size(); ++i) volume_->fat().release(node.chain[i]);
  } else {
    // Nothing links the new clusters on the image yet: they stay free.
    volume_->discard_fat_changes();
  }
  node.chain.resize(kept);
}

DosResult<std::size_t> FatFile::write(const void* buffer, std::size_t count) {
  if (int error = begin(); error != kErrNone) return {0, error};
  if (mode_ == OpenMode::kRead) return {0, kErrAccess};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {0, error};
  if (count == 0) return {0};
  FatNode& node = *node_;
  const std::uint64_t start = position_;
  if (start >= kMaxFileSize) return {0, kErrNoSpace};
  // A write of 10 bytes at 4294967290 is cut to 5, and the caller learns this from the count
  // returned.
  std::uint64_t end = std::min<std::uint64_t>(start + count, kMaxFileSize);
  load_chain();
  // Tested after load_chain, because that call may be the one that finds the damage.
  if (volume_->damaged()) return {0, kErrDamaged};
  const std::size_t had = node.chain.size();
  if (int error = extend_chain(start, end); error != kErrNone) return {0, error};
  const std::size_t part = static_cast<std::size_t>(end - start);
  // After a seek past the end the zeros start at the old size, so the check must start there and
  // not at `start`.
  int error = check_clusters(std::min<std::uint64_t>(start, node.size), end);
  if (error == kErrNone && start > node.size) error = write_zeros(node.size, start);
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  if (error == kErrNone)
    error = through_chain(start, part, [&](std::uint64_t at, std::size_t done, std::size_t n) {
      return volume_->write(at, in + done, n);
    });
  // A pending file has only reserved its clusters, so there is no link of its own to flush yet.
  if (error == kErrNone && !node.pending) error = volume_->flush_fat();
  if (error != kErrNone) {
    undo_extension(had);
    return {0, error};
  }
  // First cluster and size must be in the node before update_entry, which copies them from there.
  // Overwriting bytes inside the file keeps the larger old size.
  node.first_cluster = node.chain.empty() ? 0 : node.chain.front();
  node.size = static_cast<std::uint32_t>(std::max<std::uint64_t>(node.size, end));
  const DosStamp stamp = now();
  if (error = update_entry(true, stamp.date, stamp.time); error != kErrNone) return {0, error};
  position_ = end;
  return {part};
}

// A target past the end is accepted and changes only the position; the file grows when a later
// write fills the gap.
DosResult<std::uint64_t> FatFile::seek(std::int64_t offset, SeekFrom from) {
  if (int error = begin(); error != kErrNone) return {0, error};
  std::int64_t base = 0;
  if (from == SeekFrom::kCurrent) base = static_cast<std::int64_t>(position_);
  if (from == SeekFrom::kEnd) base = static_cast<std::int64_t>(node_->size);
  const std::int64_t target = base + offset;
  if (target < 0) return {0, kErrInvalid};
  position_ = static_cast<std::uint64_t>(target);
  return {position_};
}

DosStatus FatFile::get_date_time(DosDate& date, DosTime& time) {
  if (int error = begin(); error != kErrNone) return {error};
  const FatRecord record = decode_entry(node_->entry);
  date = record.date;
  time = record.time;
  return {};
}

DosResult<FileStamp> FatFile::stamp() {
  if (int error = begin(); error != kErrNone) return {{}, error};
  const FatRecord record = decode_entry(node_->entry);
  FileStamp stamp;
  stamp.size = node_->size;
  // The date sits above the 16 bits of the time, so a later stamp is a larger number: date 5A21h
  // and time 6000h give 5A216000h.
  stamp.modified = (std::int64_t{record.date} << 16) | record.time;
  stamp.changed = volume_->image_changed();
  stamp.settled = !volume_->image_recent();
  return {stamp};
}

DosStatus FatFile::set_date_time(DosDate date, DosTime time) {
  if (int error = begin(); error != kErrNone) return {error};
  if (!dos_to_host_time(date, time)) return {kErrInvalid};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  return {update_entry(false, date, time)};
}

DosStatus FatFile::sync() {
  if (!open_) return {kErrBadHandle};
  return {volume_->sync()};
}

DosResult<std::size_t> FatFile::copy_to(DriveFile& target, std::size_t count) {
  (void)target, (void)count;
  return {0, kErrInvalid};
}

DosStatus FatFile::close() {
  if (!open_) return {kErrBadHandle};
  // Cleared before anything can fail, so a second close gives kErrBadHandle and the destructor
  // does not try the commit again.
  open_ = false;
  int error = kErrNone;
  // Any writing handle commits when it closes, even while others still hold the node.
  if (mode_ != OpenMode::kRead && node_->pending && !node_->removed) {
    error = volume_->refresh();
    if (error == kErrNone) {
      volume_->renew_node(*node_);
      error = node_->removed ? kErrAccess : commit_pending(*volume_, *node_);
    }
  }
  // A pending file whose last handle goes was never put on the image: it
  // is given up, its clusters free again.
  if (node_->pending && !node_->removed && node_.use_count() == 1)
    volume_->drop_node(node_->entry_offset);
  return {error};
}

}  // namespace dos
