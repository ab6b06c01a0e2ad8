// The host name beside the alias.
//
// A window shows every entry under its DOS name; where the name on the
// medium differs (long, lower case, UTF-8, or a link, which shows where it
// points as "name -> target"), the window shows it too:
//   - the cursor entry's host name on the frame's top line (row 1), right
//     of the Path label, between ╡ and ╞ as the frame's labels are, in
//     every display mode; the line is plain while the names agree or the
//     window is empty;
//   - in the one-column Extra File Info display, in the three columns
//     right of the fields, the end of each entry's host name before its
//     extension: the part an alias leaves out (REPO~PDK.PDF «q1 for
//     report-2024-q1.pdf); the whole name of the cursor entry is on row 1;
//   - the tree window shows its current directory's on row 1 alike
//     (tree/tree_draw.cc).
// Names are drawn through ui/host_text.h: no byte of a host name reaches
// the cell buffer as itself.
#pragma once

#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace filewin {

// Where the cursor entry's host name goes: row 1 from column 22, at most
// 53 cells of name between "╡ " and " ╞".
inline constexpr int kHostNameRow = 1;
inline constexpr int kHostNameColumn = 22;
inline constexpr int kHostNameWidth = 53;

// A host name as screen text, "name -> target" for a link.
std::string host_name_text(std::string_view host_name, std::string_view link_target);
// The entry's host name as screen text, or "" when the window shows the
// name it has on its medium.
std::string shown_host_name(const FileWindow& window, const FileEntry& entry);
// The end of a host name for a field of `width` cells (2 or more) beside
// an entry: the last width - 1 characters of its stem (the name without
// leading dots and its last extension) after «, or the stem after a blank
// where it is no longer; the blank or the mark keep it apart from the
// fields.  "" for an empty host name.
std::string host_name_end(std::string_view host_name, std::size_t width);
// Draws `text` (screen text) on row 1, cut to fit, or the plain frame line
// for "".
void show_host_name_line(std::string_view text);
// Draws the cursor entry's host name on row 1, or the plain frame line
// when there is none to show (an empty window included).
void show_cursor_host_name(const FileWindow& window);

}  // namespace filewin
