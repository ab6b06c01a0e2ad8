// The viewer's page and the commands that move through the file: by line,
// by page, to either end, sideways, to a bookmark, and the display mode
// and mask.  Each keeps the stream position at the end of the page drawn.
#pragma once

#include <cstdint>
#include <string>

namespace viewer {

// The text area: rows 2 to screen rows - 2.
inline constexpr int kFirstTextRow = 2;
int text_rows();
int last_text_row();

// Draws a page from the stream position, which becomes view_top; nothing
// when the position is at the end of the file.
void view_show_page();
// Draws the page again from view_top.
void view_redraw_page();
// "COL: " and view_col + 1, "  7bit" or "  8bit", "  ASCII" or "  Hex".
std::string view_status_text();
// The status text in the right-hand field of the status line.
void view_status();

// Takes the file's size now; when the file changed since the cache read
// it (view_buffer_check), the cache is read again and the page drawn
// again from it, so no byte the file no longer holds stays on the screen.
// Every command that moves or redraws starts with it.
void view_sync_file();

void view_next_page();
void view_prev_page();
void view_next_line();
void view_prev_line();
void view_top_of_file();
void view_end_of_file();
void view_shift_right();
void view_shift_left();
// Markers count from 0.
void view_set_marker(int n);
void view_go_marker(int n);
// 'A' or 'H'.
void view_set_mode(char mode);
// 127 for 7-bit display, 255 for 8-bit.
void view_set_mask(std::uint8_t mask);

}  // namespace viewer
