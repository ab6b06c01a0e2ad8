// The code page 437 glyph table: how each of the 256 character codes of
// the cell buffer is shown on the terminal.
//
// Every byte that reaches the terminal as text goes through this table, so
// no byte of a host name or a viewed file is ever sent raw.  On a UTF-8
// locale each code has its Unicode picture (0 shows as a blank).  Elsewhere
// line and block characters use the terminal's alternate character set
// (terminfo acsc) when it has the shape, and every other code its nearest
// printable ASCII character.
#pragma once

#include <cstdint>
#include <string_view>

namespace ui {

// The UTF-8 bytes (1 to 3 of them) of the Unicode character of a code.
std::string_view cp437_utf8(std::uint8_t code);
// The code whose glyph is the Unicode character `unicode`, 0 when code
// page 437 has none (code 0 itself is a blank).
std::uint8_t cp437_code(char32_t unicode);
// The nearest printable ASCII character (0x20..0x7E).
char cp437_ascii(std::uint8_t code);
// The VT100 alternate-set character for a line or block code, 0 when the
// code is neither.
char cp437_acs(std::uint8_t code);

// How a code goes out on a terminal without UTF-8: `ch` is the byte to
// send, in the alternate set when `alternate` is true.
struct NarrowGlyph {
  char ch = ' ';
  bool alternate = false;
};
// `acsc` is the terminfo acsc string (pairs of VT100 character and the
// terminal's own); codes whose shape the terminal lacks fall back to ASCII.
NarrowGlyph cp437_narrow(std::uint8_t code, std::string_view acsc);

}  // namespace ui
