/*
 * Converts between raw boot sector or directory entry bytes and the values the rest of the program
 * works with. parse_boot_sector checks the fields and derives from them where the FATs, the root
 * directory and the clusters lie. encode_entry builds a whole entry out of the name, stamp and
 * data setters, and the latter two also serve alone to update an entry. No state is kept, and only
 * parse_boot_sector is told a buffer size: the entry functions rely on the caller for 32 bytes.
 */
#include "platform/fat_layout.h"

#include <cstring>

namespace dos {
namespace {

// The cluster count alone decides the FAT width: up to 4084 clusters mean 12 bits, from 4085 to
// 65524 mean 16.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

// v & (v - 1) clears the lowest set bit, so a power of two leaves 0: 512 & 511 is 0, but 768 & 767
// is 512. Zero would pass that test and is excluded first.
bool power_of_two(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

std::optional<FatGeometry> parse_boot_sector(const std::uint8_t* sector, std::size_t size) {
  if (size < kFatBootBytes) return std::nullopt;
  const std::uint32_t bytes_per_sector = load16(sector + 11);
  const std::uint32_t sectors_per_cluster = sector[13];
  const std::uint32_t reserved = load16(sector + 14);
  const std::uint32_t fats = sector[16];
  const std::uint32_t root_entries = load16(sector + 17);
  std::uint32_t total = load16(sector + 19);
  // A sector count too large for the 16-bit field is stored as 0 there, with the real one in the
  // 32-bit field.
  if (total == 0) total = load32(sector + 32);
  const std::uint32_t sectors_per_fat = load16(sector + 22);

  if (!power_of_two(bytes_per_sector) || bytes_per_sector < 512 || bytes_per_sector > 4096)
    return std::nullopt;
  if (!power_of_two(sectors_per_cluster)) return std::nullopt;
  if (std::uint64_t{sectors_per_cluster} * bytes_per_sector > 65536) return std::nullopt;
  if (reserved == 0 || fats == 0 || fats > 4 || root_entries == 0 || sectors_per_fat == 0)
    return std::nullopt;

  FatGeometry g;
  g.bytes_per_sector = bytes_per_sector;
  g.cluster_bytes = sectors_per_cluster * bytes_per_sector;
  g.fat_count = fats;
  g.fat_offset = std::uint64_t{reserved} * bytes_per_sector;
  g.fat_bytes = std::uint64_t{sectors_per_fat} * bytes_per_sector;
  g.root_offset = g.fat_offset + g.fat_bytes * fats;
  g.root_entries = root_entries;
  // The root directory is rounded up to whole sectors. With 512-byte sectors, 1 reserved, two FATs
  // of 9 and 224 root entries, it takes 14 sectors and the data starts at sector 33.
  const std::uint64_t root_sectors = (g.root_bytes() + bytes_per_sector - 1) / bytes_per_sector;
  const std::uint64_t data_sector = reserved + std::uint64_t{sectors_per_fat} * fats + root_sectors;
  // This also keeps total - data_sector below from wrapping.
  if (data_sector >= total) return std::nullopt;
  g.data_offset = data_sector * bytes_per_sector;
  g.volume_bytes = std::uint64_t{total} * bytes_per_sector;
  const std::uint64_t clusters = (total - data_sector) / sectors_per_cluster;
  if (clusters == 0 || clusters > kMaxFat16Clusters) return std::nullopt;
  g.cluster_count = static_cast<std::uint32_t>(clusters);
  g.fat_bits = clusters <= kMaxFat12Clusters ? 12 : 16;
  // FAT entries 0 and 1 belong to no cluster, hence the 2 extra. For 2847 clusters, FAT12 needs
  // (2849 * 3 + 1) / 2 = 4274 bytes, which fills 9 sectors of 512.
  const std::uint64_t entries = clusters + 2;
  const std::uint64_t needed = g.fat_bits == 12 ? (entries * 3 + 1) / 2 : entries * 2;
  if (needed > g.fat_bytes) return std::nullopt;
  g.fat_used_bytes = (needed + bytes_per_sector - 1) / bytes_per_sector * bytes_per_sector;
  g.media = sector[21];
  g.extended = sector[38] == 0x29;
  return g;
}

std::string stored_name(const std::uint8_t* entry) {
  std::string name;
  // Only blanks at the end of each part are padding; a blank inside the name stays.
  int base_end = 8;
  while (base_end > 0 && entry[base_end - 1] == ' ') --base_end;
  for (int i = 0; i < base_end; ++i) name += static_cast<char>(entry[i]);
  if (!name.empty() && static_cast<unsigned char>(name[0]) == 0x05) name[0] = '\xE5';
  int ext_end = 11;
  while (ext_end > 8 && entry[ext_end - 1] == ' ') --ext_end;
  if (ext_end > 8) {
    name += '.';
    for (int i = 8; i < ext_end; ++i) name += static_cast<char>(entry[i]);
  }
  return name;
}

FatRecord decode_entry(const std::uint8_t* entry) {
  FatRecord record;
  record.name = stored_name(entry);
  record.attributes = entry[11];
  record.first_cluster = load16(entry + 26);
  record.size = load32(entry + 28);
  record.time = load16(entry + 22);
  record.date = load16(entry + 24);
  return record;
}

void encode_name(std::string_view name, std::uint8_t out[11]) {
  std::memset(out, ' ', 11);
  // These two names must be handled before the split at the dot, which would leave them an empty
  // base.
  if (name == "." || name == "..") {
    for (std::size_t i = 0; i < name.size(); ++i) out[i] = '.';
    return;
  }
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // The loops cut a base past 8 and an extension past 3 characters without a sign, so the name
  // must have been checked before.
  for (std::size_t i = 0; i < base.size() && i < 8; ++i)
    out[i] = static_cast<std::uint8_t>(base[i]);
  for (std::size_t i = 0; i < ext.size() && i < 3; ++i)
    out[8 + i] = static_cast<std::uint8_t>(ext[i]);
  // A leading E5h would mark the entry as deleted, so 05h is stored for it, and stored_name turns
  // it back.
  if (out[0] == kEntryFree) out[0] = 0x05;
}

void encode_label(std::string_view label, std::uint8_t out[11]) {
  std::memset(out, ' ', 11);
  // A dot has no special meaning in a label: the 11 bytes are one field, and longer text is cut.
  for (std::size_t i = 0; i < label.size() && i < 11; ++i)
    out[i] = static_cast<std::uint8_t>(label[i]);
}

void encode_entry(std::uint8_t entry[32], std::string_view name, std::uint8_t attributes,
                  std::uint32_t first_cluster, std::uint32_t size, DosDate date, DosTime time) {
  std::memset(entry, 0, kFatEntryBytes);
  encode_name(name, entry);
  entry[11] = attributes;
  store16(entry + 14, time);  // created
  store16(entry + 16, date);
  store16(entry + 18, date);  // last access
  set_entry_stamp(entry, date, time);
  set_entry_data(entry, first_cluster, size);
}

void set_entry_data(std::uint8_t entry[32], std::uint32_t first_cluster, std::uint32_t size) {
  store16(entry + 20, 0);  // high half of the cluster: FAT32 only
  store16(entry + 26, first_cluster);
  store32(entry + 28, size);
}

void set_entry_stamp(std::uint8_t entry[32], DosDate date, DosTime time) {
  store16(entry + 22, time);
  store16(entry + 24, date);
}

// Rotates the sum right by one bit before adding each of the 11 name bytes, modulo 256. After a
// first byte of 41h, a blank gives 80h + 20h + 20h = C0h.
std::uint8_t long_name_checksum(const std::uint8_t* entry) {
  std::uint8_t sum = 0;
  for (int i = 0; i < 11; ++i)
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + entry[i]);
  return sum;
}

}  // namespace dos
