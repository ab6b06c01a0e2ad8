/*
 * Turns the bytes at the cache's stream position into screen rows and moves that position by
 * lines. The position is shared state, along with view_mode, view_mask, view_col and file_size:
 * view_read_line picks the text or hex reader by mode and stops just after the line, so
 * consecutive rows come from repeated calls. Text scans work on the current block through
 * view_ahead and view_behind, and a single-byte read carries them into the neighbouring block.
 */
#include "viewer/view_lines.h"

#include <algorithm>
#include <cstring>

#include "ui/screen.h"
#include "viewer/view_buffer.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kBar = 0xBA;  // ║
constexpr char kHexDigits[] = "0123456789ABCDEF";

ViewerState& st() { return viewer_state(); }

// After view_next_byte gave -1: the data ends where the current block's
// bytes end, perhaps before the size the file had when it was opened.
void note_end_of_data() {
  // Taking the minimum lets the size shrink here but never grow, so view_at_end becomes true once
  // reading has hit the real end.
  const ViewBufferState& b = view_buffer();
  st().file_size = std::min(st().file_size, b.current_offset + b.current_count);
}

// The next byte, noting where the data ends.
int next_byte() {
  const int c = view_next_byte(st().handle);
  if (c < 0) note_end_of_data();
  return c;
}

// Collects the visible columns of an ASCII line.
struct AsciiLine {
  ViewLine line;
  int column = 0;
  int first = 0;  // view_col
  // The column advances even for characters left of the window or right of it, so tab stops and
  // the width do not depend on view_col.
  void put(std::uint8_t ch) {
    if (column >= first && column < first + ui::kScreenColumns) line.cells.push_back(static_cast<char>(ch));
    ++column;
  }
  // One byte of the line; false once it ended the line.
  bool take(std::uint8_t byte, std::uint8_t mask) {
    // The raw byte is tested, before masking: under mask 127 the byte 0x8A becomes 10 but still
    // takes a column. Line ends thus agree with the memchr and memrchr scans, whatever the mask.
    if (byte == kLineFeed) return false;
    const std::uint8_t shown = byte & mask;
    if (shown == 0 || shown == 13) return true;
    if (shown == 9) {
      // A tab moves to the next stop even from a stop: column 5 goes to 8, column 8 to 16.
      const int next = (column / 8 + 1) * 8;
      while (column < next) put(' ');
      return true;
    }
    put(shown);
    return true;
  }
  bool past_screen() const { return column >= first + ui::kScreenColumns; }
};

ViewLine read_ascii_line() {
  AsciiLine a;
  a.first = st().view_col;
  const std::uint8_t mask = st().view_mask;
  for (;;) {
    std::span<const std::uint8_t> ahead = view_ahead();
    // An empty span means the end of the block or of the file; next_byte tells which, and on
    // success brings in the next block.
    if (ahead.empty()) {
      const int c = next_byte();
      if (c < 0) break;
      a.line.empty = false;
      if (!a.take(static_cast<std::uint8_t>(c), mask)) break;
      continue;
    }
    a.line.empty = false;
    if (a.past_screen()) {
      // Nothing more of this line is shown: find its end at once.  The
      // columns still count, for the width.
      const void* lf = std::memchr(ahead.data(), kLineFeed, ahead.size());
      const std::size_t n = lf ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) -
                                                          ahead.data())
                               : ahead.size();
      for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t shown = ahead[k] & mask;
        if (shown == 9) a.column = (a.column / 8 + 1) * 8;
        else if (shown != 0 && shown != 13) ++a.column;
      }
      view_skip(lf ? n + 1 : n);
      if (lf) break;
      continue;
    }
    std::size_t used = 0;
    bool ended = false;
    // Stops as soon as the window is full, so the next round of the outer loop can skip the rest
    // of the line with memchr.
    while (used < ahead.size() && !a.past_screen()) {
      if (!a.take(ahead[used++], mask)) {
        ended = true;
        break;
      }
    }
    view_skip(used);
    if (ended) break;
  }
  a.line.width = a.column;
  return a.line;
}

void put_hex(std::string& out, std::uint64_t value, int digits) {
  for (int k = digits - 1; k >= 0; --k) out.push_back(kHexDigits[(value >> (4 * k)) & 15]);
}

// Offset 0x1000000 needs 7 digits: shifted right by 24 bits it is still 1, shifted by 28 it is 0.
int offset_digits(std::uint64_t offset) {
  int digits = kHexOffsetDigits;
  while (digits < 16 && (offset >> (4 * digits)) != 0) ++digits;
  return digits;
}

ViewLine read_hex_line() {
  ViewLine line;
  const std::int64_t start = view_tell();
  std::uint8_t bytes[16];
  int count = 0;
  while (count < 16) {
    const int c = next_byte();
    if (c < 0) break;
    bytes[count++] = static_cast<std::uint8_t>(c);
  }
  if (count == 0) return line;
  line.empty = false;
  std::string& out = line.cells;
  const int digits = offset_digits(static_cast<std::uint64_t>(start));
  put_hex(out, static_cast<std::uint64_t>(start), digits);
  // Offsets of 9 and 10 digits give up the blanks around the byte fields
  // so that the line keeps within the row.
  out.append(digits >= 10 ? " " : "  ");
  for (int k = 0; k < 16; ++k) {
    if (k < count) put_hex(out, bytes[k], 2);
    else out.append("  ");
    out.push_back(' ');
    if (k % 4 == 3 && k < 15) out.push_back(' ');
  }
  if (digits < 9) out.push_back(' ');
  out.push_back(static_cast<char>(kBar));
  const std::uint8_t mask = st().view_mask;
  for (int k = 0; k < 16; ++k) {
    const std::uint8_t shown = k < count ? static_cast<std::uint8_t>(bytes[k] & mask) : ' ';
    out.push_back(static_cast<char>(k < count && shown < 32 ? '.' : shown));
  }
  out.push_back(static_cast<char>(kBar));
  line.width = static_cast<int>(out.size());
  // Up to 10 offset digits the row fits exactly or with room to spare: 10 + 1 + 51 + 18 = 80. From
  // 11 digits on, the closing bar is cut off, while width keeps the full length.
  if (out.size() > ui::kScreenColumns) out.resize(ui::kScreenColumns);
  return line;
}

