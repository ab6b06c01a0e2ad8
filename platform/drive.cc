/*
 * Condenses a directory entry into one comparable number, and serves entries already read as a
 * DirListing that owns them, so reading them touches no medium.
 */
#include "platform/drive.h"

namespace dos {

std::uint64_t listed_identity(const DirEntry& entry) {
  if (!entry.identity.known) return 0;
  // FNV-1a over the host name, then the two numbers.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  const auto mix = [&hash](std::uint64_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  };
  for (char c : entry.host_name) mix(static_cast<unsigned char>(c));
  // 0x100 is above every byte value, so no character of a name can pass for this end mark.
  mix(0x100);  // ends the name: "ab" + 1 is not "a" + ...
  for (std::uint64_t number : {entry.identity.device, entry.identity.inode})
    for (int shift = 0; shift < 64; shift += 8) mix((number >> shift) & 0xFF);
  // 0 is kept for an unknown identity, so a hash that comes out as 0 becomes 1.
  return hash != 0 ? hash : 1;
}

namespace {

class EntriesListing final : public DirListing {
 public:
  explicit EntriesListing(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  std::size_t size() const override { return entries_.size(); }
  std::string_view dos_name(std::size_t i) const override { return entries_[i].dos_name; }
  void read_entries(const std::vector<std::size_t>& positions,
                    std::vector<DirEntry>& out) override {
    // Copies, so a position may be asked for again; each must be below size().
    for (std::size_t i : positions) out.push_back(entries_[i]);
  }

 private:
  std::vector<DirEntry> entries_;
};

}  // namespace

std::unique_ptr<DirListing> listing_of_entries(std::vector<DirEntry> entries) {
  return std::make_unique<EntriesListing>(std::move(entries));
}

}  // namespace dos
