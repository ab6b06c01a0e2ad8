// The bytes of a FAT12 or FAT16 disk image, read and changed in place, so
// that a test can damage an image exactly where it means to: a FAT entry
// of every copy or of one, an entry's first cluster or size, any bytes, the
// length of the image file.  Every call reads the file anew and writes its
// change straight back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fat_layout.h"

namespace test {

class FatImageBytes {
 public:
  // The image must hold a valid boot sector when this is made.
  explicit FatImageBytes(std::string image);

  const dos::FatGeometry& geometry() const { return geometry_; }

  // The FAT entry of `cluster` in copy `copy`.
  std::uint32_t fat(std::uint32_t cluster, std::uint32_t copy = 0) const;
  // Sets the entry in every FAT copy, or in copy `copy` alone.
  void set_fat(std::uint32_t cluster, std::uint32_t value);
  void set_fat_copy(std::uint32_t copy, std::uint32_t cluster, std::uint32_t value);

  // Where the 32-byte entry of `path` ("\\SUB\\C.TXT") lies in the image,
  // found through the directories' own chains; aborts when there is none.
  std::uint64_t entry_offset(const std::string& path) const;
  std::uint32_t first_cluster(const std::string& path) const;
  std::uint32_t size(const std::string& path) const;
  // The clusters of the chain of `path`, as the first FAT copy links them
  // (at most the cluster count).
  std::vector<std::uint32_t> chain(const std::string& path) const;
  void set_first_cluster(const std::string& path, std::uint32_t cluster);
  void set_size(const std::string& path, std::uint32_t size);

  std::string bytes() const;
  void put(std::uint64_t offset, const std::string& bytes);
  // Cuts (or lengthens with zeros) the image file to `size` bytes.
  void resize(std::uint64_t size);

 private:
  std::uint32_t fat_in(const std::string& image, std::uint32_t cluster, std::uint32_t copy) const;
  std::vector<std::uint32_t> chain_from(const std::string& image, std::uint32_t first) const;

  std::string path_;
  dos::FatGeometry geometry_;
};

}  // namespace test
