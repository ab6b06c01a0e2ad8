// The on-disk shapes of a FAT12 or FAT16 volume: the boot sector's BIOS
// parameter block and the 32-byte directory entry.
//
// Everything here is a pure function of bytes, so it can be fuzzed and
// tested without an image.  A boot sector is taken only when every value
// is possible (sector size 512 to 4096, a power-of-two cluster of at most
// 64 KB, one to four FATs big enough for every cluster, a root directory,
// a data area inside the volume, and a cluster count of FAT12 or FAT16);
// anything else is no volume.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace dos {

inline constexpr std::size_t kFatEntryBytes = 32;
inline constexpr std::size_t kFatBootBytes = 512;  // what parse_boot_sector reads

// Where the parts of the volume lie, in bytes from the start of the image.
struct FatGeometry {
  std::uint32_t bytes_per_sector = 0;
  std::uint32_t cluster_bytes = 0;
  std::uint32_t fat_count = 0;
  std::uint64_t fat_offset = 0;      // the first FAT copy
  std::uint64_t fat_bytes = 0;       // one copy
  std::uint64_t fat_used_bytes = 0;  // its part that holds entries, whole sectors
  std::uint64_t root_offset = 0;
  std::uint32_t root_entries = 0;
  std::uint64_t data_offset = 0;    // cluster 2
  std::uint32_t cluster_count = 0;  // data clusters: numbers 2 .. cluster_count + 1
  std::uint64_t volume_bytes = 0;   // total sectors times sector size
  int fat_bits = 0;                 // 12 or 16
  std::uint8_t media = 0;
  // The extended boot signature (29h) is there: the boot sector keeps a
  // copy of the volume label at offset 43.
  bool extended = false;

  std::uint64_t cluster_offset(std::uint32_t cluster) const {
    return data_offset + std::uint64_t{cluster - 2} * cluster_bytes;
  }
  std::uint64_t root_bytes() const { return std::uint64_t{root_entries} * kFatEntryBytes; }
};

// The geometry of a boot sector of `size` bytes (at least kFatBootBytes),
// or nullopt when it describes no FAT12 or FAT16 volume.
std::optional<FatGeometry> parse_boot_sector(const std::uint8_t* sector, std::size_t size);

// Where the entry of `cluster` starts in a FAT of `bits` (12 or 16): two
// bytes for FAT16, one and a half for FAT12 (an odd cluster's entry takes
// the high nibble of its first byte).
constexpr std::size_t fat_entry_offset(int bits, std::uint32_t cluster) {
  return bits == 16 ? std::size_t{cluster} * 2 : std::size_t{cluster} + cluster / 2;
}

inline constexpr std::size_t kBootLabelOffset = 43;

// Attribute value of a long-file-name entry.
inline constexpr std::uint8_t kAttrLongName = 0x0F;
inline constexpr std::uint8_t kEntryFree = 0xE5;  // first name byte of a deleted entry
inline constexpr std::uint8_t kEntryEnd = 0x00;   // first name byte past the last entry

inline std::uint16_t load16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t load32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
inline void store16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void store32(std::uint8_t* p, std::uint32_t v) {
  store16(p, v);
  store16(p + 2, v >> 16);
}

// One 32-byte short entry, decoded.
struct FatRecord {
  std::string name;  // "NAME.EXT" as stored, blanks of the padding dropped
  std::uint8_t attributes = 0;
  std::uint32_t first_cluster = 0;
  std::uint32_t size = 0;
  DosDate date = 0;
  DosTime time = 0;
};

// True for an entry that is part of a long file name.
inline bool is_long_name_entry(const std::uint8_t* entry) {
  return (entry[11] & 0x3F) == kAttrLongName;
}

// The stored 8.3 name of an entry as text: "README.TXT", "." or "..";
// a first byte of 05h stands for E5h.
std::string stored_name(const std::uint8_t* entry);
FatRecord decode_entry(const std::uint8_t* entry);

// The 11 bytes of the name field for a valid 8.3 name (no check here).
void encode_name(std::string_view name, std::uint8_t out[11]);
// The label text padded with blanks to the 11 bytes of a name field.
void encode_label(std::string_view label, std::uint8_t out[11]);
// A fresh short entry: name, attributes, first cluster, size, and the
// stamp as modification, creation and access date.
void encode_entry(std::uint8_t entry[32], std::string_view name, std::uint8_t attributes,
                  std::uint32_t first_cluster, std::uint32_t size, DosDate date, DosTime time);
// Sets the fields a write changes.
void set_entry_data(std::uint8_t entry[32], std::uint32_t first_cluster, std::uint32_t size);
void set_entry_stamp(std::uint8_t entry[32], DosDate date, DosTime time);

// The checksum of a short name that its long-name entries carry.
std::uint8_t long_name_checksum(const std::uint8_t* entry);

}  // namespace dos
