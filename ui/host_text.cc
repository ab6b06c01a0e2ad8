/*
 * Turns untrusted bytes of host names into code page 437 cells. host_text walks the bytes with
 * next_utf8, and shown_code picks a cell for each decoded character, using printable_character as
 * its filter. fit_text then works on finished cells, where one byte is one cell.
 */
#include "ui/host_text.h"

#include "ui/cp437.h"

namespace ui {
namespace {

// The letters of Latin-1 and Latin Extended-A (U+00C0 to U+017F) without
// their marks, for those code page 437 has no glyph of: Lodz for a name
// with Polish letters rather than L?d?.
constexpr std::string_view kLatinBase =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty"
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
// The table is indexed by the character minus 0xC0, so it needs one entry for each of the 192
// characters.
static_assert(kLatinBase.size() == 0x180 - 0xC0);

}  // namespace

// `at` must be below text.size(), as the lead byte is read unchecked.
char32_t next_utf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  ++at;
  if (lead < 0x80) return lead;
  // Length 0 marks bytes that cannot lead: continuation bytes, and C0 and C1, which could only
  // begin overlong forms.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length - 1 > text.size()) return kNotUtf8;
  // Keeps the payload bits of the lead: for C3 A9 the mask is 1F, leaving 3, and the loop makes
  // E9.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t k = 0; k + 1 < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return kNotUtf8;
    code = (code << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and what lies beyond Unicode.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
    return kNotUtf8;
  // Moved only on success, so after a failure decoding resumes at the very next byte.
  at += length - 1;
  return code;
}

bool printable_character(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;
  if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
    return false;
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

std::uint8_t shown_code(char32_t character) {
  if (!printable_character(character)) return kUnshown;
  const std::uint8_t code = cp437_code(character);
  if (code != 0) return code;
  // Reached only without a glyph of its own: U+0142 takes entry 130, "l".
  if (character >= 0xC0 && character < 0x180)
    return static_cast<std::uint8_t>(kLatinBase[character - 0xC0]);
  return kUnshown;
}

std::string host_text(std::string_view host_name) {
  std::string text;
  text.reserve(host_name.size());
  for (std::size_t at = 0; at < host_name.size();) {
    const char32_t c = next_utf8(host_name, at);
    text += static_cast<char>(c == kNotUtf8 ? kUnshown : shown_code(c));
  }
  return text;
}

std::string fit_text(std::string_view text, std::size_t width) {
  if (text.size() <= width) return std::string(text);
  if (width == 0) return {};
  // One cell is kept for the mark: "abcdef" in 4 cells becomes "abc" and the mark.
  std::string cut(text.substr(0, width - 1));
  cut += static_cast<char>(kCutMark);
  return cut;
}

}  // namespace ui
