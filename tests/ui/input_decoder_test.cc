#include "ui/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/keys.h"

namespace ui {
namespace {

// Views the characters without copying, so the storage behind s must outlive the span.
std::span<const std::uint8_t> as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Decodes a whole input as the key reader does: when the decoder wants
// more and none comes, it is asked again with the timeout passed.
std::vector<Decoded> decode_all(std::string_view input, std::span<const KeyString> strings = {}) {
  std::vector<Decoded> out;
  while (!input.empty()) {
    Decoded d = decode_input(as_bytes(input), false, strings);
    // For "\x1b[" the first call answers kNeedMore, and this one settles on {0, 26}, Alt with the
    // bracket key.
    if (d.answer == DecodeAnswer::kNeedMore) d = decode_input(as_bytes(input), true, strings);
    EXPECT_GE(d.length, 1u);
    EXPECT_LE(d.length, input.size());
    // The EXPECTs above record a failure but don't stop. A zero length would loop forever, and one
    // past the end would make remove_prefix undefined.
    if (d.length == 0 || d.length > input.size()) break;
    out.push_back(d);
    input.remove_prefix(d.length);
  }
  return out;
}

// The one keystroke an input stands for, or a failure.
KeyPair single_key(std::string_view input) {
  std::vector<Decoded> all = decode_all(input);
  EXPECT_EQ(all.size(), 1u) << "for " << testing::PrintToString(std::string(input));
  // EXPECT_EQ doesn't return, so the size is tested again before all[0] is touched.
  if (all.size() != 1 || all[0].answer != DecodeAnswer::kKey) {
    ADD_FAILURE() << "no single key for " << testing::PrintToString(std::string(input));
    // Matches no pair in kSequences, so the caller's comparison fails as well.
    return {0xFF, 0xFF};
  }
  return all[0].key;
}

// An input and the pair it must give: the character first, 0 for keys that have none, then the
// scan code. bytes is read as a C string, so an input containing a NUL needs special care.
struct KeyCase {
  const char* bytes;
  KeyPair key;
};

// Sequences of xterm, the VT220, rxvt and the Linux console.
const KeyCase kSequences[] = {
    {"a", {'a', 0}},           {"Z", {'Z', 0}},          {"\r", {13, 28}},
    {"\x7f", {8, 14}},         {"\x08", {8, 14}},        {"\t", {9, 0}},
    {"\x03", {3, 0}},          {"\n", {10, 0}},          {std::string_view("\0", 1).data(), {0, 3}},
    {"\x1b", {27, 1}},
    // Cursor keys, normal and application mode.
    {"\x1b[A", {0, 72}},       {"\x1b[B", {0, 80}},      {"\x1b[C", {0, 77}},
    {"\x1b[D", {0, 75}},       {"\x1bOA", {0, 72}},      {"\x1bOB", {0, 80}},
    {"\x1bOC", {0, 77}},       {"\x1bOD", {0, 75}},      {"\x1b[1;2A", {0, 72}},
    {"\x1b[a", {0, 72}},       {"\x1b[1;5A", {0, 141}},  {"\x1b[1;3B", {0, 160}},
    // Ctrl-Left and Ctrl-Right: xterm, older xterm, rxvt.
    {"\x1b[1;5D", {0, 115}},   {"\x1b[1;5C", {0, 116}},  {"\x1b[5D", {0, 115}},
    {"\x1bOd", {0, 115}},      {"\x1bOc", {0, 116}},     {"\x1bO5D", {0, 115}},
    // Editing keys.
    {"\x1b[H", {0, 71}},       {"\x1bOH", {0, 71}},      {"\x1b[1~", {0, 71}},
    {"\x1b[7~", {0, 71}},      {"\x1b[F", {0, 79}},      {"\x1bOF", {0, 79}},
    {"\x1b[4~", {0, 79}},      {"\x1b[8~", {0, 79}},     {"\x1b[2~", {0, 82}},
    {"\x1b[3~", {0, 83}},      {"\x1b[5~", {0, 73}},     {"\x1b[6~", {0, 81}},
    {"\x1b[3;5~", {0, 147}},   {"\x1b[1;5H", {0, 119}},  {"\x1b[2$", {0, 82}},
    {"\x1b[E", {0, 76}},       {"\x1bOE", {0, 76}},      {"\x1b[G", {0, 76}},
    {"\x1b[Z", {0, 15}},
    // Function keys.
    {"\x1bOP", {0, 59}},       {"\x1bOS", {0, 62}},      {"\x1b[11~", {0, 59}},
    {"\x1b[15~", {0, 63}},     {"\x1b[21~", {0, 68}},    {"\x1b[[A", {0, 59}},
    {"\x1b[[E", {0, 63}},      {"\x1b[23~", {0, 133}},   {"\x1b[24;2~", {0, 136}},
    {"\x1b[1;2P", {0, 84}},    {"\x1bO2P", {0, 84}},     {"\x1b[25~", {0, 86}},
    {"\x1b[34~", {0, 93}},     {"\x1b[11^", {0, 94}},    {"\x1b[21^", {0, 103}},
    {"\x1b[1;6P", {0, 94}},    {"\x1b[1;7P", {0, 104}},  {"\x1b[15;9~", {0, 108}},
    {"\x1b\x1b[11~", {0, 104}}, {"\x1b\x1bOP", {0, 104}}, {"\x1b\x1b[A", {0, 152}},
    // Alt with a typed key.
    {"\x1b" "a", {0, 30}},     {"\x1bQ", {0, 16}},       {"\x1bm", {0, 50}},
    {"\x1b" "1", {0, 120}},    {"\x1b" "0", {0, 129}},   {"\x1b\x7f", {0, 14}},
    {"\x1b!", {0, 0}},         {"\x1bO", {0, 24}},       {"\x1b[", {0, 26}},
    // The application keypad.
    {"\x1bOM", {13, 28}},      {"\x1bOp", {'0', 0}},     {"\x1bOk", {'+', 0}},
};

TEST(InputDecoder, SequencesGiveTheirBiosPairs) {
  for (const KeyCase& c : kSequences) {
    // Read as a C string, the NUL entry would be empty and decode to nothing, so its one-byte view
    // is rebuilt here.
    std::string_view bytes = c.bytes[0] == '\0' ? std::string_view("\0", 1) : c.bytes;
    EXPECT_EQ(single_key(bytes), c.key) << testing::PrintToString(std::string(bytes));
  }
}

// Takes the decoded scan codes on through scan_code_key, so the decoder and the key codes are
// checked to agree. The function key loops rely on ten consecutive codes from the first of each
// bank.
TEST(InputDecoder, EveryCodeOfTheTablesIsReachable) {
  // Alt-letters: 160 + the letter's place in the alphabet.
  for (char c = 'a'; c <= 'z'; ++c) {
    std::string seq = std::string("\x1b") + c;
    // Scan codes follow the keyboard layout (Alt-Q is 16, Alt-A 30) while key codes run
    // alphabetically, so one letter passing says little about the next.
    EXPECT_EQ(scan_code_key(single_key(seq).scan), kKeyAltA + (c - 'a')) << c;
  }
  // F1..F10 plain, Shift, Ctrl, Alt, in xterm's forms.
  const char* plain[] = {"\x1bOP", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[15~",
                         "\x1b[17~", "\x1b[18~", "\x1b[19~", "\x1b[20~", "\x1b[21~"};
  const char* modified[] = {"\x1b[1;%dP", "\x1b[1;%dQ", "\x1b[1;%dR", "\x1b[1;%dS", "\x1b[15;%d~",
                            "\x1b[17;%d~", "\x1b[18;%d~", "\x1b[19;%d~", "\x1b[20;%d~", "\x1b[21;%d~"};
  struct Bank {
    int modifier;
    KeyCode first;
  };
  // xterm sends 1 plus a bit mask of Shift 1, Alt 2 and Ctrl 4, hence 2 for Shift, 5 for Ctrl and
  // 3 for Alt.
  const Bank banks[] = {{2, kKeyShiftF1}, {5, kKeyCtrlF1}, {3, kKeyAltF1}};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(scan_code_key(single_key(plain[i]).scan), kKeyF1 + i);
    for (const Bank& b : banks) {
      char seq[24];
      // With i = 4 and the Ctrl bank this gives "\x1b[15;5~", which must decode to kKeyCtrlF1 + 4.
      std::snprintf(seq, sizeof seq, modified[i], b.modifier);
      EXPECT_EQ(scan_code_key(single_key(seq).scan), b.first + i) << seq;
    }
  }
  const std::pair<const char*, KeyCode> cursor[] = {
      {"\x1b[D", kKeyLeft}, {"\x1b[C", kKeyRight}, {"\x1b[A", kKeyUp},    {"\x1b[B", kKeyDown},
      {"\x1b[5~", kKeyPgUp}, {"\x1b[6~", kKeyPgDn}, {"\x1b[H", kKeyHome}, {"\x1b[F", kKeyEnd},
      {"\x1b[2~", kKeyIns}, {"\x1b[3~", kKeyDel},  {"\x1b[1;5D", kKeyCtrlLeft},
      {"\x1b[1;5C", kKeyCtrlRight},
  };
  for (const auto& [seq, code] : cursor) EXPECT_EQ(scan_code_key(single_key(seq).scan), code);
}

TEST(InputDecoder, StartsOfSequencesWaitAndTimeOutSafely) {
  for (const KeyCase& c : kSequences) {
    std::string_view whole = c.bytes;
    // Single bytes have no shorter start to test. The NUL entry, empty as a C string, drops out
    // here too.
    if (whole.size() < 2 || whole[0] != '\x1b') continue;
    // "\x1b[1;5A" has six bytes, so it is cut to lengths 1 to 5.
    for (std::size_t n = 1; n < whole.size(); ++n) {
      std::string_view cut = whole.substr(0, n);
      Decoded waiting = decode_input(as_bytes(cut), false);
      EXPECT_EQ(waiting.answer, DecodeAnswer::kNeedMore) << testing::PrintToString(std::string(cut));
      // Nothing may be consumed while waiting, or the rest of the sequence would arrive without
      // its start.
      EXPECT_EQ(waiting.length, 0u);
      Decoded late = decode_input(as_bytes(cut), true);
      EXPECT_NE(late.answer, DecodeAnswer::kNeedMore) << testing::PrintToString(std::string(cut));
      // After the timeout the decoder must make progress, yet stay within the bytes it was given.
      // Which key comes out depends on the cut and isn't checked here.
      EXPECT_GE(late.length, 1u);
      EXPECT_LE(late.length, n);
    }
  }
  // A lone Esc is Esc once the wait is over; two are two.
  EXPECT_EQ(decode_input(as_bytes("\x1b"), true).key, (KeyPair{27, 1}));
  std::vector<Decoded> two = decode_all("\x1b\x1b");
  // Two Escs could still begin an Alt sequence such as "\x1b\x1bOP", so the decoder waits first;
  // after the timeout each Esc must take only its own byte.
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].key, (KeyPair{27, 1}));
}

