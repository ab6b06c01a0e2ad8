#include "platform/fat_table.h"

#include <algorithm>

#include "platform/fat_layout.h"

namespace dos {

void FatTable::load(std::vector<std::uint8_t> bytes, int bits, std::uint32_t cluster_count) {
  // The reservations of files being written outlive a reading of the same
  // volume; whoever holds them checks they are still free.
  if (cluster_count != cluster_count_) {
    reserved_.assign(cluster_count + 2, 0);
    reserved_count_ = 0;
  }
  bytes_ = std::move(bytes);
  base_ = bytes_;
  bits_ = bits;
  cluster_count_ = cluster_count;
  end_mark_ = bits == 12 ? 0xFFF : 0xFFFF;
  next_search_ = 2;
  dirty_begin_ = dirty_end_ = 0;
  free_ = 0;
  links_to_.assign(cluster_count_ + 2, 0);
  for (std::uint32_t c = 2; c < cluster_count_ + 2; ++c) {
    const std::uint32_t value = get(c);
    if (value == 0) ++free_;
    count_link(value, 1);
  }
}

void FatTable::count_link(std::uint32_t value, int change) {
  if (!valid_cluster(value)) return;
  links_to_[value] = static_cast<std::uint16_t>(links_to_[value] + change);
}

void FatTable::reserve(std::uint32_t cluster) {
  if (!valid_cluster(cluster) || reserved_[cluster]) return;
  reserved_[cluster] = 1;
  ++reserved_count_;
}

void FatTable::release(std::uint32_t cluster) {
  if (!valid_cluster(cluster) || !reserved_[cluster]) return;
  reserved_[cluster] = 0;
  --reserved_count_;
}

void FatTable::clear_dirty() {
  std::copy(bytes_.begin() + static_cast<std::ptrdiff_t>(dirty_begin_),
            bytes_.begin() + static_cast<std::ptrdiff_t>(dirty_end_),
            base_.begin() + static_cast<std::ptrdiff_t>(dirty_begin_));
  dirty_begin_ = dirty_end_ = 0;
}

void FatTable::revert() {
  if (dirty_begin_ == dirty_end_) return;
  std::vector<std::uint8_t> kept = base_;
  load(std::move(kept), bits_, cluster_count_);
}

std::uint32_t FatTable::get(std::uint32_t cluster) const {
  const std::size_t at = fat_entry_offset(bits_, cluster);
  if (at + 1 >= bytes_.size()) return end_mark_;
  const std::uint32_t pair = static_cast<std::uint32_t>(bytes_[at] | (bytes_[at + 1] << 8));
  if (bits_ == 16) return pair;
  return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
}

void FatTable::set(std::uint32_t cluster, std::uint32_t value) {
  if (!valid_cluster(cluster)) return;
  const std::uint32_t old = get(cluster);
  if (old == 0 && value != 0) --free_;
  if (old != 0 && value == 0) ++free_;
  count_link(old, -1);
  count_link(value, 1);
  const std::size_t at = fat_entry_offset(bits_, cluster);
  if (bits_ == 16) {
    bytes_[at] = static_cast<std::uint8_t>(value);
    bytes_[at + 1] = static_cast<std::uint8_t>(value >> 8);
  } else {
    std::uint32_t pair = static_cast<std::uint32_t>(bytes_[at] | (bytes_[at + 1] << 8));
    if (cluster & 1)
      pair = (pair & 0x000F) | ((value & 0xFFF) << 4);
    else
      pair = (pair & 0xF000) | (value & 0xFFF);
    bytes_[at] = static_cast<std::uint8_t>(pair);
    bytes_[at + 1] = static_cast<std::uint8_t>(pair >> 8);
  }
  if (dirty_begin_ == dirty_end_) {
    dirty_begin_ = at;
    dirty_end_ = at + 2;
  } else {
    dirty_begin_ = std::min(dirty_begin_, at);
    dirty_end_ = std::max(dirty_end_, at + 2);
  }
}

void FatTable::link(const std::vector<std::uint32_t>& clusters) {
  for (std::size_t i = 0; i < clusters.size(); ++i)
    set(clusters[i], i + 1 < clusters.size() ? clusters[i + 1] : end_mark_);
}

std::vector<std::uint32_t> FatTable::find_free(std::uint32_t count) {
  std::vector<std::uint32_t> found;
  if (count == 0 || free_ == 0) return found;
  if (!valid_cluster(next_search_)) next_search_ = 2;
  std::uint32_t c = next_search_;
  for (std::uint32_t seen = 0; seen < cluster_count_ && found.size() < count; ++seen) {
    if (get(c) == 0 && !reserved_[c] && in_image(c)) found.push_back(c);
    c = c + 1 < cluster_count_ + 2 ? c + 1 : 2;
  }
  next_search_ = c;
  return found;
}

bool FatTable::chain(std::uint32_t first, std::vector<std::uint32_t>& out) const {
  out.clear();
  // Each cluster after the first has one link, from the one before, and is
  // not the first again.  The first may be linked only from its own chain
  // looping back to it; a link from elsewhere makes it part of another
  // file's chain, none of it this entry's.  The bound is only a guard.
  for (std::uint32_t c = first; out.size() <= cluster_count_;) {
    if (!valid_cluster(c) || !in_image(c)) return false;
    if (c != first && links_to_[c] != 1) return false;
    const std::uint32_t next = get(c);
    if (next == 0 || is_bad(next)) return false;
    out.push_back(c);
    if (is_end(next)) {
      if (links_to_[first] == 0) return true;
      out.clear();
      return false;
    }
    if (next == first) return false;
    c = next;
  }
  return false;
}

bool FatTable::consistent() const {
  const std::uint32_t limit = cluster_count_ + 2;
  for (std::uint32_t c = 2; c < limit; ++c) {
    const std::uint32_t next = get(c);
    if (next == 0 || is_bad(next) || is_end(next)) continue;
    if (!valid_cluster(next) || get(next) == 0 || links_to_[next] != 1) return false;
  }
  // With no cluster reached twice, every chain is a path from a head (a
  // cluster nothing points to) or a loop; clusters no head reaches loop.
  std::vector<bool> reached(limit, false);
  for (std::uint32_t c = 2; c < limit; ++c) {
    const std::uint32_t v = get(c);
    if (links_to_[c] != 0 || v == 0 || is_bad(v)) continue;
    for (std::uint32_t at = c; valid_cluster(at) && !reached[at];) {
      reached[at] = true;
      const std::uint32_t next = get(at);
      if (is_end(next)) break;
      at = next;
    }
  }
  for (std::uint32_t c = 2; c < limit; ++c) {
    const std::uint32_t v = get(c);
    if (v != 0 && !is_bad(v) && !reached[c]) return false;
  }
  return true;
}

}  // namespace dos
