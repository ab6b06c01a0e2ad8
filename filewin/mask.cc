/*
 * Decides whether an entry is listed, by two independent tests: its name against the window's mask
 * and its attributes against the selection bits.
 */
#include "filewin/mask.h"

namespace filewin {

bool name_matches_mask(const char* name, const char* mask) {
  if (name == nullptr) name = "";
  if (mask == nullptr) mask = "";
  // The pattern position never passes the pattern's zero: a zero never
  // equals a name character, and only "*" leaves it in place.
  while (*name != '\0') {
    if (*name == *mask) {
      ++name;
      ++mask;
    } else if (*name == '.') {
      while (*mask == '*' || *mask == '?') ++mask;
      // For X.COM against "*.C", the star takes X, is skipped here at the dot, and the O then
      // meets the mask's end and fails.
      if (*mask != '.') return false;
      ++name;
      ++mask;
    } else if (*mask == '*') {
      ++name;
    } else if (*mask == '?') {
      ++name;
      ++mask;
    } else {
      return false;
    }
  }
  // The name is used up, so the rest of the mask may hold only characters that can stand for
  // nothing; this lets "*.*" match X.
  for (; *mask != '\0'; ++mask) {
    if (*mask != '*' && *mask != '?' && *mask != '.') return false;
  }
  return true;
}

bool passes_attribute_selection(std::uint8_t selection, std::uint8_t attributes) {
  const auto file_bits = static_cast<std::uint8_t>(attributes & kAttrFileBits);
  if ((selection & kSelectNormal) != 0 && file_bits == 0) return true;
  return (selection & file_bits) != 0;
}

bool passes_window_mask(const FileWindow& window, const char* name) {
  if (window.mask[0] == '\0') return true;
  // The extra zeroed byte ends the copy even when the mask fills its whole field.
  char mask[kMaskSize + 1] = {};
  for (std::size_t k = 0; k < kMaskSize && window.mask[k] != '\0'; ++k) mask[k] = window.mask[k];
  // Polarity zero turns the test round and lists the names that do not match.
  return name_matches_mask(name, mask) == (window.mask_polarity != 0);
}

}  // namespace filewin