// Reports give column before row, counted from 1, while the decoded position is row and column
// from 0: "\x1b[<0;10;5M" is row 4, column 9. In the "<" form a final M is a press and m a
// release. The X10 form adds 32 to each value: '*' is 42, so 10 on the wire and 9 decoded, and '#'
// is 3, a release that doesn't say which button, hence kMouseButtonsAll.
TEST(InputDecoder, MouseReports) {
  struct Case {
    const char* bytes;
    MouseAction action;
    int button, row, column;
  };
  const Case cases[] = {
      {"\x1b[<0;10;5M", MouseAction::kPress, kMouseButtonLeft, 4, 9},
      {"\x1b[<2;80;50M", MouseAction::kPress, kMouseButtonRight, 49, 79},
      {"\x1b[<0;10;5m", MouseAction::kRelease, kMouseButtonLeft, 4, 9},
      {"\x1b[<2;1;1m", MouseAction::kRelease, kMouseButtonRight, 0, 0},
      {"\x1b[<35;20;3M", MouseAction::kMotion, kMouseButtonLeft, 2, 19},
      {"\x1b[<32;20;3M", MouseAction::kMotion, kMouseButtonLeft, 2, 19},  // dragging
      {"\x1b[<16;3;4M", MouseAction::kPress, kMouseButtonLeft, 3, 2},     // with Ctrl
      {"\x1b[M !!", MouseAction::kPress, kMouseButtonLeft, 0, 0},         // X10
      {"\x1b[M#**", MouseAction::kRelease, kMouseButtonsAll, 9, 9},
      {"\x1b[32;10;5M", MouseAction::kPress, kMouseButtonLeft, 4, 9},     // urxvt
  };
  for (const Case& c : cases) {
    std::vector<Decoded> all = decode_all(c.bytes);
    ASSERT_EQ(all.size(), 1u) << testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(all[0].answer, DecodeAnswer::kMouse);
    EXPECT_EQ(all[0].mouse.action, c.action) << testing::PrintToString(std::string(c.bytes));
    // 35 is the motion bit 32 plus 3 for no button held, so the button in the motion rows only
    // fills the field.
    if (c.action != MouseAction::kMotion) {
      EXPECT_EQ(all[0].mouse.button, c.button);
    }
    EXPECT_EQ(all[0].mouse.row, c.row);
    EXPECT_EQ(all[0].mouse.column, c.column);
  }
  // The wheel scrolls like Up and Down; sideways it means nothing.
  EXPECT_EQ(single_key("\x1b[<64;5;5M"), (KeyPair{0, 72}));
  EXPECT_EQ(single_key("\x1b[<65;5;5M"), (KeyPair{0, 80}));
  EXPECT_EQ(decode_all("\x1b[<66;5;5M")[0].answer, DecodeAnswer::kNotMine);
  // With two numbers instead of three there is no full position, so the report is dropped.
  EXPECT_EQ(decode_all("\x1b[<0;5M")[0].answer, DecodeAnswer::kNotMine);
}

