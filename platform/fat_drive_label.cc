// The volume label of a disk image: the label entry of the root directory,
// and its copy in the boot sector where the boot sector has one ("NO NAME"
// there while the disk has no label).
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/dos_time.h"
#include "platform/fat_check.h"
#include "platform/fat_drive.h"

namespace dos {
namespace {

// The label fills the 8 + 3 name bytes at the start of a slot, so the attribute byte follows at
// offset 11.
constexpr std::size_t kLabelLength = 11;
// Characters DOS refuses in a volume label.
constexpr std::string_view kLabelRefused = "*?/\\|.,;:+=<>[]\"";

// An empty text passes, since set_label takes it as a request to remove the label. The unsigned
// byte keeps characters from 80h up from comparing as negative and being refused as control codes.
bool valid_label(std::string_view text) {
  if (text.size() > kLabelLength) return false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || kLabelRefused.find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

}  // namespace

DosResult<std::string> FatImageDrive::label() {
  if (int error = volume_->refresh(); error != kErrNone) return {{}, error};
  FatDir root;
  if (int error = load_directory(*volume_, 0, root); error != kErrNone) return {{}, error};
  std::optional<FatFound> found = find_label(root);
  if (!found) return {{}, kErrNoEntry};
  // The field has no terminator, so its length is given; the padding is then trimmed from the end.
  std::string text(reinterpret_cast<const char*>(root.slot(found->slot)), kLabelLength);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // A label entry of nothing but padding counts as no label.
  if (text.empty()) return {{}, kErrNoEntry};
  return {text};
}

DosStatus FatImageDrive::set_label(std::string_view label) {
  std::string_view text = label;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Trailing blanks are gone by now: "MYDISK" with six blanks after it is 12 characters long but
  // is checked as 6.
  if (!valid_label(text)) return {kErrInvalid};
  if (int error = volume_->refresh(); error != kErrNone) return {error};
  if (int error = check_volume_writable(*volume_); error != kErrNone) return {error};
  FatDir root;
  if (int error = load_directory(*volume_, 0, root); error != kErrNone) return {error};
  std::optional<FatFound> found = find_label(root);
  int error = kErrNone;
  if (text.empty()) {
    if (found) error = free_slots(*volume_, root, found->slot, found->slot);
  } else {
    std::size_t slot = 0;
    if (found) {
      slot = found->slot;
    } else if (error = take_slot(*volume_, root, slot); error == kErrNone) {
      // A reused slot may still hold a deleted entry, whose old cluster and size must not stay in
      // the label's entry.
      std::memset(root.slot(slot), 0, kFatEntryBytes);
      root.slot(slot)[11] = kAttrVolume;
    }
    if (error == kErrNone) {
      std::uint8_t* entry = root.slot(slot);
      encode_label(text, entry);
      const DosStamp stamp = host_to_dos_time(std::time(nullptr));
      set_entry_stamp(entry, stamp.date, stamp.time);
      error = store_slot(*volume_, root, slot);
    }
  }
  // The boot sector's copy changes only after the root entry did, so a failed slot write leaves
  // the copy alone.
  if (error == kErrNone && volume_->geometry().extended) {
    std::uint8_t copy[kLabelLength];
    encode_label(text.empty() ? std::string_view("NO NAME") : text, copy);
    error = volume_->write(kBootLabelOffset, copy, sizeof copy);
  }
  volume_->note_written();
  return {error};
}

}  // namespace dos
