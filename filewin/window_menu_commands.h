// The file-window commands of the menu tree that work on the current
// window's order, contents and display: the Sort pull-down, Show All Dirs
// and Show Sub Dirs, the by Attribute and Reset to Defaults selection
// criteria and Extra File Info.
//
// Each menu handler learns which item ran it from the item's hot letter;
// the functions taking a letter are the same commands for direct calls.
#pragma once

namespace filewin {

// Sort pull-down opening: its seven marks from the current window.
void mark_sort_menu();
// A Sort item: N, E, D, S, U choose the key, A ascending, c descending.
// A change re-orders the window, keeps the cursor on its entry, moves
// the marks and redraws the window; choosing what is in force does
// nothing.
void choose_window_sort(char letter);

// Show All Dirs ('A') and Show Sub Dirs ('S'): choosing the mode in force
// turns it off, choosing the other switches to it.  The window is read
// again and redrawn.
void show_directories(int letter);
// Drops the current window's multi-directory mode and its share of the
// DirectoryList; a single window gets back the row of its title line.
void leave_multi_directory_mode();

// by Attribute opening: the window's selection into the six check items
// of its sub-menu.
void prepare_attribute_selection();
// "Change Attrib's as shown": the check items into the selection, then
// the window read again with its frame values.
void apply_attribute_selection();
// Reset to Defaults, with the frame values redrawn.
void reset_selection_criteria();

// Attaches all of the above, and Extra File Info (Alt-I), to the menu
// tree.
void install_file_window_menu_commands();

}  // namespace filewin
