// The host name beside the alias.
//
// A window shows every entry under its DOS name; where the name on the
// medium differs (long, lower case, UTF-8, or a link, which shows where it
// points as "name -> target"), the window shows it too:
//   - the cursor entry's host name on the frame's top line (row 1), right
//     of the Path label, between ╡ and ╞ as the frame's labels are, in
//     every display mode; the line is plain while the names agree or the
//     window is empty;
//   - in the one-column Extra File Info display, each entry's host name in
//     the columns right of the fields (cut with a mark: the whole name of
//     the cursor entry is on row 1).
// Names are drawn through ui/host_text.h: no byte of a host name reaches
// the cell buffer as itself.
#pragma once

#include <string>

#include "filewin/file_entry.h"

namespace filewin {

// Where the cursor entry's host name goes: row 1 from column 22, at most
// 53 cells of name between "╡ " and " ╞".
inline constexpr int kHostNameRow = 1;
inline constexpr int kHostNameColumn = 22;
inline constexpr int kHostNameWidth = 53;

// The entry's host name as screen text ("name -> target" for a link), or
// "" when the window shows the name it has on its medium.
std::string shown_host_name(const FileWindow& window, const FileEntry& entry);
// Draws the cursor entry's host name on row 1, or the plain frame line
// when there is none to show (an empty window included).
void show_cursor_host_name(const FileWindow& window);

}  // namespace filewin
