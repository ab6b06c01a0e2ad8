// The terminal back end without a terminal: the bytes that display_render
// produces, applied to a model terminal (vt_model.h) and compared with the
// cell buffer cell by cell for every way of drawing the terminal offers;
// the colour mapping, what keeps the bytes few, the cursor, and the code
// page 437 glyph table.
#include "ui/terminal_display.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/cp437.h"
#include "ui/vt_model.h"
#include "support/program_reset.h"

namespace ui {
namespace {

using test::VtModel;
using test::VtPen;

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// What the pen of an attribute must look like on the terminal.
VtPen expected_pen(std::uint8_t attribute, bool monochrome, bool bright_colours) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  VtPen pen;
  if (monochrome) {
    if ((attribute & 0x77) == 0) return pen;
    pen.bold = attribute & 0x08;
    pen.reverse = attribute & 0x70;
    pen.underline = !pen.reverse && (attribute & 0x07) == 1;
    pen.blink = attribute & 0x80;
    return pen;
  }
  bool bright = attribute & 0x08;
  pen.foreground = (bright && bright_colours ? 90 : 30) + kAnsi[attribute & 7];
  pen.bold = bright && !bright_colours;
  pen.background = 40 + kAnsi[(attribute >> 4) & 7];
  pen.blink = attribute & 0x80;
  return pen;
}

// The terminal's ways of drawing that change the bytes: what its
// description says (the renderer's settings) and what it really does (the
// model's traits), which differ where a multiplexer runs under a TERM of
// another terminal.
struct Terminal {
  const char* name;
  bool utf8, bright_colours, bce, ech, rep, el = true, cuf = true;
  test::VtRepeat repeats = test::VtRepeat::kEveryGlyph;
};
constexpr Terminal kTerminals[] = {
    {"xterm-256color", true, true, true, true, true},
    {"screen (8 colours, no bce, ech, rep)", true, false, false, false, false},
    {"linux console (ech, bce, no rep)", true, false, true, true, false},
    {"LANG=C with the alternate set", false, false, false, false, false},
    {"LANG=C xterm", false, true, true, true, true},
    {"tmux with TERM=xterm-256color", true, true, true, true, true, true, true,
     test::VtRepeat::kOneByteGlyphs},
    {"tmux with TERM=xterm-256color, LANG=C", false, true, true, true, true, true, true,
     test::VtRepeat::kOneByteGlyphs},
    {"GNU screen with TERM=xterm-256color (screen's own bce and rep)", true, true, false, true, false,
     true, true, test::VtRepeat::kNothing},
    {"no EL, ECH nor CUF", true, true, true, false, true, false, false},
};

test::VtTraits traits(const Terminal& t) {
  return {t.bce, t.repeats, t.el, t.ech, t.cuf};
}

void configure(DisplayState& d, const Terminal& t) {
  d = DisplayState{};
  d.utf8 = t.utf8;
  d.bright_colours = t.bright_colours;
  d.erase_keeps_background = t.bce;
  d.erase_characters = t.ech;
  d.erase_line = t.el;
  d.cursor_forward = t.cuf;
  d.repeat_character = t.rep;
  d.acsc = "llkkmmjjqqxxttuuvvwwnnaa00";
  d.enter_acs = "\x1b(0";
  d.exit_acs = "\x1b(B";
}

// Every cell the model shows against the buffer: the glyph, and the pen
// as far as it shows (a blank shows only its background, reverse and
// underline).  Returns the first difference, "" when there is none.
std::string compare(const VtModel& vt, const DisplayState& d, const ScreenState& s) {
  bool mono = s.working_mode == 7;
  for (int r = 0; r < s.screen_rows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      Cell cell = s.cells[static_cast<std::size_t>(r * kScreenColumns + c)];
      std::uint8_t code = mono && (cell_attr(cell) & 0x77) == 0 ? ' ' : cell_char(cell);
      std::string glyph;
      bool alternate = false;
      if (d.utf8) {
        glyph = std::string(cp437_utf8(code));
      } else {
        NarrowGlyph g = cp437_narrow(code, d.acsc);
        glyph = std::string(1, g.ch);
        alternate = g.alternate;
      }
      const test::VtCell& shown = vt.at(r, c);
      std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
      bool blank = glyph == " " || glyph == "\xC2\xA0";
      if (!(blank && shown.glyph == " ") && (shown.glyph != glyph || shown.alternate != alternate))
        return where + ": glyph '" + shown.glyph + "' for '" + glyph + "'";
      VtPen want = expected_pen(cell_attr(cell), mono, d.bright_colours);
      VtPen got = shown.pen;
      if (blank && shown.glyph == " ") {
        want.foreground = got.foreground;
        want.bold = got.bold;
        want.blink = got.blink;
      }
      if (!(want == got)) return where + ": pen differs";
    }
  }
  return vt.unknown().empty() ? "" : "unknown bytes: " + vt.unknown();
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

// Random screens of text, boxes and blank runs in a few attributes, then
// random changes, drawn on each kind of terminal: the model terminal shows
// exactly the buffer after every render.
TEST_F(TerminalDisplayTest, TheTerminalShowsTheBufferAfterEveryRender) {
  const std::uint8_t attributes[] = {0x0F, 0x07, 0x1E, 0x1A, 0x20, 0x70, 0x4F, 0x8E, 0x00, 0x01, 0x09};
  const std::uint8_t codes[] = {' ', ' ', ' ', 'A', 'z', 0xCD, 0xC4, 0xBA, 0xB3, 0xDB, 0x00, 0xFF, 0x1A, 0x82};
  for (int mode : {3, 7}) {
    for (const Terminal& t : kTerminals) {
      SCOPED_TRACE(std::string(t.name) + (mode == 7 ? ", monochrome" : ", colour"));
      std::mt19937 random(7);
      screen_reset();
      screen().working_mode = mode;
      configure(d, t);
      VtModel vt(25, 80, traits(t));
      for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        if (round % 10 == 0) display_invalidate(d);
        int changes = round == 0 ? 2000 : static_cast<int>(random() % 300);
        for (int i = 0; i < changes; ++i) {
          int row = static_cast<int>(random() % 25), column = static_cast<int>(random() % 80);
          int run = static_cast<int>(random() % 30) + 1;
          Cell cell = make_cell(codes[random() % std::size(codes)], attributes[random() % std::size(attributes)]);
          for (int k = 0; k < run && column + k < 80; ++k) set_cell(row, column + k, cell);
        }
        vt.feed(display_render(d, screen()));
        ASSERT_EQ(compare(vt, d, screen()), "");
      }
    }
  }
}

