// The terminal back end without a terminal: the bytes that display_render
// produces for full repaints and small changes, the colour mapping, the
// cursor, and the code page 437 glyph table.
#include "ui/terminal_display.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/cp437.h"
#include "support/program_reset.h"

namespace ui {
namespace {

// Counts the occurrences of a byte sequence.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What a plain-text terminal would show: escape sequences removed.
std::string visible_text(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
    } else if (bytes[i] == '\x1b' && i + 2 < bytes.size() && bytes[i + 1] == '(') {
      i += 2;
    } else if (bytes[i] != '\r' && bytes[i] != '\n') {
      text += bytes[i];
    }
  }
  return text;
}

class TerminalDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    screen().display_rows = 60;
  }
  void TearDown() override {
    ::test::reset_program_state();
  }
  DisplayState d;
};

TEST_F(TerminalDisplayTest, FullRepaintSendsEveryCellOfEveryRow) {
  for (int rows : {25, 50}) {
    SCOPED_TRACE(rows);
    screen_reset();
    d = DisplayState{};
    screen().screen_rows = rows;
    set_attribute(0x07);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kScreenColumns; ++c) put_char_at(static_cast<std::uint8_t>('A' + (r + c) % 26), r, c);
    std::string bytes = display_render(d, screen());
    std::string text = visible_text(bytes);
    ASSERT_EQ(text.size(), static_cast<std::size_t>(rows * kScreenColumns));
    for (int r = 0; r < rows; ++r) EXPECT_EQ(text.substr(static_cast<std::size_t>(r * 80), 80), row_text(r));
    EXPECT_EQ(count_of(bytes, "\x1b[2J"), 1);
    EXPECT_EQ(count_of(bytes, "m"), count_of(bytes, "\x1b[0m") + 1);  // one colour change only
    EXPECT_LT(bytes.size(), static_cast<std::size_t>(rows * 80 + rows * 2 + 64));

    // Nothing changed: nothing but the (already hidden) cursor to send.
    EXPECT_EQ(display_render(d, screen()), "");
  }
}