TEST(InputDecoder, WhatMeansNothingIsSkippedWhole) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"\x1b[200~", 6},        // bracketed paste
      {"\x1b[201~", 6},
      {"\x1b[I", 3},           // focus
      {"\x1b[?1;2c", 7},       // terminal answers
      {"\x1b[?1004;2$y", 11},
      {"\x1b[99~", 5},
      {"\x1b[1;2;3;4;5A", 12},
      {"\x1b[1 q", 5},         // intermediates
      {"\xc2\x9b", 2},         // a C1 control as UTF-8
      {"\xe2\x80\xae", 3},     // right-to-left override
      {"\xed\xa0\x80", 3},     // a surrogate
      {"\xe0\x80\xaf", 3},     // an overlong form
      {"\xff", 1},
      {"\x80", 1},
      {"\x1bOz", 3},
  };
  for (const auto& [bytes, length] : cases) {
    Decoded d = decode_input(as_bytes(bytes), false);
    EXPECT_EQ(d.answer, DecodeAnswer::kNotMine) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(d.length, length) << testing::PrintToString(std::string(bytes));
  }
  // A bad byte inside a sequence ends it; what follows is read afresh.
  std::vector<Decoded> broken = decode_all("\x1b[1;\rx\xc3(");
  ASSERT_EQ(broken.size(), 5u);
  EXPECT_EQ(broken[0].answer, DecodeAnswer::kNotMine);
  EXPECT_EQ(broken[1].key, (KeyPair{13, 28}));
  EXPECT_EQ(broken[2].key, (KeyPair{'x', 0}));
  EXPECT_EQ(broken[3].answer, DecodeAnswer::kNotMine);
  EXPECT_EQ(broken[4].key, (KeyPair{'(', 0}));
}

