/*
 * Checks how the viewer turns file bytes into screen lines, in ASCII and in hex mode, and how it
 * finds line starts when moving backwards. view_read_line takes the next line from the shared
 * buffer position and leaves the position after it, so consecutive calls walk down the file;
 * view_draw_line does the same and puts the result on a screen row. The mode, column and mask are
 * set in viewer_state before a line is read. view_back_lines and view_align_top work on the same
 * position, so the tests seek first and check view_tell afterwards.
 */
#include "viewer/view_lines.h"

#include <string>

#include "tests/viewer/viewer_fixture.h"
#include "ui/screen.h"
#include "viewer/view_page.h"
#include "support/screen_text.h"

namespace viewer {
namespace {

using testing::ViewerFixture;
using LinesTest = ViewerFixture;

// Drops trailing blanks, so the expected strings need not spell out any padding up to the screen
// width.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST_F(LinesTest, AsciiLinesAsTheyAreShown) {
  const std::string long_line = [] {
    std::string t;
    for (int k = 1; k <= 120; ++k) t.push_back(static_cast<char>('0' + k % 10));
    return t;
  }();
  struct Case {
    std::string content;
    int column;
    // Applied before control bytes are recognised: under 127 the byte 8D becomes 0D, a carriage
    // return that takes no column, so the fifth case shows "Aa !" in 4 columns.
    std::uint8_t mask;
    std::string shown;   // the visible columns, trailing blanks trimmed
    // Counts the whole line, whatever the column and the 80 visible cells: 120 for the long line
    // even when shown from column 115. In "ab\tc" the tab moves from column 2 to 8 and c ends at
    // 9.
    int width;
    // Shown from the same column, so "next" vanishes when the view starts at column 10.
    std::string next;    // what the following line shows
  } cases[] = {
      {"ab\tc\nnext", 0, 255, "ab      c", 9, "next"},
      {"abcde\tX", 0, 255, "abcde   X", 9, ""},  // a tab at column 5 goes to 8
      {"\tX", 0, 255, "        X", 9, ""},
      {std::string("a\rb\0c\r\nz", 8), 0, 255, "abc", 3, "z"},  // CR and NUL take no column
      {std::string("\xC1\xE1 \x8D!", 5), 0, 127, "Aa !", 4, ""},
      {std::string("\xC1\xE1", 2), 0, 255, "\xC1\xE1", 2, ""},
      {"\x01\x1b\x7f", 0, 255, "\x01\x1b\x7f", 3, ""},  // control bytes are glyphs
      {long_line + "\nnext", 0, 255, long_line.substr(0, 80), 120, "next"},
      {long_line + "\nnext", 10, 255, long_line.substr(10, 80), 120, ""},
      {long_line, 115, 255, long_line.substr(115), 120, ""},
      {"short\nnext", 10, 255, "", 5, ""},
      {"\n\nthird", 0, 255, "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 20) + " col " + std::to_string(c.column));
    open_file("T.TXT", c.content);
    viewer_state().view_col = c.column;
    viewer_state().view_mask = c.mask;
    const ViewLine line = view_read_line();
    EXPECT_EQ(trimmed(line.cells), c.shown);
    EXPECT_LE(line.cells.size(), 80u);
    EXPECT_EQ(line.width, c.width);
    EXPECT_FALSE(line.empty);
    // For the long line this also shows that the cells right of the screen were read past, not
    // left for the next call.
    EXPECT_EQ(trimmed(view_read_line().cells), c.next);
    close_file();
  }
}

TEST_F(LinesTest, TheEndOfTheFileGivesAnEmptyLineOnlyWhenNothingIsLeft) {
  open_file("T.TXT", "one\ntwo");
  EXPECT_FALSE(view_read_line().empty);
  EXPECT_FALSE(view_read_line().empty);  // no final line feed: still a line
  // The flag means that no byte was left to read, which differs from a blank line: "\n\nthird"
  // above has width 0 and still is not empty.
  EXPECT_TRUE(view_read_line().empty);
  close_file();
  open_file("H.BIN", std::string(16, 'x'), 'H');
  EXPECT_FALSE(view_read_line().empty);
  // Sixteen bytes fill one hex line exactly, so the second call starts at the end and must not
  // produce a line of blanks.
  EXPECT_TRUE(view_read_line().empty);
}

TEST_F(LinesTest, HexLinesOfATwentyByteFile) {
  std::string content = "ABCDEFGHIJKLMNOP";
  content += std::string("\x01\xC1\x7F" "z", 4);
  open_file("H.BIN", content, 'H');
  viewer_state().view_col = 7;  // no effect in hex mode
  viewer_state().view_mask = 127;
  // Both rows are filled with # first, so a cell that the drawing leaves out would show in the
  // comparison.
  ui::put_repeated_at('#', 80, 2, 0);
  ui::put_repeated_at('#', 80, 3, 0);
  EXPECT_TRUE(view_draw_line(2));
  EXPECT_TRUE(view_draw_line(3));
  EXPECT_FALSE(view_draw_line(4));
  // The 80 columns are 8 for the offset and its gap, 52 for four groups of hex fields, then a bar,
  // 16 characters, a bar and two blanks. The literal is split after \xBA because the A that
  // follows would be taken as a further hex digit.
  EXPECT_EQ(::test::row_text(2),
            "000000  41 42 43 44  45 46 47 48  49 4A 4B 4C  4D 4E 4F 50  \xBA"
            "ABCDEFGHIJKLMNOP\xBA  ");
  // Four fields, twelve blank ones, four characters and twelve blanks; the
  // hex digits show the byte unmasked, the characters masked (below 32 a dot).
  EXPECT_EQ(::test::row_text(3), "000010  01 C1 7F 7A" + std::string(41, ' ') +
                                     "\xBA"
                                     ".A\x7Fz" +
                                     std::string(12, ' ') + "\xBA  ");
}

TEST_F(LinesTest, HexOffsetsWidenOnlyWhenTheyNeedMoreDigits) {
  // Opened for its mode: close_file leaves view_mode alone, so the files opened by hand below are
  // read as hex too.
  open_file("H.BIN", "x", 'H');
  struct Case {
    std::int64_t offset;
    // With six digits the closing bar is in column 78, with eight in column 80. From nine digits
    // on blanks must be given up to stay within 80, and at ten the gap after the offset shrinks to
    // one.
    std::string start;
  } cases[] = {
      {0xFFFFF0, "FFFFF0  "},
      {0x1000000, "1000000  "},
      {0xFFFFFFF0, "FFFFFFF0  "},
      {0x100000000, "100000000  "},
      {0x1000000000, "1000000000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    // A sparse file with one byte at the offset.
    tmp.write_file("c/S.BIN", "");
    std::FILE* f = std::fopen((root + "/S.BIN").c_str(), "r+");
    ASSERT_NE(f, nullptr);
    // Writing past the end leaves a hole that takes little disk space. The largest offset is 64
    // GB, far too much for open_file, which needs the whole content as a string.
    ASSERT_EQ(::fseeko(f, c.offset, SEEK_SET), 0);
    std::fputc('Q', f);
    std::fclose(f);
    close_file();
    dos::DosResult<int> opened = dos::dos().open_file("S.BIN", dos::OpenMode::kRead);
    ASSERT_TRUE(opened.ok());
    viewer_state().handle = opened.value;
    // Done here as open_file would do it; storing the handle also lets close_file release this
    // file in the next round or in TearDown.
    viewer_state().file_size = c.offset + 1;
    view_open_buffer(opened.value);
    view_seek(opened.value, c.offset);
    const ViewLine line = view_read_line();
    EXPECT_EQ(line.cells.substr(0, c.start.size()), c.start);
    EXPECT_EQ(line.cells.substr(c.start.size(), 3), "51 ");
    EXPECT_LE(line.cells.size(), 80u);
    EXPECT_EQ(line.cells.back(), '\xBA');
  }
}

TEST_F(LinesTest, DetectionCountsControlBytesInTheFirstHundred) {
  struct Case {
    std::string content;
    // The limit is an eighth of the bytes looked at, rounded down: 100 / 8 = 12, so 12 control
    // bytes mean hex and 11 do not. In "plain" the eighth is 0 as well, but without a control byte
    // it stays ASCII.
    char mode;
  } cases[] = {
      {std::string(12, '\x01') + std::string(88, 'a'), 'H'},
      {std::string(11, '\x01') + std::string(89, 'a'), 'A'},
      {std::string(11, '\x01') + std::string(89, 'a') + std::string(50, '\x01'), 'A'},
      {"text\t\r\n\v\f" + std::string(95, 'a'), 'A'},
      {std::string("ab\0", 3), 'H'},  // 3 bytes read: one eighth is 0
      {"plain", 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.size());
    open_file("D.BIN", c.content);
    (void)view_next_byte(handle());
    EXPECT_EQ(view_detect_mode(), c.mode);
    // The byte read above had moved the position to 1, so detection itself returns to the start.
    // It must also count from there, or the first case would show just 11 control bytes.
    EXPECT_EQ(view_tell(), 0);
    close_file();
  }
}

TEST_F(LinesTest, BackByLinesAndAligningTheTop) {
  // Lines "L0".."L9" of 3 bytes each, the last without its line feed.
  std::string content;
  for (int k = 0; k < 10; ++k) content += "L" + std::to_string(k) + (k < 9 ? "\n" : "");
  open_file("T.TXT", content);
  ViewerState& s = viewer_state();
  struct Case {
    std::int64_t from;
    int count;
    // The lines really gone back, fewer than asked when the start of the file comes first: from 9
    // there are three lines above, so asking for 5 moves 3.
    int moved;
    std::int64_t to;
  } cases[] = {
      {9, 2, 2, 3},
      {9, 5, 3, 0},
      {29, 1, 1, 27},   // at the end: the last line counts
      {29, 3, 3, 21},
      {0, 1, 0, 0},
      {4, 1, 1, 0},     // from inside a line: back past its start, to the line before
  };
  for (const Case& c : cases) {
    // Packs both inputs into one number: 905 stands for offset 9 and a count of 5.
    SCOPED_TRACE(c.from * 100 + c.count);
    view_seek(handle(), c.from);
    EXPECT_EQ(view_back_lines(c.count), c.moved);
    EXPECT_EQ(view_tell(), c.to);
  }
  for (std::int64_t top : {0, 1, 2, 3, 4, 5, 28}) {
    s.view_top = top;
    view_align_top();
    // Each line takes 3 bytes, so the division rounds down to the line start: 5 gives 3, and 28
    // gives 27, inside the last line.
    EXPECT_EQ(s.view_top, top / 3 * 3) << top;
    EXPECT_EQ(view_tell(), s.view_top);
  }
  close_file();
  open_file("H.BIN", std::string(100, 'x'), 'H');
  struct HexCase {
    std::int64_t from;
    int count, moved;
    std::int64_t to;
  } hex_cases[] = {{100, 1, 1, 96}, {100, 2, 2, 80}, {96, 1, 1, 80}, {20, 1, 1, 16},
                   {20, 5, 2, 0}, {0, 1, 0, 0}};
  // Hex lines start at multiples of 16, and reaching the start of a partly passed line counts as
  // one: from 20 one line back is 16, whereas the ASCII case from 4 goes on to the line before.
  for (const HexCase& c : hex_cases) {
    view_seek(handle(), c.from);
    EXPECT_EQ(view_back_lines(c.count), c.moved) << c.from;
    EXPECT_EQ(view_tell(), c.to) << c.from;
  }
}

}  // namespace
}  // namespace viewer