TEST_F(TerminalDisplayTest, OneCellChangeCostsAFewBytes) {
  set_attribute(0x1E);
  clear_screen();
  (void)display_render(d, screen());
  put_char_at(0xC9, 12, 40);
  std::string bytes = display_render(d, screen());
  EXPECT_LE(bytes.size(), 30u);
  EXPECT_NE(bytes.find("\x1b[13;41H"), std::string::npos);
  EXPECT_EQ(bytes.find('m'), std::string::npos);  // same attribute as the last cell sent
  EXPECT_NE(bytes.find("\xE2\x95\x94"), std::string::npos);

  // A new attribute adds one colour change, nothing more.
  set_attribute(0x4F);
  put_char_at('x', 3, 3);
  bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[4;4H\x1b[0;97;41mx");
}

TEST_F(TerminalDisplayTest, NearbyChangesOnOneLineShareTheCursorMove) {
  set_attribute(0x07);
  clear_screen();
  (void)display_render(d, screen());
  put_char_at('a', 5, 10);
  put_char_at('b', 5, 12);  // the unchanged blank between is cheaper to resend
  put_char_at('c', 5, 60);
  std::string bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[6;11Ha b\x1b[6;61Hc");
}

TEST_F(TerminalDisplayTest, ColoursFollowTheCgaOrder) {
  struct ColourCase {
    std::uint8_t attribute;
    const char* sgr;
  };
  const ColourCase cases[] = {
      {0x01, "\x1b[0;34;40m"},   // blue
      {0x04, "\x1b[0;31;40m"},   // red
      {0x03, "\x1b[0;36;40m"},   // cyan
      {0x06, "\x1b[0;33;40m"},   // brown
      {0x0E, "\x1b[0;93;40m"},   // yellow
      {0x1E, "\x1b[0;93;44m"},   // yellow on blue
      {0x4F, "\x1b[0;97;41m"},   // bright white on red
      {0x70, "\x1b[0;30;47m"},   // black on light grey
      {0x9A, "\x1b[0;92;44;5m"}, // blinking light green on blue
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    d = DisplayState{};
    set_attribute(c.attribute);
    clear_screen();
    std::string bytes = display_render(d, screen());
    EXPECT_NE(bytes.find(c.sgr), std::string::npos);
  }
}

TEST_F(TerminalDisplayTest, MonochromeUsesBoldReverseUnderline) {
  struct MonoCase {
    std::uint8_t attribute;
    const char* sgr;
    char shown;
  };
  const MonoCase cases[] = {
      {0x07, "\x1b[0m", 'X'},     {0x0F, "\x1b[0;1m", 'X'}, {0x70, "\x1b[0;7m", 'X'},
      {0x01, "\x1b[0;4m", 'X'},   {0x09, "\x1b[0;1;4m", 'X'}, {0x87, "\x1b[0;5m", 'X'},
      {0x00, "\x1b[0m", ' '},     {0x88, "\x1b[0m", ' '},
  };
  screen().working_mode = 7;
  for (const MonoCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    d = DisplayState{};
    set_attribute(c.attribute);
    clear_screen();
    put_char_at('X', 0, 0);
    std::string bytes = display_render(d, screen());
    std::size_t at = bytes.find("\x1b[H\x1b[2J");
    ASSERT_NE(at, std::string::npos);
    std::string after = bytes.substr(at + 7);
    EXPECT_EQ(after.substr(0, std::string(c.sgr).size() + 1), std::string(c.sgr) + c.shown);
  }
}

TEST_F(TerminalDisplayTest, CursorShapeAndPositionGoLast) {
  screen_init();
  (void)display_render(d, screen());
  set_position(3, 7);
  cursor_show_at_position();
  EXPECT_EQ(display_render(d, screen()), "\x1b[4;8H\x1b[4 q\x1b[?25h");
  cursor_show_tall();
  EXPECT_EQ(display_render(d, screen()), "\x1b[2 q");
  put_char_at('q', 0, 0);
  EXPECT_EQ(display_render(d, screen()), "\x1b[Hq\x1b[4;8H");
  cursor_hide();
  EXPECT_EQ(display_render(d, screen()), "\x1b[?25l");
  d.cursor_styles = false;  // the Linux console: no shape sequences at all
  cursor_show_tall();
  EXPECT_EQ(display_render(d, screen()), "\x1b[?25h");
}

TEST_F(TerminalDisplayTest, InvalidatedOrResizedDisplayRepaintsEverything) {
  put_string_at("hello", 0, 0);
  (void)display_render(d, screen());
  display_invalidate(d);
  std::string bytes = display_render(d, screen());
  EXPECT_EQ(visible_text(bytes).size(), 25u * 80);
  screen().screen_rows = 50;  // a line mode switch repaints too
  bytes = display_render(d, screen());
  EXPECT_EQ(visible_text(bytes).size(), 50u * 80);
  EXPECT_EQ(display_size_notice(50), "Folimare needs a terminal of at least 80 x 50; please enlarge it.");
}

TEST_F(TerminalDisplayTest, GlyphTableRoundTripsThroughUtf8) {
  struct GlyphCase {
    std::uint8_t code;
    char32_t unicode;
    const char* utf8;
    char ascii;
  };
  const GlyphCase cases[] = {
      {0x00, U' ', " ", ' '},          {0x01, U'\u263A', "\xE2\x98\xBA", 'o'},
      {0x41, U'A', "A", 'A'},          {0x7F, U'\u2302', "\xE2\x8C\x82", '^'},
      {0x81, U'\u00FC', "\xC3\xBC", 'u'}, {0xC9, U'\u2554', "\xE2\x95\x94", '+'},
      {0xCD, U'\u2550', "\xE2\x95\x90", '='}, {0xB3, U'\u2502', "\xE2\x94\x82", '|'},
      {0xDB, U'\u2588', "\xE2\x96\x88", '#'}, {0xE1, U'\u00DF', "\xC3\x9F", 'B'},
      {0xFB, U'\u221A', "\xE2\x88\x9A", 'v'}, {0xFF, U'\u00A0', "\xC2\xA0", ' '},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437_unicode(c.code), c.unicode);
    EXPECT_EQ(cp437_utf8(c.code), c.utf8);
    EXPECT_EQ(cp437_ascii(c.code), c.ascii);
  }
  // Every code has its own picture, except 0 which is a blank like 20h.
  for (int a = 1; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      EXPECT_NE(cp437_unicode(static_cast<std::uint8_t>(a)), cp437_unicode(static_cast<std::uint8_t>(b)))
          << a << " and " << b;
}

TEST_F(TerminalDisplayTest, NarrowGlyphsUseTheAlternateSetOnlyWhereTheTerminalHasIt) {
  // Lines as themselves, the cross as '+', the shades as ':', the block as '#'.
  const std::string acsc = "llkkmmjjqqxxttuuvvwwn+a:0#";
  EXPECT_EQ(cp437_narrow(0xC9, acsc).ch, 'l');
  EXPECT_TRUE(cp437_narrow(0xC9, acsc).alternate);
  EXPECT_EQ(cp437_narrow(0xBC, acsc).ch, 'j');
  EXPECT_EQ(cp437_narrow(0xC5, acsc).ch, '+');     // 'n' maps to '+' on this terminal
  EXPECT_EQ(cp437_narrow(0xB1, acsc).ch, ':');
  EXPECT_EQ(cp437_narrow(0xDB, acsc).ch, '#');
  EXPECT_FALSE(cp437_narrow(0x82, acsc).alternate);
  EXPECT_EQ(cp437_narrow(0x82, acsc).ch, 'e');
  // No acsc at all: ASCII shapes.
  EXPECT_FALSE(cp437_narrow(0xC9, "").alternate);
  EXPECT_EQ(cp437_narrow(0xC9, "").ch, '+');
  // A mapping to a control byte is never trusted.
  EXPECT_EQ(cp437_narrow(0xC4, std::string("q\x1b", 2)).ch, '-');
  EXPECT_FALSE(cp437_narrow(0xC4, std::string("q\x1b", 2)).alternate);
}

TEST_F(TerminalDisplayTest, NoCodeEverReachesTheTerminalAsAControlByte) {
  struct Mode {
    const char* name;
    bool utf8;
    const char* acsc;
  };
  const Mode modes[] = {{"utf8", true, ""}, {"acs", false, "llkkmmjjqqxxttuuvvwwnnaa00"}, {"ascii", false, ""}};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.name);
    screen_reset();
    d = DisplayState{};
    d.utf8 = m.utf8;
    d.acsc = m.acsc;
    d.enter_acs = "\x1b(0";
    d.exit_acs = "\x1b(B";
    set_attribute(0x07);
    for (int code = 0; code < 256; ++code) put_char_at(static_cast<std::uint8_t>(code), code / 80, code % 80);
    std::string bytes = display_render(d, screen());
    // Only ESC (of our own sequences), CR and LF may appear below 20h.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto byte = static_cast<unsigned char>(bytes[i]);
      bool allowed = byte >= 0x20 || byte == 0x1b || byte == '\r' || byte == '\n';
      EXPECT_TRUE(allowed) << "byte " << static_cast<int>(byte) << " at " << i;
      EXPECT_NE(byte, 0x7F);
      if (!m.utf8) {
        EXPECT_LT(byte, 0x80) << "at " << i;
      }
    }
    // Without UTF-8 every cell is exactly one byte on the terminal.
    if (!m.utf8) {
      EXPECT_EQ(visible_text(bytes).size(), 25u * 80);
    }
    EXPECT_EQ(count_of(bytes, "\x1b(0"), m.acsc[0] ? count_of(bytes, "\x1b(B") : 0);
  }
}

}  // namespace
}  // namespace ui