// Printable characters beyond ASCII come as text, whole, for the one field
// that takes them (a host name); the key reader drops them elsewhere.
TEST(InputDecoder, PrintableCharactersBeyondAsciiComeAsText) {
  const std::pair<const char*, char32_t> cases[] = {
      {"\xc3\xa9", U'\u00e9'},          // é
      {"\xe2\x94\x80", U'\u2500'},      // a box line
      {"\xe2\x82\xac", U'\u20ac'},      // the euro sign
      {"\xf0\x9f\x98\x80", U'\U0001F600'},  // an emoji
  };
  for (const auto& [bytes, text] : cases) {
    const std::string typed = bytes;
    Decoded d = decode_input(as_bytes(bytes), false);
    EXPECT_EQ(d.answer, DecodeAnswer::kText) << testing::PrintToString(typed);
    EXPECT_EQ(d.length, typed.size());
    EXPECT_EQ(d.text, text);
    // Cut short, it waits for the rest.
    EXPECT_EQ(decode_input(as_bytes(std::string_view(typed).substr(0, typed.size() - 1)), false).answer,
              DecodeAnswer::kNeedMore);
  }
}

// A stock xterm (metaSendsEscape off) sends Alt-letter with the eighth bit
// set: the byte 0x80 | letter in the C locale, where it is Alt; in UTF-8
// the character U+0080 + letter, which is a letter a user types (ñ is
// Alt-Q's form) and never a command, as are the bytes of an 8-bit set.
TEST(InputDecoder, TheEighthBitIsAltOnlyWhereNoCharacterHasIt) {
  struct MetaCase {
    const char* bytes;
    bool eighth_bit_meta;
    DecodeAnswer answer;
    KeyPair key;
    std::size_t length;
  };
  const MetaCase cases[] = {
      {"\xf1", true, DecodeAnswer::kKey, {0, 16}, 1},        // Alt-q
      {"\xd1", true, DecodeAnswer::kKey, {0, 16}, 1},        // Alt-Q
      {"\xf8", true, DecodeAnswer::kKey, {0, 45}, 1},        // Alt-x
      {"\xe4", true, DecodeAnswer::kKey, {0, 32}, 1},        // Alt-d
      {"\xb1", true, DecodeAnswer::kKey, {0, 120}, 1},       // Alt-1, dropped later
      {"\xff", true, DecodeAnswer::kKey, {0, 14}, 1},        // Alt-Backspace
      {"\x8d", true, DecodeAnswer::kKey, {0, 28}, 1},        // Alt-Enter
      {"\x81", true, DecodeAnswer::kNotMine, {0, 0}, 1},     // Alt-Ctrl-A: nothing
      {"\x9b", true, DecodeAnswer::kNotMine, {0, 0}, 1},     // never a CSI
      {"\xc3\xb1", true, DecodeAnswer::kKey, {0, 46}, 1},    // two Alt keys, C first
      {"\xc3\xb1", false, DecodeAnswer::kText, {0, 0}, 2},    // ñ in UTF-8: a letter
      {"\xf1", false, DecodeAnswer::kNotMine, {0, 0}, 1},     // ñ in ISO 8859-1
      {"\xe9", false, DecodeAnswer::kNotMine, {0, 0}, 1},     // é
  };
  for (const MetaCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + (c.eighth_bit_meta ? " C" : " UTF-8"));
    Decoded d = decode_input(as_bytes(c.bytes), true, {}, c.eighth_bit_meta);
    EXPECT_EQ(d.answer, c.answer);
    EXPECT_EQ(d.length, c.length);
    if (c.answer == DecodeAnswer::kKey) {
      EXPECT_EQ(d.key, c.key);
    }
  }
  // Alt-Q and Alt-X both ways reach their codes.
  EXPECT_EQ(scan_code_key(decode_input(as_bytes("\xf1"), false, {}, true).key.scan), kKeyAltQ);
  EXPECT_EQ(scan_code_key(decode_input(as_bytes("\xf8"), false, {}, true).key.scan), kKeyAltA + ('x' - 'a'));
  // Esc and the letter stay Alt-letter in every locale.
  EXPECT_EQ(decode_input(as_bytes("\x1bq"), false, {}, true).key, (KeyPair{0, 16}));
  EXPECT_EQ(decode_input(as_bytes("\x1bq"), false, {}, false).key, (KeyPair{0, 16}));
}

