/*
 * Carries out the viewer's paging, scrolling, marker and display commands. Between commands
 * view_top holds the offset of the first row and the stream position stands just after the last
 * line drawn, so paging forward simply draws from there. Commands that move or redraw the page
 * call view_sync_file first, since it may redraw the page and move both. Code that leaves the
 * position to look elsewhere must put it back at the page's end.
 */
#include "viewer/view_page.h"

#include <algorithm>

#include "filewin/status_line.h"
#include "platform/dos.h"
#include "ui/screen.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

ViewerState& st() { return viewer_state(); }

void seek(std::int64_t offset) { view_seek(st().handle, offset); }

// Blank text rows (a file that has become empty).
void clear_text_area() {
  ui::select_role(ui::kRoleNormal);
  for (int row = kFirstTextRow; row <= last_text_row(); ++row)
    ui::put_repeated_at(' ', ui::kScreenColumns, row, 0);
}

}  // namespace

void view_sync_file() {
  ViewerState& s = st();
  if (s.handle < 0) return;
  const dos::DosResult<std::uint64_t> end = dos::dos().seek_file(s.handle, 0, dos::SeekFrom::kEnd);
  // A failed seek keeps the earlier size. Line reading can only lower file_size, so growth of the
  // file is picked up here.
  if (end.ok()) s.file_size = static_cast<std::int64_t>(end.value);
  if (!view_buffer_check(s.handle)) return;
  // The page on the screen came from bytes the file may no longer hold:
  // drawn again from the start of the line that holds its top, or as the
  // last lines of a file that now ends before it.
  if (s.view_top < s.file_size) view_align_top();
  view_redraw_page();
}

// A 25-row screen gives 22 text rows, the last of them row 23.
int text_rows() { return ui::screen().screen_rows - 3; }
int last_text_row() { return ui::screen().screen_rows - 2; }

void view_show_page() {
  ViewerState& s = st();
  // At the end of a file with data nothing is drawn and view_top stays, so paging forward from the
  // last page leaves it on screen.
  if (view_at_end()) {
    if (view_tell() == 0) {
      clear_text_area();
      s.view_top = 0;
      s.view_lines_shown = 0;
    }
    return;
  }
  s.view_top = view_tell();
  s.view_lines_shown = 0;
  ui::select_role(ui::kRoleNormal);
  // Runs over all rows even after the data ends: an empty line still blanks its row, but is not
  // counted.
  for (int row = kFirstTextRow; row <= last_text_row(); ++row)
    if (view_draw_line(row)) ++s.view_lines_shown;
}

void view_redraw_page() {
  seek(st().view_top);
  // The file may have shrunk below the page: show its last lines instead.
  if (view_at_end() && view_tell() > 0) view_back_lines(text_rows());
  view_show_page();
}

std::string view_status_text() {
  const ViewerState& s = st();
  std::string text = "COL: " + std::to_string(s.view_col + 1);
  text += s.view_mask == 127 ? "  7bit" : "  8bit";
  text += s.view_mode == 'H' ? "  Hex" : "  ASCII";
  return text;
}

void view_status() {
  const std::string text = view_status_text();
  filewin::show_status(filewin::StatusField::kRight, {text});
}

void view_next_page() {
  view_sync_file();
  view_show_page();
}

void view_prev_page() {
  view_sync_file();
  const std::int64_t end = view_tell();
  seek(st().view_top);
  // Zero lines moved means the page already starts at offset 0; the position then returns to the
  // page's end.
  if (view_back_lines(text_rows()) > 0) view_show_page();
  else seek(end);
}

void view_next_line() {
  view_sync_file();
  ViewerState& s = st();
  if (view_at_end()) return;
  if (s.view_mode == 'H') {
    s.view_top += 16;
  } else {
    const std::int64_t end = view_tell();
    seek(s.view_top);
    view_skip_line();
    s.view_top = view_tell();
    // The new bottom line is read from the old page end, so the position goes back there after
    // finding the new top.
    seek(end);
  }
  ui::scroll_region_up(kFirstTextRow, ui::screen().screen_rows - 4);
  ui::select_role(ui::kRoleNormal);
  (void)view_draw_line(last_text_row());
}

void view_prev_line() {
  view_sync_file();
  ViewerState& s = st();
  const std::int64_t end = view_tell();
  seek(s.view_top);
  if (view_back_lines(1) == 0) {
    seek(end);
    return;
  }
  s.view_top = view_tell();
  ui::scroll_region_down(kFirstTextRow, ui::screen().screen_rows - 4);
  ui::select_role(ui::kRoleNormal);
  (void)view_draw_line(kFirstTextRow);
  seek(end);
  // With 10 of 22 rows filled the count becomes 11 and the page end stays; with all 22 filled, the
  // end moves up one line instead.
  if (s.view_lines_shown < text_rows()) ++s.view_lines_shown;
  else (void)view_back_lines(1);  // the bottom line left the screen
}

void view_top_of_file() {
  view_sync_file();
  seek(0);
  view_show_page();
}

void view_end_of_file() {
  view_sync_file();
  ViewerState& s = st();
  if (s.view_mode == 'H') {
    seek(s.file_size);
  } else {
    // Reading on from 128 bytes before the recorded end until -1 finds where the data really
    // stops, so file_size can be corrected before counting lines back.
    seek(std::max<std::int64_t>(0, s.file_size - 128));
    while (true) {
      const std::span<const std::uint8_t> ahead = view_ahead();
      if (!ahead.empty()) {
        view_skip(ahead.size());
        continue;
      }
      if (view_next_byte(s.handle) < 0) break;
    }
    const ViewBufferState& b = view_buffer();
    s.file_size = std::min(s.file_size, b.current_offset + b.current_count);
  }
  (void)view_back_lines(text_rows());
  view_show_page();
}

void view_shift_right() {
  view_sync_file();
  ++st().view_col;
  view_redraw_page();
  view_status();
}

void view_shift_left() {
  view_sync_file();
  if (st().view_col <= 0) return;
  --st().view_col;
  view_redraw_page();
  view_status();
}

// Stores an offset, not a line number; n must be a valid index into view_markers.
void view_set_marker(int n) { st().view_markers[static_cast<std::size_t>(n)] = st().view_top; }

void view_go_marker(int n) {
  view_sync_file();
  ViewerState& s = st();
  s.view_top = s.view_markers[static_cast<std::size_t>(n)];
  // The mode may have changed since the marker was set, so its offset need not be a line start any
  // more.
  view_align_top();
  view_show_page();
}

void view_set_mode(char mode) {
  view_sync_file();
  ViewerState& s = st();
  if (mode == s.view_mode) return;
  s.view_mode = mode;
  // Needs the new mode already set: a text line starting at 1000 becomes the hex line at 992.
  view_align_top();
  view_show_page();
  view_status();
}

void view_set_mask(std::uint8_t mask) {
  view_sync_file();
  ViewerState& s = st();
  if (mask == s.view_mask) return;
  s.view_mask = mask;
  // No realignment is needed, because line starts do not depend on the mask.
  view_redraw_page();
  view_status();
}

}  // namespace viewer
