// Lines of the viewed file: reading and drawing one line as text (ASCII
// mode) or as a hexadecimal dump (hex mode), telling the two apart, and
// moving the stream position back by lines.
//
// Everything here reads the file through the block cache (view_buffer.h)
// at its stream position, and draws only into the screen's cell buffer, so
// every byte of the file is shown through the code page 437 glyph table.
//
// ASCII mode: a line runs up to and including a line feed (byte 10) or the
// end of the file.  Each byte is ANDed with the display mask; NUL and CR
// then take no column, a tab fills with blanks to the next multiple of 8,
// anything else takes one column.  Only columns view_col to view_col + 79
// are shown; the rest of a longer line is read past.
//
// Hex mode: 16 bytes a line, each line starting at a multiple of 16: the
// offset in upper-case hexadecimal (6 digits, more only for offsets that
// need them), the byte values in four groups of four, and the bytes as
// characters between two "║" (a byte below 32 after masking shows ".").
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

inline constexpr int kHexOffsetDigits = 6;

struct ViewLine {
  std::string cells;   // the characters to write, at most one screen row
  int width = 0;       // the whole line in columns (ASCII) or its text width (hex)
  bool empty = true;   // the end of the file came before any byte
};

// Reads the line at the stream position in the viewer's mode; the position
// ends just after it.
ViewLine view_read_line();
// Draws the line at the stream position on screen row `row`: highlighted
// when it starts at the line of the last match, the rest of the row
// cleared.  False when the line was empty.
bool view_draw_line(int row);

// 'H' when at least one of the first 100 bytes (or fewer) is a control byte
// other than tab, LF, VT, FF and CR and such bytes make at least an eighth
// of them, else 'A'.  The position is left at 0.
char view_detect_mode();

// Moves the position back by up to `count` lines; the number moved.
int view_back_lines(int count);
// Moves view_top (and the position) to the start of the line holding it.
void view_align_top();
// Moves the position to just after the next line feed, or to the end.
void view_skip_line();

// Whether the position is at or past the end of the data.
bool view_at_end();

}  // namespace viewer
