// The file allocation table of a FAT12 or FAT16 volume, held in memory.
//
// The table is the bytes of the first FAT copy as stored; entries are read
// and written in place (12-bit entries share bytes).  The byte range that
// changed since the last flush is tracked, so a write puts only those
// sectors back on every copy.  Chains are walked with a bound of the
// cluster count, so a damaged table can never make a walk go on forever.
#pragma once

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

  bool valid_cluster(std::uint32_t cluster) const {
    return cluster >= 2 && cluster < cluster_count_ + 2;
  }
  bool is_end(std::uint32_t value) const { return value >= end_mark_ - 7; }
  bool is_bad(std::uint32_t value) const { return value == end_mark_ - 8; }
  // The end-of-chain value this table writes (FFFh or FFFFh).
  std::uint32_t end_mark() const { return end_mark_; }
  std::uint32_t free_count() const { return free_; }
  std::uint32_t cluster_count() const { return cluster_count_; }

  // Up to `count` free clusters, searched from where the last search
  // ended; fewer when the disk has fewer.  They are not taken yet.
  std::vector<std::uint32_t> find_free(std::uint32_t count);

  // The clusters of the chain from `first` into `out`.  False when the
  // chain leaves the disk, meets a free or bad cluster, or does not end
  // within the cluster count; `out` then holds the clusters up to there.
  bool chain(std::uint32_t first, std::vector<std::uint32_t>& out) const;

  // True when no cluster of the table links to `cluster`: the start of a
  // chain of its own (a directory entry that points into another file's
  // chain must not free that file's clusters).
  bool is_chain_head(std::uint32_t cluster) const;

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
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> base_;
  int bits_ = 12;
  std::uint32_t cluster_count_ = 0;
  std::uint32_t end_mark_ = 0xFFF;
  std::uint32_t free_ = 0;
  std::uint32_t next_search_ = 2;
  std::size_t dirty_begin_ = 0;
  std::size_t dirty_end_ = 0;
};

}  // namespace dos
