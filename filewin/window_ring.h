// The set of file windows stacked between the status frame and the status
// line: opening, closing, expanding and switching windows, dividing the
// rows among them, and visiting every window.
//
// The windows are the slots ring[0 .. window_count-1] of FileWinState in
// screen order, top first.  The current window's data is the working
// record `current`; its slot ring[current_index] is stale until it is
// stored (store_current_window), which happens whenever another window is
// made current or all windows are visited.  With one window only
// `current` matters.  The process's current drive and directory follow the
// current window's path.
#pragma once

#include <optional>
#include <string>

#include "filewin/file_entry.h"

namespace filewin {

// Windows F7 (Open): a copy of the current window below it, made current.
// Abandons the command with "No more windows can be opened!" when six
// exist, and with "No memory for another window, no window created!" when
// no entry storage can be had; nothing changes then.
void open_window();
// Windows F8 (Close): the window below becomes current, or the one above
// when the bottom window closes.  Nothing with one window, and nothing
// closes while that window's drive does not answer.
void close_window();
// Windows, Expand: only the current window stays, over the whole area.
void expand_window();
// F9 and F10: the window below or above becomes current (wrapping).
void next_window();
void previous_window();

// Makes the window of slot `index` current; with `highlight` its cursor
// entry is highlighted.  Refused with a message when its drive does not
// answer; abandons the command (the window stays current) when its
// directory cannot be entered.
void switch_to_window(int index, bool highlight);

// Whether the window's drive is the current window's or answers the drive
// test (critical errors answered with failure while it runs).
bool window_drive_available(const FileWindow& window);

// Recomputes every window's rows for the screen's row count; the layouts
// follow.
void divide_screen();

// Windows in Extra File Info one-column mode, and in a multi-directory
// mode; counted over all windows.
int extra_info_window_count();
int multi_directory_window_count();

// Runs `action` once per window from the top, each time with that window
// in the working record and its entries mapped; the current window is
// current again afterwards, also when the action abandons the command.
using WindowAction = void (*)(void* context);
void for_each_window(WindowAction action, void* context = nullptr);

// Copies the working record into the current window's slot.
void store_current_window();

// The line editor's PgUp/PgDn: `state` 0 starts at the current window
// (and becomes 1); each call steps one window forward (direction > 0) or
// back and returns that window's path.  With one window, its path.
std::string cycle_window_path(int& state, int direction);
// Installs the PgUp/PgDn hook of the line editor.  A field whose text is
// not the path the hook gave last starts a new cycle at the current window.
void install_window_path_hook();

// Reads the current drive and directory into the window's path, logs the
// drive in, reads the directory and redraws the window.
void reread_current_window();
// Reread Current Dir (Alt-N): as above, then the whole screen is redrawn.
void reread_and_redraw_all();

// Attaches the Windows pull-down and Reread Current Dir to the menu tree.
void install_window_commands();

}  // namespace filewin
