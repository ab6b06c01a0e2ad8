/*
 * Finds FAT entries and directory entries in an image file by offset arithmetic over the geometry
 * parsed from its boot sector. Reads load the whole file into a string and decode little-endian
 * fields from it; the setters encode a few bytes and hand them to put, which overwrites them in
 * place. Path-based calls go through entry_offset, which walks the directories by following
 * cluster chains in the first FAT copy. The geometry is taken once, at construction, so later
 * changes to the boot sector do not alter how offsets are computed.
 */
#include "support/fat_image_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/fat_images.h"

namespace test {
namespace {

// The pointer lives only as long as the string. Passing a temporary is fine when the value is
// loaded within the same expression, as first_cluster and size do.
const std::uint8_t* at(const std::string& bytes, std::uint64_t offset) {
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "FatImageBytes: %s\n", what.c_str());
  std::abort();
}

// The 11 bytes of the name field of an 8.3 name.
std::string name_field(const std::string& name) {
  // Starts as eleven spaces, so short parts keep their padding: "C.TXT" becomes C, seven spaces,
  // then TXT. Case is not changed, so the caller must give the name as the directory stores it.
  std::string field(11, ' ');
  const std::size_t dot = name.find('.');
  field.replace(0, std::min<std::size_t>(8, name.substr(0, dot).size()), name.substr(0, dot));
  if (dot != std::string::npos) field.replace(8, name.size() - dot - 1, name.substr(dot + 1));
  return field;
}

}  // namespace

FatImageBytes::FatImageBytes(std::string image) : path_(std::move(image)) {
  const std::string bytes = read_host_file(path_);
  std::optional<dos::FatGeometry> geometry = dos::parse_boot_sector(at(bytes, 0), bytes.size());
  if (!geometry) fail("no boot sector in " + path_);
  geometry_ = *geometry;
}

// FAT12 packs two entries into three bytes, so an entry starts at one and a half times its cluster
// number. Cluster 4 starts at byte 6 and takes the low 12 bits of the pair; cluster 5 starts at
// byte 7 and takes the high 12.
std::uint32_t FatImageBytes::fat_in(const std::string& image, std::uint32_t cluster,
                                    std::uint32_t copy) const {
  const std::uint64_t base = geometry_.fat_offset + copy * geometry_.fat_bytes;
  if (geometry_.fat_bits == 16) return dos::load16(at(image, base + cluster * 2));
  const std::uint32_t pair = dos::load16(at(image, base + cluster + cluster / 2));
  return cluster & 1 ? pair >> 4 : pair & 0xFFF;
}

std::uint32_t FatImageBytes::fat(std::uint32_t cluster, std::uint32_t copy) const {
  return fat_in(read_host_file(path_), cluster, copy);
}

void FatImageBytes::set_fat_copy(std::uint32_t copy, std::uint32_t cluster, std::uint32_t value) {
  const std::string image = read_host_file(path_);
  const std::uint64_t base = geometry_.fat_offset + copy * geometry_.fat_bytes;
  std::uint8_t two[2];
  if (geometry_.fat_bits == 16) {
    dos::store16(two, value);
    put(base + cluster * 2, std::string(reinterpret_cast<char*>(two), 2));
    return;
  }
  const std::uint64_t offset = base + cluster + cluster / 2;
  std::uint32_t pair = dos::load16(at(image, offset));
  // The pair also holds four bits of the neighbouring entry, which must survive. With pair 0x1234
  // and value 0xABC, an odd cluster gives 0xABC4 and an even one 0x1ABC.
  pair = cluster & 1 ? (pair & 0x000F) | ((value & 0xFFF) << 4) : (pair & 0xF000) | (value & 0xFFF);
  dos::store16(two, pair);
  put(offset, std::string(reinterpret_cast<char*>(two), 2));
}

void FatImageBytes::set_fat(std::uint32_t cluster, std::uint32_t value) {
  for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy)
    set_fat_copy(copy, cluster, value);
}

// Follows links while they name a data cluster, numbered from 2 to cluster_count + 1. A free or
// out-of-range link ends the list just as an end mark does, and the length limit stops a chain
// that loops, so damaged images still give a result.
std::vector<std::uint32_t> FatImageBytes::chain_from(const std::string& image,
                                                     std::uint32_t first) const {
  std::vector<std::uint32_t> clusters;
  const std::uint32_t end = geometry_.fat_bits == 16 ? 0xFFF8 : 0xFF8;
  for (std::uint32_t c = first;
       c >= 2 && c < geometry_.cluster_count + 2 && clusters.size() < geometry_.cluster_count;
       c = fat_in(image, c, 0)) {
    clusters.push_back(c);
    if (fat_in(image, c, 0) >= end) break;
  }
  return clusters;
}

std::uint64_t FatImageBytes::entry_offset(const std::string& path) const {
  const std::string image = read_host_file(path_);
  // The areas of the directory being searched: the root, then the
  // clusters of each directory on the way.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> areas = {
      {geometry_.root_offset, geometry_.root_bytes()}};
  // Skips the leading backslash, which the path must have. For "\\SUB\\C.TXT" the first pass looks
  // up SUB in the root, the second C.TXT in SUB's clusters.
  std::size_t start = 1;
  for (;;) {
    const std::size_t cut = path.find('\\', start);
    const std::string name = path.substr(start, cut - start);
    const std::string field = name_field(name);
    // Zero can mean "not found" because offset 0 is the boot sector and never a directory slot.
    std::uint64_t found = 0;
    for (const auto& [offset, length] : areas)
      for (std::uint64_t slot = offset; slot < offset + length && found == 0; slot += 32)
        if (image.compare(slot, 11, field) == 0) found = slot;
    if (found == 0) fail("no entry " + path);
    if (cut == std::string::npos) return found;
    areas.clear();
    // The first cluster is the 16-bit field at byte 26 of the entry; the file size follows at byte
    // 28.
    for (std::uint32_t c : chain_from(image, dos::load16(at(image, found + 26))))
      areas.push_back({geometry_.cluster_offset(c), geometry_.cluster_bytes});
    start = cut + 1;
  }
}

std::uint32_t FatImageBytes::first_cluster(const std::string& path) const {
  return dos::load16(at(read_host_file(path_), entry_offset(path) + 26));
}

std::uint32_t FatImageBytes::size(const std::string& path) const {
  return dos::load32(at(read_host_file(path_), entry_offset(path) + 28));
}

std::vector<std::uint32_t> FatImageBytes::chain(const std::string& path) const {
  return chain_from(read_host_file(path_), first_cluster(path));
}

// Changes the directory entry alone. The FAT keeps the old chain, which is how a test makes lost
// or cross-linked clusters.
void FatImageBytes::set_first_cluster(const std::string& path, std::uint32_t cluster) {
  std::uint8_t two[2];
  dos::store16(two, cluster);
  put(entry_offset(path) + 26, std::string(reinterpret_cast<char*>(two), 2));
}

void FatImageBytes::set_size(const std::string& path, std::uint32_t size) {
  std::uint8_t four[4];
  dos::store32(four, size);
  put(entry_offset(path) + 28, std::string(reinterpret_cast<char*>(four), 4));
}

std::string FatImageBytes::bytes() const { return read_host_file(path_); }

void FatImageBytes::put(std::uint64_t offset, const std::string& bytes) {
  // Opening for both input and output keeps the rest of the file; output alone would truncate it.
  std::fstream out(path_, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FatImageBytes::resize(std::uint64_t size) { std::filesystem::resize_file(path_, size); }

}  // namespace test
