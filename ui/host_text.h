// Host names as screen text.
//
// A host name may hold any byte but "/" and NUL: control characters, Esc
// sequences, bytes that are not UTF-8, bidirectional controls.  It is read
// as UTF-8 and each character becomes the code page 437 code whose glyph
// it is, so the glyph table (ui/cp437.h) shows it: as UTF-8 where the
// locale allows, as the nearest ASCII elsewhere.  A Latin letter that
// code page 437 lacks shows as its letter without the mark (l for the
// Polish l with stroke); a control character, a byte that is not UTF-8 and
// any other character that code page 437 lacks show as "?", as ls shows
// what it cannot print.  No byte of a name is ever put
// into the cell buffer as itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// The mark that ends a text cut to fit its place (», code page 437 AFh).
inline constexpr std::uint8_t kCutMark = 0xAF;
// What a character that cannot be shown shows as.
inline constexpr char kUnshown = '?';

// One UTF-8 character of `text` from `at`, which moves past it; a byte that
// does not begin a well-formed character (overlong, a surrogate, beyond
// U+10FFFF, cut short) gives kNotUtf8 and moves one byte.
inline constexpr char32_t kNotUtf8 = 0xFFFFFFFF;
char32_t next_utf8(std::string_view text, std::size_t& at);
// The UTF-8 bytes of a character into `out`, which has room for 4; their
// count.
constexpr std::size_t put_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}
// The same as a string.
inline std::string utf8_of(char32_t character) {
  char bytes[4] = {};
  return std::string(bytes, put_utf8(character, bytes));
}
// Whether a character may be shown or typed as part of a name: not a
// control (C0, DEL, C1), not a bidirectional control, not a surrogate.
bool printable_character(char32_t character);

// The code page 437 code a character shows as ("?" for one it cannot).
std::uint8_t shown_code(char32_t character);
// The codes a host name shows as, one cell per character.
std::string host_text(std::string_view host_name);
// `text` in at most `width` cells: when longer, cut to width - 1 cells
// and ended by kCutMark.
std::string fit_text(std::string_view text, std::size_t width);

}  // namespace ui
