// The column-major layout of a file window's entries.
//
// Entries run down a column of `rows_per_column` rows and continue at the
// top of the next column; the screen shows `screen_columns` columns
// starting with the entry `first_visible`, which may be any index, so
// scrolling by one entry shifts every column by one place.
#pragma once

#include <cstdint>

#include "filewin/file_entry.h"

namespace filewin {

// Recomputes screen columns, column width, columns used, rows per column
// and first visible from the entry count, display mode, entry rows and
// cursor; the cursor is limited to the last entry and brought into view.
void compute_layout(FileWindow& window);

// Number of entries the window shows at once.
int visible_entries(const FileWindow& window);

// True when first visible <= index < first visible + entry rows x screen
// columns.
bool entry_visible(const FileWindow& window, int index);

// Screen row and column where a visible entry's text starts.
struct EntryCell {
  int row = 0;
  int column = 0;
};
EntryCell entry_cell(const FileWindow& window, int index);

}  // namespace filewin