// The input is an introducer and 200 digits with no final byte. Without a limit the decoder would
// ask for more on each call and the reader would have to keep a growing buffer.
TEST(InputDecoder, EndlessSequenceIsCutAtTheLimit) {
  std::string endless = "\x1b[" + std::string(200, '1');
  Decoded d = decode_input(as_bytes(endless), false);
  EXPECT_EQ(d.answer, DecodeAnswer::kNotMine);
  EXPECT_EQ(d.length, kMaxSequenceLength);
  // One byte below the limit still waits, which pins the cut to exactly kMaxSequenceLength.
  EXPECT_EQ(decode_input(as_bytes(endless.substr(0, kMaxSequenceLength - 1)), false).answer,
            DecodeAnswer::kNeedMore);
  std::vector<Decoded> rest = decode_all(endless);
  // The first answer takes kMaxSequenceLength of the 202 bytes; each digit left over then decodes
  // as a keystroke of its own.
  EXPECT_EQ(rest.size(), 1 + (endless.size() - kMaxSequenceLength));
}

// Strings from terminfo are matched before the built-in rules. "\x1b[99~" is skipped as unknown
// when no strings are passed, but here it gives F1.
TEST(InputDecoder, TerminfoStringsComeFirst) {
  std::vector<KeyString> strings = key_strings_from_terminfo({
      {"kf1", "\x1b[99~"},
      {"kf10", "\x1b[Q9"},
      {"kLFT5", "\x1b[555z"},
      {"kf11", "\x1b[23~"},  // not one we take
  });
  // kf11 is left out of the result, so its sequence below is decoded by the built-in rules and
  // still gives {0, 133}.
  ASSERT_EQ(strings.size(), 3u);
  std::vector<Decoded> got = decode_all("\x1b[99~\x1b[555z\x1b[23~", strings);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].key, (KeyPair{0, 59}));
  EXPECT_EQ(got[1].key, (KeyPair{0, 115}));
  EXPECT_EQ(got[2].key, (KeyPair{0, 133}));
  // A start of a terminfo string waits, even where the built-in decoding
  // would already have answered.
  EXPECT_EQ(decode_input(as_bytes("\x1b[Q"), false, strings).answer, DecodeAnswer::kNeedMore);
  EXPECT_EQ(decode_input(as_bytes("\x1b[Q9"), false, strings).key, (KeyPair{0, 68}));
  // Once the wait is over, the unfinished kf10 string no longer holds back the built-in meaning of
  // "\x1b[Q", so the same bytes that waited above now give {0, 60}.
  EXPECT_EQ(decode_input(as_bytes("\x1b[Q"), true, strings).key, (KeyPair{0, 60}));
}

// Keys, a mouse report and paste markers follow each other without gaps, so a length that is off
// by one would spoil the next answer: the b, for instance, comes right after the report's final M.
TEST(InputDecoder, StreamOfKeysAndReports) {
  std::vector<Decoded> got = decode_all("a\x1b[A\x1b[<0;2;3Mb\x1bk\x1b[200~x\x1b[201~");
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].key, (KeyPair{'a', 0}));
  EXPECT_EQ(got[1].key, (KeyPair{0, 72}));
  EXPECT_EQ(got[2].answer, DecodeAnswer::kMouse);
  EXPECT_EQ(got[3].key, (KeyPair{'b', 0}));
  EXPECT_EQ(got[4].key, (KeyPair{0, 37}));  // Alt-K
  EXPECT_EQ(got[5].answer, DecodeAnswer::kNotMine);
  // Only the paste markers are dropped; the text between them arrives as ordinary keys.
  EXPECT_EQ(got[6].key, (KeyPair{'x', 0}));
  EXPECT_EQ(got[7].answer, DecodeAnswer::kNotMine);
}

}  // namespace
}  // namespace ui
