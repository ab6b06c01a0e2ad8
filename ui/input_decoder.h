// Terminal input bytes to BIOS keystrokes and mouse reports.
//
// A pure function: given the bytes received so far it answers with one of
//   kKey       a keystroke, as the (character, scan code) pair the BIOS
//              keyboard buffer would hold: (c, 0) for a typed character,
//              (0, scan) for an extended key;
//   kMouse     an xterm mouse report (SGR, urxvt or X10 encoding);
//   kNotMine   bytes that mean nothing here (a sequence for a key without
//              a DOS meaning, a bracketed-paste marker, garbage); they are
//              skipped;
//   kText      a printable character beyond ASCII, typed or pasted as
//              UTF-8: only a field that takes host names reads it (the
//              key reader drops it everywhere else);
//   kNeedMore  the bytes are the start of a longer sequence.
// Every answer but kNeedMore consumes `length` bytes (at least 1).
// kNeedMore is given only while fewer than kMaxSequenceLength bytes are
// waiting and `timed_out` is false; the key reader passes `timed_out` once
// ESCDELAY has gone by without more bytes, and then a lone Esc is Esc.
//
// Extended keys get the scan codes of the PC keyboard with the BIOS order
// of modifiers (Alt before Ctrl before Shift), so Ctrl-Up or Alt-1 come out
// as the PC's own codes and the key tables drop them.  Non-ASCII
// characters never come as keys: their code page 437 values would act as
// cursor and function keys; a well-formed printable one comes as kText
// (a control, a bidirectional control or a byte that is not UTF-8 is
// skipped).  The terminal's Backspace (DEL) is the PC's Backspace, 8.
//
// Alt-letter comes as Esc and the letter.  A terminal that sets the eighth
// bit instead (xterm with metaSendsEscape off, when it does not take the
// mode that asks for Esc) sends 0x80 | letter: that byte is Alt-letter
// only when `eighth_bit_meta` says the locale has no characters above 127
// (the C locale), where it cannot be a typed character.  In UTF-8 and in
// the 8-bit character sets the same values are letters (U+00F1 and
// ISO 8859-1's F1h are both n with tilde, which is Alt-Q's form), so
// there they stay characters (kText in UTF-8).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

struct KeyPair {
  std::uint8_t character = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyPair&) const = default;
};

enum class MouseAction : std::uint8_t { kPress, kRelease, kMotion };

enum : int {
  kMouseButtonLeft = 0,
  kMouseButtonMiddle = 1,
  kMouseButtonRight = 2,
  kMouseButtonsAll = -1,  // an X10 release, which does not say which
};

// Cells count from 0, as on the screen.
struct MouseReport {
  MouseAction action = MouseAction::kMotion;
  int button = kMouseButtonLeft;
  int row = 0;
  int column = 0;
};

enum class DecodeAnswer : std::uint8_t { kKey, kMouse, kNotMine, kNeedMore, kText };

struct Decoded {
  DecodeAnswer answer = DecodeAnswer::kNeedMore;
  std::size_t length = 0;
  KeyPair key;        // for kKey
  MouseReport mouse;  // for kMouse
  char32_t text = 0;  // for kText
};

// A key string of the terminal's own (terminfo), tried before the built-in
// sequences.
struct KeyString {
  std::string bytes;
  KeyPair key;
};

constexpr std::size_t kMaxSequenceLength = 64;

Decoded decode_input(std::span<const std::uint8_t> bytes, bool timed_out,
                     std::span<const KeyString> key_strings = {}, bool eighth_bit_meta = false);

// The keystroke each known terminfo capability stands for ("kf1" F1,
// "kcuu1" Up, "kLFT5" Ctrl-Left ...); unknown names are left out.
std::vector<KeyString> key_strings_from_terminfo(
    const std::vector<std::pair<std::string, std::string>>& capabilities);

// BIOS scan codes the key tables use.
enum : std::uint8_t {
  kScanEsc = 1,
  kScanBackspace = 14,
  kScanEnter = 28,
  kScanF1 = 59,  // F1..F10 = 59..68
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanShiftF1 = 84,  // ..93
  kScanCtrlF1 = 94,   // ..103
  kScanAltF1 = 104,   // ..113
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
};

}  // namespace ui
