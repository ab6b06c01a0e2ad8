/*
 * Works out where a file window's entries go on the screen. compute_layout must run after a change
 * of entry count, display mode, entry rows or cursor, because it stores the geometry and the
 * scroll position in the window. visible_entries, entry_visible and entry_cell only read those
 * stored values, so they answer for the last computed layout.
 */
#include "filewin/layout.h"

namespace filewin {
namespace {

constexpr int kUsableWidth = 78;
constexpr int kNormalColumns = 5;

int ceiling_divide(int a, int b) { return (a + b - 1) / b; }

// A window always has room for one row of entries; a zero would divide by
// zero below.
int usable_rows(const FileWindow& window) {
  return window.entry_rows > 0 ? window.entry_rows : 1;
}

std::uint16_t u16(int value) { return static_cast<std::uint16_t>(value); }

}  // namespace

void compute_layout(FileWindow& window) {
  const bool one_column = window.display_mode == DisplayMode::kOneColumn;
  const int columns = window.display_mode == DisplayMode::kOneColumn    ? 1
                      : window.display_mode == DisplayMode::kTwoColumns ? 2
                                                                        : kNormalColumns;
  window.screen_columns = u16(columns);
  window.column_width = u16(kUsableWidth / columns);

  const int count = window.entry_count;
  if (count == 0) {
    window.columns_used = 1;
    window.rows_per_column = 1;
    window.cursor = 0;
    window.first_visible = 0;
    return;
  }

  const int rows = usable_rows(window);
  int shown = 0;
  if (one_column) {
    window.columns_used = 1;
    window.rows_per_column = u16(count);
    shown = rows;
  } else {
    shown = rows * columns;
    // With 4 rows, 5 columns and 12 entries, 20 places exceed 12, so the columns shorten to 3 rows
    // and all 5 are used. With 30 entries the columns keep 4 rows and columns_used becomes 8, more
    // than the screen shows.
    if (shown > count) {
      window.columns_used = u16(columns);
      window.rows_per_column = u16(ceiling_divide(count, columns));
    } else {
      window.rows_per_column = u16(rows);
      window.columns_used = u16(ceiling_divide(count, rows));
    }
  }

  if (window.cursor >= count) window.cursor = u16(count - 1);
  if (shown >= count) {
    window.first_visible = 0;
    return;
  }
  int first = window.first_visible;
  if (window.cursor < first || window.cursor >= first + shown) first = window.cursor;
  // Avoids blank places after the last entry. With 30 entries, 20 shown and the cursor moved to
  // 29, first becomes 29 above and is pulled back to 10 here, which still shows entry 29.
  if (count - first < shown) first = count - shown;
  window.first_visible = u16(first);
}

int visible_entries(const FileWindow& window) {
  return usable_rows(window) * window.screen_columns;
}

bool entry_visible(const FileWindow& window, int index) {
  return index >= window.first_visible && index < window.first_visible + visible_entries(window);
}

EntryCell entry_cell(const FileWindow& window, int index) {
  const int per_column = window.rows_per_column > 0 ? window.rows_per_column : 1;
  const int offset = index - window.first_visible;
  return {window.first_entry_row + offset % per_column,
          1 + (offset / per_column) * window.column_width};
}

}  // namespace filewin