// Steps back until a line feed has been passed (the position then stands
// on it); false when the start of the file came first (position 0).
bool back_past_line_feed() {
  for (;;) {
    std::span<const std::uint8_t> behind = view_behind();
    if (!behind.empty()) {
      const void* lf = ::memrchr(behind.data(), kLineFeed, behind.size());
      if (lf) {
        // With 10 bytes behind and the line feed at index 6, this goes back 4 and stands on the
        // line feed, not after it.
        view_back(behind.size() -
                  static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - behind.data()));
        return true;
      }
      view_back(behind.size());
    }
    // The block's start is reached, so this byte comes from the block before and no scan has seen
    // it; it must be tested here.
    const int c = view_prev_byte(st().handle);
    if (c < 0) return false;
    if (c == kLineFeed) return true;
  }
}

// To just after the line feed before the position, or to 0.
void back_to_line_start() {
  if (back_past_line_feed()) (void)view_next_byte(st().handle);
}

}  // namespace

ViewLine view_read_line() { return st().view_mode == 'H' ? read_hex_line() : read_ascii_line(); }

bool view_draw_line(int row) {
  // Compared before the line is read, because reading moves the position off the line's start.
  const bool found = view_tell() == st().view_found_line;
  const int previous = found ? ui::select_role(ui::kRoleHighlighted) : -1;
  const ViewLine line = view_read_line();
  ui::set_position(row, 0);
  for (char ch : line.cells) ui::put_char(static_cast<std::uint8_t>(ch));
  // A line narrower than the row leaves the rest of it blank.
  if (static_cast<int>(line.cells.size()) < ui::kScreenColumns)
    ui::put_repeated(' ', ui::kScreenColumns - static_cast<int>(line.cells.size()));
  if (found) ui::select_role(previous);
  return !line.empty;
}

char view_detect_mode() {
  const int handle = st().handle;
  view_seek(handle, 0);
  int read = 0;
  int control = 0;
  for (; read < 100; ++read) {
    const int c = next_byte();
    if (c < 0) break;
    if (c < 32 && (c < 9 || c > 13)) ++control;
  }
  view_seek(handle, 0);
  // The division rounds down: of 100 bytes, 12 control bytes give 'H' and 11 give 'A'. Below 8
  // bytes the quotient is 0, so the first test keeps an empty or plain short file in 'A'.
  return control >= 1 && control >= read / 8 ? 'H' : 'A';
}

bool view_at_end() { return view_tell() >= st().file_size; }

void view_skip_line() {
  for (;;) {
    std::span<const std::uint8_t> ahead = view_ahead();
    if (ahead.empty()) {
      const int c = next_byte();
      if (c < 0 || c == kLineFeed) return;
      continue;
    }
    const void* lf = std::memchr(ahead.data(), kLineFeed, ahead.size());
    if (lf) {
      view_skip(static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - ahead.data()) + 1);
      return;
    }
    view_skip(ahead.size());
  }
}

int view_back_lines(int count) {
  ViewerState& s = st();
  if (s.view_mode == 'H') {
    const std::int64_t p = view_tell();
    const std::int64_t above = (p + 15) / 16;
    if (above < count) {
      view_seek(s.handle, 0);
      return static_cast<int>(above);
    }
    // A partly passed line counts as one of the lines. From p = 40 with count 2, d is 1 and the
    // target is 40 - 16 - 8 = 16; from p = 48 it is 48 - 32 = 16.
    const std::int64_t d = p % 16 != 0 ? 1 : 0;
    view_seek(s.handle, p - (count - d) * 16 - p % 16);
    return count;
  }
  int lines = 0;
  if (view_at_end()) {
    view_seek(s.handle, s.file_size);
    // Stepping onto the last byte first makes a final line feed part of the last line; otherwise
    // the search would stop at it and count an empty line after it.
    if (view_prev_byte(s.handle) < 0) return 0;
    back_to_line_start();
    lines = 1;
  }
  while (lines < count && view_tell() > 0) {
    (void)back_past_line_feed();
    // The call before stands on the line feed that ends the previous line; this one finds where
    // that line begins. In "ab\ncd\nef", position 6 goes to 5, then to 3.
    back_to_line_start();
    ++lines;
  }
  return lines;
}

void view_align_top() {
  ViewerState& s = st();
  if (s.view_mode == 'H') {
    s.view_top &= ~static_cast<std::int64_t>(15);
    view_seek(s.handle, s.view_top);
    return;
  }
  view_seek(s.handle, s.view_top);
  // A top already at a line start stays put: the line feed just before it is found and stepped
  // over again.
  back_to_line_start();
  s.view_top = view_tell();
}

}  // namespace viewer
