// DOS case rules and drive letters, shared by every layer.
//
// DOS upper-cases a-z only: bytes 128 and above and every other character
// stay as they are, whatever the host locale says.  Drive numbers count
// from 0 for A: in the letter helpers; the DOS calls that take "0 = the
// current drive" use drive_code (1 = A:).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dos {

constexpr char to_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr int to_upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline void upper_in_place(std::span<char> text) {
  for (char& c : text) c = to_upper(c);
}
inline std::string to_upper(std::string_view text) {
  std::string out(text);
  upper_in_place(out);
  return out;
}
inline std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = to_lower(c);
  return out;
}

// Equal when upper-cased as DOS does.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_upper(a[i]) != to_upper(b[i])) return false;
  return true;
}

// 0 for A: (either case) to 25 for Z:, -1 for anything that is no letter.
constexpr int drive_number(char letter) {
  const char upper = to_upper(letter);
  return upper >= 'A' && upper <= 'Z' ? upper - 'A' : -1;
}
constexpr char drive_letter(int number) { return static_cast<char>('A' + number); }
// The drive as the calls that take 0 for the current drive want it (1 = A:).
constexpr int drive_code(char letter) { return drive_number(letter) + 1; }

}  // namespace dos
