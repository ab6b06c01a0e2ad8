/*
 * Turns window records into screen output, from the text of one entry up to a redraw of all
 * windows. entry_text builds a line of exact column width, draw_entry picks its role and writes it
 * at the output position, and the highlight functions first move that position to the entry's
 * cell. draw_window paints every row plain and then puts the cursor entry on top. Positions come
 * from layout fields in the window record, so refresh_windows computes the layout before it draws
 * a window. The current window has its own record outside the ring, and screen_window hides that
 * difference.
 */
#include "filewin/display_entries.h"

#include <cstring>
#include <string_view>

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/display_frame.h"
#include "filewin/entry_identity.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/host_name_display.h"
#include "filewin/layout.h"
#include "filewin/mouse_bar.h"
#include "filewin/number_text.h"
#include "filewin/window_update.h"
#include "ui/date_text.h"
#include "ui/screen.h"

namespace filewin {
namespace {

// Room for the longest DOS name with a directory's backslash: 8 + 1 + 3 + 1 = 13.
constexpr int kNameField = 13;  // after the two-character tag field
constexpr int kLastEntryColumn = 78;
// The two-column mode shows sizes from this figure on in units of 1024.
constexpr std::uint64_t kTwoColumnScaleFrom = 999999;
// Lower-case k, as the two-column mode has always shown it.
constexpr const char kTwoColumnSuffixes[] = "kMGTPE";

// The name as shown: NAME    EXT splits at the dot (not for "." and ".."
// or other names that start with one), a directory ends in "\".
std::string shown_name(const FileEntry& entry, bool name_ext) {
  // The length is bounded by the field size, so a name without a closing null is not read past its
  // end.
  const std::string_view name(entry.name, ::strnlen(entry.name, kEntryNameSize));
  std::string text;
  const std::size_t dot = name.find('.');
  if (name_ext && dot != std::string_view::npos && dot > 0) {
    text = std::string(name.substr(0, dot));
    text.resize(9, ' ');
    text += name.substr(dot + 1);
  } else {
    text = std::string(name);
  }
  if (entry_is_directory(entry)) text += '\\';
  return text;
}

// Every part has a fixed width so that the columns line up. The directory text is 21 characters,
// the same as the two size fields of 10 and 11 that it replaces.
std::string one_column_details(const FileWindow& window, const FileEntry& entry) {
  std::string text;
  if (entry_is_directory(entry)) {
    text = "     <DIR>      <DIR>";
  } else {
    const std::uint32_t cluster = window.drive != nullptr ? window.drive->bytes_per_cluster : 0;
    text = scaled_number(entry.size, 10) +
           scaled_number(ui::round_up_to_cluster(entry.size, cluster), 11);
  }
  text += "   ";
  text += ui::date_text(entry.date);
  text += "   ";
  int pm = 0;
  text += ui::time_text(entry.time, pm);
  text += pm != 0 ? " pm  " : " am  ";
  text += attribute_flags(entry.attributes);
  text += entry_is_directory(entry) ? " DIR" : "    ";
  return text;
}

// The size takes six columns in each branch. 999998 is shown in bytes, while 999999 becomes 999999
// / 1024 = 976 and a "k". That branch reaches up to 102399999 bytes, which gives 99999; one byte
// more needs a sixth digit and goes to the scaled form with the suffix table.
std::string two_column_details(const FileEntry& entry) {
  std::string text;
  if (entry_is_directory(entry)) {
    text = " <DIR>";
  } else if (entry.size >= kTwoColumnScaleFrom && entry.size / 1024 <= 99999) {
    // Always in units from here, even where the bytes would fit.
    text = scaled_number(entry.size / 1024, 5) + kTwoColumnSuffixes[0];
  } else if (entry.size >= kTwoColumnScaleFrom) {
    text = scaled_number(entry.size, 6, kTwoColumnSuffixes);
  } else {
    text = scaled_number(entry.size, 6);
  }
  text += ' ';
  text += ui::date_text(entry.date);
  text += ' ';
  int pm = 0;
  // Only the first five characters of the time are kept. The call also sets pm, so it must come
  // before the line that reads it.
  text += std::string_view(ui::time_text(entry.time, pm), 5);
  text += pm != 0 ? "p " : "a ";
  return text;
}

bool name_ext_on() { return app::settings().name_ext_columns != 0; }

// The text is put in a field of fixed width with blanks as fill, so a shorter path covers what a
// longer one left behind.
void show_entry_directory(const FileWindow& window, const FileEntry& entry) {
  ui::set_position(kPathRow, kPathColumn);
  ui::put_string_fixed(entry_directory(window, entry), kPathWidth, ' ');
}

// The index is not checked here; both callers reject values outside the entry array first.
void place_entry(const FileWindow& window, int index, bool highlight) {
  const EntryCell cell = entry_cell(window, index);
  ui::set_position(cell.row, cell.column);
  draw_entry(window, window.entries[index], highlight);
}

bool has_title_line(const FileWindow& window) {
  return filewin_state().window_count > 1 ||
         window.multi_directory_mode != MultiDirectoryMode::kOff;
}

// For a window at "C:\DOS", All Dirs gives "C:\..." and Sub Dirs gives "C:\DOS...".
std::string title_of(const FileWindow& window) {
  std::string path(window.path, ::strnlen(window.path, kPathSize));
  if (window.multi_directory_mode == MultiDirectoryMode::kOff) return path;
  if (window.multi_directory_mode == MultiDirectoryMode::kAllDirs && path.size() > 3)
    path.resize(3);
  return path + "...";
}

}  // namespace

// The parts are joined first and the last resize pads or cuts them to the column width, so drawing
// an entry replaces everything in its cell. The tag and name fields take 2 + 13 = 15 columns. The
// size test before the host name also keeps the subtraction from wrapping around.
std::string entry_text(const FileWindow& window, const FileEntry& entry, bool name_ext) {
  const std::size_t width = window.column_width;
  if (entry_removed(entry)) return std::string(width, ' ');
  std::string text = entry_tagged(entry) ? "\x1a " : "  ";
  std::string name = shown_name(entry, name_ext);
  name.resize(kNameField, ' ');
  text += name;
  if (window.display_mode == DisplayMode::kOneColumn) {
    text += one_column_details(window, entry);
    // The end of the host name in the columns right of the fields.
    if (text.size() < width)
      text += host_name_end(listed_entry_name(window, entry).host_name, width - text.size());
  } else if (window.display_mode == DisplayMode::kTwoColumns) {
    text += two_column_details(entry);
  }
  text.resize(width, ' ');
  return text;
}

// Highlighting wins over tagging, and a removed entry never gets the tagged role. With role -1 no
// role is selected, so a plain entry appears in whatever role the caller has set; draw_window
// selects the normal one beforehand.
void draw_entry(const FileWindow& window, const FileEntry& entry, bool highlight) {
  int role = -1;
  if (highlight) {
    role = ui::kRoleHighlighted;
  } else if (entry_tagged(entry) && !entry_removed(entry)) {
    role = ui::kRoleTagged;
  }
  if (role >= 0) ui::select_role(role);
  ui::put_string(entry_text(window, entry, name_ext_on()));
  if (role >= 0) ui::select_role(ui::kRoleNormal);
}

void draw_entry(const FileEntry& entry, bool highlight) {
  draw_entry(current_window(), entry, highlight);
}

// The host name is updated only for the cursor's own index, so code that moves the cursor has to
// set window.cursor before calling this.
void highlight_entry(const FileWindow& window, int index) {
  if (index < 0 || index >= window.entry_count) return;
  place_entry(window, index, true);
  if (window.multi_directory_mode != MultiDirectoryMode::kOff)
    show_entry_directory(window, window.entries[index]);
  if (index == window.cursor) show_cursor_host_name(window);
}

void unhighlight_entry(const FileWindow& window, int index) {
  if (index < 0 || index >= window.entry_count) return;
  place_entry(window, index, false);
}

void highlight_entry(int index) { highlight_entry(current_window(), index); }
void unhighlight_entry(int index) { unhighlight_entry(current_window(), index); }

void show_cursor_entry(const FileWindow& window, bool highlight) {
  if (window.entry_count > 0) {
    if (highlight) {
      highlight_entry(window, window.cursor);
    } else {
      unhighlight_entry(window, window.cursor);
    }
    return;
  }
  // The message goes on the second entry row when there is one: with first_entry_row 8 it stands
  // on row 9, or on row 8 if the window has a single row.
  const int row = window.first_entry_row + (window.entry_rows >= 2 ? 1 : 0);
  const int previous = ui::select_role(highlight ? ui::kRoleHighlighted : ui::kRoleNormal);
  ui::put_string_at("No files!", row, kNoFilesColumn);
  ui::select_role(previous);
  if (highlight) show_cursor_host_name(window);
}

void show_cursor_entry(bool highlight) { show_cursor_entry(current_window(), highlight); }

void draw_window(const FileWindow& window, bool highlight) {
  int bar_row = kFrameBottomRow;
  if (has_title_line(window)) {
    draw_title_line(window.top_row, title_of(window), 0);
    // With a title line, the bar sits directly above the first entry row instead of on the frame's
    // bottom row.
    bar_row = window.first_entry_row - 1;
  }
  draw_mouse_bar(bar_row, app::settings().use_mouse != 0);

  const int previous = ui::select_role(ui::kRoleNormal);
  // At least 1, so that the index step between columns is never zero.
  const int per_column = window.rows_per_column > 0 ? window.rows_per_column : 1;
  for (int i = 0; i < window.entry_rows; ++i) {
    draw_side_borders(window.first_entry_row + i);
    if (i < window.rows_per_column) {
      for (int j = 0; j < window.screen_columns; ++j) {
        // Entries run down each column before the next one starts. With first_visible 20 and 10
        // rows per column, row 3 of column 1 shows entry 20 + 3 + 10 = 33. Later columns only have
        // higher indexes, so the first one past the end finishes the row.
        const int index = window.first_visible + i + j * per_column;
        if (index >= window.entry_count) break;
        draw_entry(window, window.entries[index], false);
      }
    }
    // Blanks the rest of the row through column 78, wiping old text: from column 31 that is 79 -
    // 31 = 48 blanks. It relies on the output position still being where the last entry left it.
    const int rest = kLastEntryColumn + 1 - ui::position_column();
    ui::put_repeated(' ', rest);
  }
  ui::select_role(previous);

  if (highlight && window.multi_directory_mode != MultiDirectoryMode::kOff &&
      window.entry_count > 0)
    show_entry_directory(window, window.entries[window.cursor]);
  // Comes last because the loop has drawn the cursor entry plain along with the others.
  show_cursor_entry(window, highlight);
}

void draw_window(bool highlight) { draw_window(current_window(), highlight); }

int screen_window_count() {
  const int count = filewin_state().window_count;
  return count < 1 ? 1 : (count > kMaxWindows ? kMaxWindows : count);
}

// The ring slot at current_index is passed over in favour of the live record. An index outside the
// ring also yields the current window, so the reference is always valid.
FileWindow& screen_window(int index) {
  FileWinState& state = filewin_state();
  if (index == state.current_index || index < 0 || index >= kMaxWindows) return state.current;
  return state.ring[static_cast<std::size_t>(index)];
}

void refresh_windows(bool only_changed) {
  FileWinState& state = filewin_state();
  draw_mouse_bar(kFrameBottomRow, false);
  bool any_one_column = false;
  // The heading is shared by the whole screen, so a single window in one-column mode is enough to
  // call for it.
  for (int k = 0; k < screen_window_count(); ++k)
    any_one_column |= screen_window(k).display_mode == DisplayMode::kOneColumn;
  if (!only_changed && any_one_column) draw_extra_info_heading();

  for (int k = 0; k < screen_window_count(); ++k) {
    FileWindow& window = screen_window(k);
    const bool current = &window == &state.current;
    if (!current) map_entry_storage(window);
    // Compacting comes before the layout and the drawing, so both work on the entries that remain.
    if (only_changed && (window.pending_redraw & kPendingCompact) != 0) compact_entries(window);
    if (!only_changed || window.pending_redraw != 0) {
      compute_layout(window);
      draw_window(window, current);
      window.pending_redraw = 0;
    } else if (k == 0 && !has_title_line(window)) {
      // Row 6 was restored above; an unchanged top window still shows the bar there.
      draw_mouse_bar(kFrameBottomRow, app::settings().use_mouse != 0);
    }
  }
  // The loop makes this call for the other windows, so the current window gets the final one.
  map_entry_storage(state.current);
}

}  // namespace filewin
