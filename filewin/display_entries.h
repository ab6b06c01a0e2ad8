// Drawing the entries of a file window: one entry in each display mode,
// the whole window, the cursor entry and the redraw of every window after
// a command.
//
// Each function comes in two forms: one on a given window record (the
// window ring draws its other windows through their own records) and one
// on the current window, current_window().
#pragma once

#include <string>

#include "filewin/file_entry.h"

namespace filewin {

// Where "No files!" stands in an empty window.
inline constexpr int kNoFilesColumn = 35;

// The text of one entry, exactly one column width of the window's display
// mode: tag field, name (NAME    EXT when `name_ext` is on), and in the
// Extra File Info modes size, allocated size, date, time and attributes.
// A removed entry is all blanks.
std::string entry_text(const FileWindow& window, const FileEntry& entry, bool name_ext);

// Writes the entry at the output position in HIGHLIGHTED TEXT (highlight),
// TAGGED FILE NAME TEXT (tagged) or the current role; after a change of
// role NORMAL TEXT is selected.
void draw_entry(const FileWindow& window, const FileEntry& entry, bool highlight);
void draw_entry(const FileEntry& entry, bool highlight);

// Redraw one visible entry at its place; highlighting an entry of a
// multi-directory window also shows its directory in the frame.
void highlight_entry(const FileWindow& window, int index);
void unhighlight_entry(const FileWindow& window, int index);
void highlight_entry(int index);
void unhighlight_entry(int index);

// The cursor entry highlighted or plain, or "No files!" when the window is
// empty (HIGHLIGHTED TEXT when `highlight`).
void show_cursor_entry(const FileWindow& window, bool highlight);
void show_cursor_entry(bool highlight);

// The whole window: title line (several windows, or a multi-directory
// window), mouse bar, every entry row, then the cursor entry.
void draw_window(const FileWindow& window, bool highlight);
void draw_window(bool highlight);

// Redraws the windows after a command.  With `only_changed` only windows
// with a pending redraw are drawn (and compacted first when entries were
// removed); without, every window and the Extra File Info heading.
void refresh_windows(bool only_changed);

// The screen's windows in order from the top: the current window's record
// in its place, the stored ring records for the others.
int screen_window_count();
FileWindow& screen_window(int index);

}  // namespace filewin
