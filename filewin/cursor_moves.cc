/*
 * Moves the cursor of the current window by key, by typed name or by mouse, and cycles the
 * window's display mode. Moves by key and by name redraw two entries if the target is on screen,
 * and otherwise adjust the layout and redraw the window. The text cursor is not placed directly:
 * its position is left as a request in the app state. Name search keeps its text between keys in
 * g_cursor_moves, and an "=" has to start it before other characters are passed in.
 */
#include "filewin/cursor_moves.h"

#include <cstring>
#include <string_view>

#include "app/app_state.h"
#include "app/modes.h"
#include "app/settings.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/entry_identity.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "filewin/mouse_bar.h"
#include "filewin/status_line.h"
#include "platform/dos_case.h"

namespace filewin {
namespace {

CursorMovesState g_cursor_moves;

// The Ctrl keys and the one-column mode reuse the plain arrows.
ui::KeyCode plain_key(ui::KeyCode key, bool one_column) {
  // Works in two steps, so in the one-column mode Ctrl-Left becomes Left and then Up.
  switch (key) {
    case ui::kKeyCtrlLeft: key = ui::kKeyLeft; break;
    case ui::kKeyCtrlRight: key = ui::kKeyRight; break;
    case ui::kKeyCtrlW: key = ui::kKeyUp; break;
    case ui::kKeyCtrlZ: key = ui::kKeyDown; break;
    default: break;
  }
  if (one_column && key == ui::kKeyLeft) return ui::kKeyUp;
  if (one_column && key == ui::kKeyRight) return ui::kKeyDown;
  return key;
}

bool is_cursor_key(ui::KeyCode key) {
  // Relies on the cursor keys having codes in one unbroken range from kKeyLeft to kKeyEnd.
  return key >= ui::kKeyLeft && key <= ui::kKeyEnd;
}

// Moves the cursor to a new entry, redrawing two entries when it stays on
// screen and the whole window when the layout has to follow it.
void set_cursor(FileWindow& window, int index) {
  if (index == window.cursor) return;
  if (entry_visible(window, index)) {
    // The old entry is taken from window.cursor, so this has to precede the assignment.
    unhighlight_entry(window, window.cursor);
    window.cursor = static_cast<std::uint16_t>(index);
    highlight_entry(window, index);
  } else {
    window.cursor = static_cast<std::uint16_t>(index);
    compute_layout(window);
    draw_window(window, true);
  }
}

int count_one_column_windows() {
  int count = 0;
  for (int k = 0; k < screen_window_count(); ++k)
    count += screen_window(k).display_mode == DisplayMode::kOneColumn ? 1 : 0;
  return count;
}

// The top window gives row 7 to the heading (rows = -1) or takes it back.
void shift_top_window(int rows) {
  FileWindow& top = screen_window(0);
  // With rows = -1 the window starts one row lower and loses one row, so its bottom edge stays: a
  // top_row of 7 and a height of 10 become 8 and 9.
  top.top_row = static_cast<std::uint16_t>(top.top_row - rows);
  top.first_entry_row = static_cast<std::uint16_t>(top.first_entry_row - rows);
  top.height = static_cast<std::uint16_t>(top.height + rows);
  top.entry_rows = static_cast<std::uint16_t>(top.entry_rows + rows);
  FileWinState& files = filewin_state();
  // Drawing another window needs its entry storage mapped, and the current window's mapping has to
  // be put back afterwards. When the top window is the current one, cycle_extra_info does the
  // layout and drawing itself.
  if (&top != &files.current) {
    map_entry_storage(top);
    compute_layout(top);
    draw_window(top, false);
    map_entry_storage(files.current);
  }
}

// Find File writes to the status line only for the moment of the write.
void find_status(const char* text) {
  app::app().screen_ready = true;
  show_status(StatusField::kLeft, {"=", text});
  app::app().screen_ready = false;
}

// Hands its argument back, so that find_file_key can leave the mode and return the ending key in
// one step.
int end_find_file(int result) {
  app::leave_mode(app::Mode::kFindFile);
  app::app().screen_ready = true;
  draw_status_line(kLineStyleBottom);
  return result;
}

// Whether a host name starts with the search text, a-z taken as A-Z.
bool host_name_starts_with(std::string_view host_name, std::string_view text) {
  return host_name.size() >= text.size() &&
         dos::equal_ignoring_case(host_name.substr(0, text.size()), text);
}

// The first entry whose DOS name starts with the text, else the first
// whose host name does; -1 for none.
int find_entry_starting(const FileWindow& window, std::string_view text) {
  // The whole list is tried by DOS name first, so a host name near the top cannot win over a DOS
  // name further down.
  for (int k = 0; k < window.entry_count; ++k)
    if (std::strncmp(window.entries[k].name, text.data(), text.size()) == 0) return k;
  for (int k = 0; k < window.entry_count; ++k) {
    if (entry_removed(window.entries[k])) continue;
    const ListedName name = listed_entry_name(window, window.entries[k]);
    if (!name.host_name.empty() && host_name_starts_with(name.host_name, text)) return k;
  }
  return -1;
}

// Appends a character and moves to the first entry that starts with the
// text; a character that matches nothing is taken back.
int find_character(char ch) {
  // find_file_key passes letters in upper case, so a-z are not lost by the limit at 97. The length
  // test leaves the last place of the text for the closing zero, which needs kFindTextMax + 1
  // characters in all.
  if (static_cast<unsigned char>(ch) <= 32 || static_cast<unsigned char>(ch) >= 97 ||
      g_cursor_moves.find_length >= kFindTextMax)
    return -1;
  g_cursor_moves.find_text[g_cursor_moves.find_length++] = ch;
  g_cursor_moves.find_text[g_cursor_moves.find_length] = '\0';
  FileWindow& window = current_window();
  const int found = find_entry_starting(
      window, std::string_view(g_cursor_moves.find_text, g_cursor_moves.find_length));
  if (found >= 0) {
    set_cursor(window, found);
    place_text_cursor();
    find_status(g_cursor_moves.find_text);
    return 0;
  }
  // Only the text is taken back; the cursor and the status line were not touched for this
  // character.
  g_cursor_moves.find_text[--g_cursor_moves.find_length] = '\0';
  return -1;
}

}  // namespace

CursorMovesState& cursor_moves_state() { return g_cursor_moves; }

// This also puts switch_window back to its default, so a callback installed earlier must be
// installed again.
void cursor_moves_reset() { g_cursor_moves = CursorMovesState{}; }

void place_text_cursor() {
  const FileWindow& window = current_window();
  // A window without a layout may have 0 rows per column, which would divide by zero below.
  const int per_column = window.rows_per_column > 0 ? window.rows_per_column : 1;
  const int offset = window.cursor - window.first_visible;
  app::AppState& app = app::app();
  app.cursor_update_request = true;
  // Entries run down a column before the next one starts. With 10 rows per column, a column width
  // of 13 and an offset of 23, the cursor goes 3 rows below the first entry row, in column 7 + 2 *
  // 13 = 33.
  app.cursor_update_row = window.first_entry_row + offset % per_column;
  app.cursor_update_column = 7 + (offset / per_column) * window.column_width;
}

void move_cursor(ui::KeyCode key) {
  FileWindow& window = current_window();
  const int count = window.entry_count;
  if (count == 0) return;
  key = plain_key(key, window.display_mode == DisplayMode::kOneColumn);
  if (!is_cursor_key(key)) return;

  const int per_column = window.rows_per_column > 0 ? window.rows_per_column : 1;
  const int cursor = window.cursor;
  const bool first_screen_column = cursor - window.first_visible < per_column;
  // With less than a full column hidden to the left, Left goes up one entry. The key itself is
  // changed, so that the scrolling below follows the new direction too.
  if (key == ui::kKeyLeft && first_screen_column && window.first_visible < per_column)
    key = ui::kKeyUp;
  // Right with no entry beside it goes down instead: with 25 entries, 10 per column and the cursor
  // at 18, 28 is too far and the cursor moves to 19.
  if (key == ui::kKeyRight && cursor + per_column >= count) key = ui::kKeyDown;

  const int page = visible_entries(window);
  int target = cursor;
  switch (key) {
    case ui::kKeyLeft: target = cursor >= per_column ? cursor - per_column : cursor; break;
    case ui::kKeyRight: target = cursor + per_column < count ? cursor + per_column : cursor; break;
    case ui::kKeyUp: target = cursor - 1; break;
    case ui::kKeyDown: target = cursor + 1; break;
    // Paging counts from the first visible entry, not from the cursor. With first_visible 20 and a
    // page of 30, PgUp gives -10, which the limits below turn into 0.
    case ui::kKeyPgUp: target = window.first_visible - page; break;
    case ui::kKeyPgDn: target = window.first_visible + page; break;
    case ui::kKeyHome: target = 0; break;
    case ui::kKeyEnd: target = count - 1; break;
    default: break;
  }
  if (target < 0) target = 0;
  if (target > count - 1) target = count - 1;

  // Arrow keys scroll by one entry or one column, so the list shifts no further than the cursor
  // needs.
  if (!entry_visible(window, target)) {
    int first = window.first_visible;
    switch (key) {
      case ui::kKeyDown: first += 1; break;
      case ui::kKeyUp: first -= 1; break;
      case ui::kKeyLeft: first -= per_column; break;
      case ui::kKeyRight: first += per_column; break;
      default: break;
    }
    window.cursor = static_cast<std::uint16_t>(target);
    // first_visible is unsigned, so a negative value would wrap to a huge index; it is dropped and
    // compute_layout decides.
    if (first >= 0) window.first_visible = static_cast<std::uint16_t>(first);
    // The other keys, and a cursor that was off screen already, let the
    // layout bring the cursor into view.
    if (!entry_visible(window, target)) compute_layout(window);
    draw_window(window, true);
  } else {
    set_cursor(window, target);
  }
  place_text_cursor();
}

// Returns 0 for a key that was taken and for Esc, -1 for a refused key, and the key itself when
// Enter or a code from 128 up ends the search, so that the caller can still act on it.
int find_file_key(ui::KeyCode key) {
  key = dos::to_upper(key);
  app::AppState& app = app::app();
  if (key == '=') {
    // A second "=" starts the search again, in the mode already entered.
    if (!app::mode_entered(app::Mode::kFindFile) && !app::enter_mode(app::Mode::kFindFile))
      return -1;
    g_cursor_moves.find_length = 0;
    g_cursor_moves.find_text[0] = '\0';
    app.screen_ready = true;
    draw_status_line(kLineStyleBottom);
    find_status("");
    return 0;
  }
  if (key == ui::kKeyEsc) return end_find_file(0);
  if (key == ui::kKeyEnter || key >= 128) return end_find_file(key);
  if (key == ui::kKeyBackspace) {
    if (g_cursor_moves.find_length == 0) return -1;
    g_cursor_moves.find_text[--g_cursor_moves.find_length] = '\0';
    if (g_cursor_moves.find_length == 0) {
      find_status("");
      return 0;
    }
    // The last remaining character is taken off as well and entered again, which repeats the
    // search for the shorter text. From ABC the text shrinks to A, then find_character adds B and
    // looks for AB.
    const char last = g_cursor_moves.find_text[--g_cursor_moves.find_length];
    g_cursor_moves.find_text[g_cursor_moves.find_length] = '\0';
    return find_character(last);
  }
  if (key <= 0) return -1;
  return find_character(static_cast<char>(key));
}

void cycle_extra_info() {
  FileWindow& window = current_window();
  // Counted before and after the change, because row 7 changes hands only between no one-column
  // window and at least one; a second such window shifts nothing.
  const int before = count_one_column_windows();
  switch (window.display_mode) {
    case DisplayMode::kNormal: window.display_mode = DisplayMode::kOneColumn; break;
    case DisplayMode::kOneColumn: window.display_mode = DisplayMode::kTwoColumns; break;
    default: window.display_mode = DisplayMode::kNormal; break;
  }
  const int after = count_one_column_windows();
  if (before == 0 && after > 0) {
    shift_top_window(-1);
    draw_extra_info_heading();
  } else if (before > 0 && after == 0) {
    shift_top_window(1);
  }
  app::derived_settings().extra_info_heading = after > 0;
  // Has to follow the shift: if the current window is the top one, its entry_rows have changed but
  // its layout has not yet.
  compute_layout(window);
  draw_window(window, true);
  place_text_cursor();
}

// Returns 0 when no window was hit or the switch was refused, 1 for a hit that chose no entry, 2
// when an entry was chosen by moving the cursor or changing windows, and 3 when the click fell on
// the cursor entry of the window already current.
int point_to_entry(int row, int column) {
  FileWinState& files = filewin_state();
  const int windows = screen_window_count();
  int hit = -1;
  bool on_bar = false;
  for (int k = 0; k < windows && hit < 0; ++k) {
    const FileWindow& window = screen_window(k);
    const bool titled =
        windows > 1 || window.multi_directory_mode != MultiDirectoryMode::kOff;
    // A titled window has its bar in the row above its entries; a single untitled window uses the
    // bottom row of the frame.
    const int bar_row = titled ? window.first_entry_row - 1 : (k == 0 ? kFrameBottomRow : -1);
    if (row == bar_row) {
      hit = k;
      on_bar = true;
    } else if (row >= window.first_entry_row && row < window.first_entry_row + window.entry_rows) {
      hit = k;
    }
  }
  if (hit < 0) return 0;

  bool changed = false;
  if (windows > 1 && &screen_window(hit) != &files.current) {
    if (g_cursor_moves.switch_window == nullptr || !g_cursor_moves.switch_window(hit, false)) return 0;
    changed = true;
  } else {
    // The highlight goes off while window.cursor still names the old entry; it is turned on again
    // at the end, wherever the cursor is then.
    show_cursor_entry(false);
  }

  FileWindow& window = files.current;
  int result = 1;
  if (on_bar) {
    const ui::KeyCode key = mouse_bar_key(column);
    // The bar's key is pushed back to be read like a typed one, with Home turned into kKeyRoot.
    if (key != 0) ui::push_back_key(key == ui::kKeyHome ? ui::kKeyRoot : key);
  } else if (column >= 1 && column <= 78 && window.column_width > 0) {
    const int j = (column - 1) / window.column_width;
    const int i = row - window.first_entry_row;
    // The reverse of the reckoning in place_text_cursor. With a column width of 13 and 10 rows per
    // column, screen column 30 gives j = 2, and the fourth row gives i = 3, so the index is 23
    // past first_visible. The test on i matters because a row below the column's end would
    // otherwise name an entry of the next column.
    const int index = j * window.rows_per_column + i + window.first_visible;
    if (j < window.screen_columns && index < window.entry_count && i < window.rows_per_column &&
        entry_visible(window, index)) {
      if (index == window.cursor) {
        result = changed ? 2 : 3;
      } else {
        window.cursor = static_cast<std::uint16_t>(index);
        result = 2;
      }
    }
  }
  show_cursor_entry(true);
  place_text_cursor();
  return result;
}

}  // namespace filewin
