// The glyph tables of code page 437: Unicode, ASCII fallbacks and the
// VT100 alternate-set shapes of the line and block characters.
#include "ui/cp437.h"

#include <array>

#include "ui/host_text.h"

namespace ui {
namespace {

// Codes 0-31 and 127-255; 32-126 are themselves.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code - 128, so 0xC4 reads entry 68, U+2500. The entries all lie below U+10000, which
// is why build_utf8 needs no four-byte form.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Nearest ASCII, 32 characters a line: codes 0-31, then 128-255.
constexpr std::string_view kAsciiLow = " oo****oooo**dd*><|!PS_|^v><L-^v";
// Keeps step with kHigh position for position: entry 68 is U+2500 there and '-' here. It must hold
// exactly 128 characters, because cp437_ascii indexes it without a bounds check.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--%%!<>###|++++++|+++++"
    "++++-++++++++=+++++++++++++#####"
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";

// VT100 alternate-set shapes of B0h-DFh; double lines take the single
// shape of the same position.
constexpr std::string_view kAcsLines =
    "aaaxuuukkuxkjjjk"  // B0
    "mvwtqnttmlvwtqnv"  // C0
    "vwwmmllnnjl00000";  // D0

// The bytes carry no terminator; length tells how many of the four count.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

// The Unicode character of a code.
constexpr char32_t cp437_unicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  if (code == 127) return 0x2302;
  return kHigh[code - 128];
}

constexpr Utf8Table build_utf8() {
  Utf8Table table{};
  for (int code = 0; code < 256; ++code) {
    const char32_t u = cp437_unicode(static_cast<std::uint8_t>(code));
    table.length[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(
        put_utf8(u, table.bytes[static_cast<std::size_t>(code)].data()));
  }
  return table;
}

// Built at compile time and kept for the whole run, so the views that cp437_utf8 returns into it
// stay valid.
constexpr Utf8Table kUtf8 = build_utf8();

}  // namespace

std::string_view cp437_utf8(std::uint8_t code) {
  return std::string_view(kUtf8.bytes[code].data(), kUtf8.length[code]);
}

std::uint8_t cp437_code(char32_t unicode) {
  if (unicode >= 0x20 && unicode < 0x7F) return static_cast<std::uint8_t>(unicode);
  for (int code = 1; code < 256; ++code)
    if ((code < 0x20 || code >= 0x7F) && cp437_unicode(static_cast<std::uint8_t>(code)) == unicode)
      return static_cast<std::uint8_t>(code);
  return 0;
}

char cp437_ascii(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kAsciiHigh[code - 128];
}

char cp437_acs(std::uint8_t code) {
  // The range matches the 48 characters of kAcsLines. The 0 is a number, not the character '0',
  // which is the shape of DBh-DFh.
  if (code < 0xB0 || code > 0xDF) return 0;
  return kAcsLines[code - 0xB0];
}

// With acsc "qqxx", code 0xC4 has the shape 'q' and goes out as 'q' in the alternate set; with an
// empty acsc it becomes a plain '-'.
NarrowGlyph cp437_narrow(std::uint8_t code, std::string_view acsc) {
  char shape = cp437_acs(code);
  if (shape) {
    // Comparing i + 1 with the size copes with an empty string and ignores an unpaired last
    // character. A pair whose mapping is rejected does not end the search, so a later pair for the
    // same shape can still match.
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
      char mapped = acsc[i + 1];
      // Only a printable mapping is trusted; anything else could be a
      // control byte that the terminal would act upon.
      if (acsc[i] == shape && mapped > 0x20 && mapped < 0x7F) return NarrowGlyph{mapped, true};
    }
  }
  return NarrowGlyph{cp437_ascii(code), false};
}

}  // namespace ui
