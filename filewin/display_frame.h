// The status frame above the file windows (rows 1 to 6), the Extra File
// Info heading, window title lines and the side borders of window rows.
//
// The frame's lines are drawn once by draw_frame; the values in it (volume,
// path, totals, free space, mask and selection attributes) are rewritten by
// draw_frame_values and its parts whenever they change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace filewin {

// Frame rows and the row of the Extra File Info heading.
inline constexpr int kFrameTopRow = 1;
inline constexpr int kFrameBottomRow = 6;
inline constexpr int kHeadingRow = 7;
// Where the path of the window (or of the cursor entry) is shown.
inline constexpr int kPathRow = 2;
inline constexpr int kPathColumn = 14;
inline constexpr int kPathWidth = 65;

// Clears the screen in NORMAL TEXT and draws the frame's lines and the
// status line (style 3) in BACKGROUND TEXT; NORMAL TEXT is left selected.
void draw_frame();

// Volume label, path (not in a multi-directory mode), disk and window
// totals, mask and selection attributes of the current window, in the
// current role.
void draw_frame_values();
// The drive's total and free bytes; blanks when the window has no drive.
void draw_disk_totals();
// Selected and tagged files and bytes of the current window.
void draw_window_totals();
// Asks DOS for the free space of the current window's drive again, keeps
// it in the window's DriveInfo and redraws the disk totals.
void update_disk_free();
// Reads the drive's bytes per cluster, total and free bytes again (DOS
// drive number, 1 = A); all three are 0 when DOS reports the drive invalid.
void read_disk_space(DriveInfo& drive, int drive_number);

// " R H S A" for the four attribute bits, " ." for each one clear.
std::string attribute_flags(std::uint8_t attributes);

// The heading of the one-column mode on row 7, only while the screen is
// ready: side borders and the column titles in HEADING TEXT.
void draw_extra_info_heading();

// A path as a title line shows it: paths over 50 characters become their
// first three characters, "..." and their tail from the first backslash
// within the last 43 characters (or just the last 43).
std::string title_path_text(std::string_view path);
// A window's title line on `row` in BACKGROUND TEXT: the style's corners
// (status_line.h), the path between ╡ and ╞, and ═ to column 78.
void draw_title_line(int row, std::string_view path, int style);

// │ at columns 79 and 0 of the row in BACKGROUND TEXT; the output position
// is left at column 1.
void draw_side_borders(int row);

}  // namespace filewin
