// The file allocation table of a FAT12 or FAT16 volume, held in memory.
//
// The table is the bytes of the first FAT copy as stored; entries are read
// and written in place (12-bit entries share bytes).  The byte range that
// changed since the last flush is tracked, so a write puts only those
// sectors back on every copy.
//
// Beside the bytes the table counts, for each cluster, the entries that
// link to it.  A sound chain starts at a cluster nothing links to and
// every later cluster has exactly one link, from the one before: so a walk
// that meets a second link has met a loop or a chain that joins another,
// and stops there, never giving a cluster twice.
//
// Clusters may also be reserved: free in the table (and on the image) but
// taken by a file being written, whose chain is linked only when the file
// is complete; no search for free clusters gives them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dos {

class FatTable {
 public:
  // `bytes` is one FAT copy; `cluster_count` the data clusters (numbers 2
  // to cluster_count + 1).
  void load(std::vector<std::uint8_t> bytes, int bits, std::uint32_t cluster_count);

  std::uint32_t get(std::uint32_t cluster) const;
  void set(std::uint32_t cluster, std::uint32_t value);
  // Links the clusters into one chain in their order, the last given the
  // end mark.
  void link(const std::vector<std::uint32_t>& clusters);

  bool valid_cluster(std::uint32_t cluster) const {
    return cluster >= 2 && cluster < cluster_count_ + 2;
  }
  // Clusters from `first` on lie past the end of the image file (a cut
  // image): a chain that reaches one is broken there.
  void set_clusters_in_image(std::uint32_t first_past_end) { past_image_ = first_past_end; }
  bool in_image(std::uint32_t cluster) const { return cluster < past_image_; }
  bool is_end(std::uint32_t value) const { return value >= end_mark_ - 7; }
  bool is_bad(std::uint32_t value) const { return value == end_mark_ - 8; }
  // The end-of-chain value this table writes (FFFh or FFFFh).
  std::uint32_t end_mark() const { return end_mark_; }
  // Free clusters that no file being written has reserved.
  std::uint32_t free_count() const { return free_ - std::min(free_, reserved_count_); }
  std::uint32_t cluster_count() const { return cluster_count_; }

  // Up to `count` free clusters that are not reserved, searched from where
  // the last search ended; fewer when the disk has fewer.  They are not
  // taken yet.
  std::vector<std::uint32_t> find_free(std::uint32_t count);

  void reserve(std::uint32_t cluster);
  void release(std::uint32_t cluster);
  bool reserved(std::uint32_t cluster) const {
    return valid_cluster(cluster) && reserved_[cluster] != 0;
  }

  // The clusters of the chain from `first` into `out`.  False when the
  // chain leaves the disk or the image, meets a free or bad cluster, a
  // cluster linked from elsewhere too (a loop, a join) or a start that
  // something links to; `out` then holds the sound clusters before that.
  bool chain(std::uint32_t first, std::vector<std::uint32_t>& out) const;

  // True when no cluster of the table links to `cluster`: the start of a
  // chain of its own (a directory entry that points into another file's
  // chain must not free that file's clusters).
  bool is_chain_head(std::uint32_t cluster) const {
    return valid_cluster(cluster) && links_to_[cluster] == 0;
  }

  // True when no entry points outside the disk or into a free cluster, no
  // two chains share a cluster and no chain loops.
  bool consistent() const;

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  // The bytes as the image held them when loaded or last flushed.
  const std::vector<std::uint8_t>& base() const { return base_; }
  // The changed bytes as [begin, end); begin == end when none.
  std::size_t dirty_begin() const { return dirty_begin_; }
  std::size_t dirty_end() const { return dirty_end_; }
  // The changes are on the image now.
  void clear_dirty();
  // Takes back the changes not flushed.
  void revert();

 private:
  void count_link(std::uint32_t value, int change);

  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> base_;
  // Per cluster: the entries that link to it, and whether it is reserved.
  std::vector<std::uint16_t> links_to_;
  std::vector<std::uint8_t> reserved_;
  std::uint32_t reserved_count_ = 0;
  std::uint32_t past_image_ = 0xFFFFFFFFu;
  int bits_ = 12;
  std::uint32_t cluster_count_ = 0;
  std::uint32_t end_mark_ = 0xFFF;
  std::uint32_t free_ = 0;
  std::uint32_t next_search_ = 2;
  std::size_t dirty_begin_ = 0;
  std::size_t dirty_end_ = 0;
};

}  // namespace dos