TEST_F(TerminalDisplayTest, OneCellChangeCostsAFewBytes) {
  set_attribute(0x1E);
  clear_screen();
  (void)display_render(d, screen());
  put_char_at(0xC9, 12, 40);
  std::string bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[13;41H\xE2\x95\x94");

  // A new attribute sends only what changed of the pen.
  set_attribute(0x4F);
  put_char_at('x', 3, 3);
  EXPECT_EQ(display_render(d, screen()), "\x1b[4;4H\x1b[97;41mx");
  set_attribute(0x4E);
  put_char_at('y', 3, 4);
  EXPECT_EQ(display_render(d, screen()), "\x1b[93my");
}

TEST_F(TerminalDisplayTest, NearbyChangesOnOneLineShareTheCursorMove) {
  set_attribute(0x07);
  clear_screen();
  (void)display_render(d, screen());
  put_char_at('a', 5, 10);
  put_char_at('b', 5, 12);  // the unchanged blank between is cheaper to resend
  put_char_at('c', 5, 60);  // further on the same row: a forward move
  std::string bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[6;11Ha b\x1b[47Cc");
}

TEST_F(TerminalDisplayTest, RunsGoOutAsRepeatsAndErasesWhereTheTerminalHasThem) {
  set_attribute(0x1A);
  clear_screen();
  (void)display_render(d, screen());
  put_repeated_at(0xCD, 40, 2, 10);  // a line of 40
  set_attribute(0x0F);
  put_repeated_at('x', 70, 3, 0);    // a row of x, then blanks in another colour
  put_repeated_at(' ', 10, 3, 70);
  std::string bytes = display_render(d, screen());
  // A glyph of three bytes is written out (tmux and GNU screen repeat no
  // glyph of more than one byte); one of one byte is repeated.
  std::string line;
  for (int i = 0; i < 40; ++i) line += "\xE2\x95\x90";
  EXPECT_EQ(bytes, "\x1b[3;11H" + line + "\r\n\x1b[97;40mx\x1b[69b\x1b[K");
  // The same line through the alternate set is one byte, and repeated.
  screen_reset();
  d = DisplayState{};
  d.utf8 = false;
  d.acsc = "qq";
  d.enter_acs = "\x1b(0";
  d.exit_acs = "\x1b(B";
  set_attribute(0x07);
  clear_screen();
  (void)display_render(d, screen());
  put_repeated_at(0xC4, 40, 2, 10);
  EXPECT_EQ(display_render(d, screen()), "\x1b[3;11H\x1b(0q\x1b[39b\x1b(B");

  // Without REP the line is written out in full, and the blanks still go
  // with EL where erasing keeps the colour.
  screen_reset();
  d = DisplayState{};
  d.repeat_character = false;
  set_attribute(0x1A);
  clear_screen();
  (void)display_render(d, screen());
  set_attribute(0x0F);
  put_repeated_at('x', 5, 3, 0);
  bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[4;1H\x1b[97;40mxxxxx");
  d.erase_keeps_background = false;  // no bce: blanks in a colour are sent as blanks
  set_attribute(0x1A);
  put_repeated_at(' ', 5, 3, 0);
  bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\r\x1b[92;44m     ");

  // Without EL the blanks to the end of the row are ECH, without either
  // they are written; without CUF the cursor moves by CUP.
  screen_reset();
  d = DisplayState{};
  set_attribute(0x07);
  clear_screen();
  put_repeated_at('x', 80, 5, 0);
  (void)display_render(d, screen());
  d.erase_line = false;
  put_repeated_at(' ', 70, 5, 10);
  EXPECT_EQ(display_render(d, screen()), "\x1b[6;11H\x1b[70X");
  d.erase_characters = false;
  put_repeated_at('x', 80, 5, 0);
  (void)display_render(d, screen());
  put_repeated_at(' ', 70, 5, 10);
  EXPECT_EQ(display_render(d, screen()), "\x1b[6;11H \x1b[69b");
  put_char_at('a', 5, 10);
  put_char_at('b', 5, 60);
  d.cursor_forward = false;
  EXPECT_EQ(display_render(d, screen()), "\x1b[6;11Ha\x1b[6;61Hb");
}

TEST_F(TerminalDisplayTest, FullRepaintClearsInTheCommonestBlankAndSkipsThoseCells) {
  set_attribute(0x0F);
  clear_screen();
  put_string_at("hello", 0, 0);
  std::string bytes = display_render(d, screen());
  EXPECT_EQ(bytes, "\x1b[0m\x1b[H\x1b[97;40m\x1b[2Jhello\x1b[?25l");
  // An invalidated display or a line mode switch repaints in the same way.
  display_invalidate(d);
  EXPECT_EQ(display_render(d, screen()), bytes);
  screen().screen_rows = 50;
  clear_screen();
  put_string_at("hello", 0, 0);
  EXPECT_EQ(display_render(d, screen()), "\x1b[0m\x1b[H\x1b[97;40m\x1b[2Jhello");
  // Without bce the clear gives the default colours: every cell is sent.
  display_invalidate(d);
  d.erase_keeps_background = false;
  bytes = display_render(d, screen());
  EXPECT_EQ(bytes.find("\x1b[2J"), 7u);
  EXPECT_GE(bytes.size(), 50u * 80 / 10);
  EXPECT_EQ(display_size_notice(50), "Folimare needs a terminal of at least 80 x 50; please enlarge it.");
}

TEST_F(TerminalDisplayTest, ColoursFollowTheCgaOrderWithBoldWhereBrightIsMissing) {
  struct ColourCase {
    std::uint8_t attribute;
    const char* sgr16;
    const char* sgr8;
  };
  const ColourCase cases[] = {
      {0x01, "34;40", "34;40"},         // blue
      {0x04, "31;40", "31;40"},         // red
      {0x06, "33;40", "33;40"},         // brown
      {0x0E, "93;40", "1;33;40"},       // yellow
      {0x1E, "93;44", "1;33;44"},       // yellow on blue
      {0x4F, "97;41", "1;37;41"},       // bright white on red
      {0x70, "30;47", "30;47"},         // black on light grey
      {0x9A, "5;92;44", "1;5;32;44"},   // blinking light green on blue
      {0xF0, "5;30;47", "5;30;47"},     // bright background: blink, normal colour
  };
  for (const ColourCase& c : cases) {
    for (bool bright : {true, false}) {
      SCOPED_TRACE(std::to_string(c.attribute) + (bright ? " 16" : " 8"));
      d = DisplayState{};
      d.bright_colours = bright;
      set_attribute(c.attribute);
      put_repeated_at('X', 25 * 80, 0, 0);
      std::string bytes = display_render(d, screen());
      std::string start = "\x1b[0m\x1b[H\x1b[2J\x1b[" + std::string(bright ? c.sgr16 : c.sgr8) + "mX\x1b[79b\r\n";
      EXPECT_EQ(bytes.substr(0, start.size()), start);
    }
  }
}

TEST_F(TerminalDisplayTest, MonochromeUsesBoldReverseUnderline) {
  struct MonoCase {
    std::uint8_t attribute;
    const char* sgr;
    char shown;
  };
  const MonoCase cases[] = {
      {0x0F, "\x1b[1m", 'X'},   {0x70, "\x1b[7m", 'X'},  {0x01, "\x1b[4m", 'X'},
      {0x09, "\x1b[1;4m", 'X'}, {0x87, "\x1b[5m", 'X'},
  };
  screen().working_mode = 7;
  for (const MonoCase& c : cases) {
    SCOPED_TRACE(c.attribute);
    d = DisplayState{};
    set_attribute(0x07);
    clear_screen();
    set_attribute(c.attribute);
    put_char_at('X', 0, 0);
    EXPECT_EQ(display_render(d, screen()), std::string("\x1b[0m\x1b[H\x1b[2J") + c.sgr + c.shown + "\x1b[?25l");
  }
  // 00h and 88h show nothing: the cell stays erased.
  for (int invisible : {0x00, 0x88}) {
    d = DisplayState{};
    set_attribute(0x07);
    clear_screen();
    set_attribute(static_cast<std::uint8_t>(invisible));
    put_char_at('X', 0, 0);
    EXPECT_EQ(display_render(d, screen()), "\x1b[0m\x1b[H\x1b[2J \x1b[?25l");  // sent as a blank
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

// The size notice in lines of the terminal's width, broken between words.
TEST_F(TerminalDisplayTest, TheNoticeIsBrokenBetweenWords) {
  const std::string notice = display_size_notice(24);
  EXPECT_EQ(notice, "Folimare needs a terminal of at least 80 x 24; please enlarge it.");
  struct WrapCase {
    int width;
    std::vector<std::string> lines;
  };
  const WrapCase cases[] = {
      {80, {notice}},
      {65, {notice}},
      {60, {"Folimare needs a terminal of at least 80 x 24; please", "enlarge it."}},
      {20, {"Folimare needs a", "terminal of at least", "80 x 24; please", "enlarge it."}},
      {5, {"Folimare", "needs", "a", "terminal", "of at", "least", "80 x", "24;", "please", "enlarge", "it."}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(wrap_words(notice, c.width), c.lines);
  }
}

// A screen taller than the terminal (25 rows on 24, until it is laid out
// again) shows its top rows and never writes past the terminal's last.
TEST_F(TerminalDisplayTest, AScreenTallerThanTheTerminalShowsItsTopRows) {
  screen().screen_rows = 25;
  set_attribute(0x07);
  clear_screen();
  put_string_at("top", 0, 0);
  put_string_at("last", 24, 0);
  d.display_rows = 24;
  set_position(24, 3);
  cursor_show_at_position();
  const std::string bytes = display_render(d, screen());
  EXPECT_EQ(bytes.find("last"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[25;"), std::string::npos);
  VtModel vt(24, 80);
  vt.feed(bytes);
  EXPECT_EQ(vt.at(0, 0).glyph, "t");
  EXPECT_EQ(vt.cursor_row(), 23);
  // The terminal grown: the whole screen is sent again.
  d.display_rows = 25;
  EXPECT_NE(display_render(d, screen()).find("last"), std::string::npos);
}

TEST_F(TerminalDisplayTest, OnlyAltQCtrlCEscAndQEndTheSizeNotice) {
  struct NoticeCase {
    KeyPair key;
    bool ends;
  };
  const NoticeCase cases[] = {
      {{27, 1}, true},  {{3, 46}, true},   {{'q', 16}, true}, {{'Q', 16}, true}, {{0, 16}, true},
      {{'x', 45}, false}, {{13, 28}, false}, {{0, 45}, false}, {{0, 72}, false},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.key.character) + "/" + std::to_string(c.key.scan));
    EXPECT_EQ(ends_size_notice(c.key), c.ends);
  }
}

TEST_F(TerminalDisplayTest, GlyphTableRoundTripsThroughUtf8) {
  struct GlyphCase {
    std::uint8_t code;
    const char* utf8;
    char ascii;
  };
  const GlyphCase cases[] = {
      {0x00, " ", ' '},
      {0x01, "\xE2\x98\xBA", 'o'},  // U+263A
      {0x41, "A", 'A'},
      {0x7F, "\xE2\x8C\x82", '^'},  // U+2302
      {0x81, "\xC3\xBC", 'u'},
      {0xC9, "\xE2\x95\x94", '+'},  // U+00FC, U+2554
      {0xCD, "\xE2\x95\x90", '='},
      {0xB3, "\xE2\x94\x82", '|'},  // U+2550, U+2502
      {0xDB, "\xE2\x96\x88", '#'},
      {0xE1, "\xC3\x9F", 'B'},  // U+2588, U+00DF
      {0xFB, "\xE2\x88\x9A", 'v'},
      {0xFF, "\xC2\xA0", ' '},  // U+221A, U+00A0
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(cp437_utf8(c.code), c.utf8);
    EXPECT_EQ(cp437_ascii(c.code), c.ascii);
  }
  // Every code has its own picture, except 0 which is a blank like 20h.
  for (int a = 1; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b)
      EXPECT_NE(cp437_utf8(static_cast<std::uint8_t>(a)), cp437_utf8(static_cast<std::uint8_t>(b)))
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
  for (const Terminal& t : kTerminals) {
    SCOPED_TRACE(t.name);
    screen_reset();
    configure(d, t);
    set_attribute(0x07);
    for (int code = 0; code < 256; ++code) put_char_at(static_cast<std::uint8_t>(code), code / 80, code % 80);
    std::string bytes = display_render(d, screen());
    // Only ESC (of our own sequences), CR and LF may appear below 20h, and
    // SO/SI where they are the terminal's own smacs/rmacs.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto byte = static_cast<unsigned char>(bytes[i]);
      bool allowed = byte >= 0x20 || byte == 0x1b || byte == '\r' || byte == '\n';
      EXPECT_TRUE(allowed) << "byte " << static_cast<int>(byte) << " at " << i;
      EXPECT_NE(byte, 0x7F);
      if (!t.utf8) {
        EXPECT_LT(byte, 0x80) << "at " << i;
      }
    }
    EXPECT_EQ(count_of(bytes, "\x1b(0"), t.utf8 ? 0 : count_of(bytes, "\x1b(B"));
    VtModel vt(25, 80, traits(t));
    vt.feed(bytes);
    EXPECT_EQ(compare(vt, d, screen()), "");
  }
}

}  // namespace
}  // namespace ui
