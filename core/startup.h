// The start-up sequence and the recovery point of aborted commands.
//
// `program_main` is the whole program: it answers --help and --version,
// makes the DOS layer, then runs the start-up steps in their fixed order
// (processor, screen, settings, command line, the first window's storage,
// start-up screen, handlers, current and start directory, drive, reading
// the directory, line mode, first display), runs the main loop from the
// recovery point and ends through shutdown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/command_line.h"

#include "ui/screen.h"

namespace core {

inline constexpr std::string_view kProcessorMessage =
    "\r\nThis version of Folimare requires a 286 or 386 processor!\r\n$";

struct StartupState {
  // The drive and directory current at start, before the start directory
  // of the command line is applied ("C:\WORK").
  std::string original_directory;
  // The drive and directory the first window shows.
  std::string current_path;
};
StartupState& startup_state();
void startup_reset();

// Attaches the mode stack, and the menu commands and hooks of every
// subsystem to the menu tree's action numbers (start-up does it before
// the first key).
void attach_commands();

// The process exit code; returns only for --help and --version (and when
// there is no terminal to run in), otherwise ends through shutdown.
int program_main(int argc, char** argv);

// Step 1: whether the processor is an 80286 or later.  Every processor
// this program runs on is.
bool processor_is_286_or_later();

// The current drive and directory as "C:\" or "C:\DIR".
std::string read_current_directory();

// Step 7: the information screen and a key, or the banner line when
// Bypass Startup Screen Wait is on.
void show_startup_screen(bool bypass_wait, bool tree_start);

// Step 10: changes to the start directory; on failure shows "Can't switch
// to " with the directory as named and the system's message (for a host
// path without a DOS directory, the reason it has none) and keeps the
// current one.  True when the change was made.
bool enter_start_directory(const StartDirectory& directory);

// Each entry of FMDRIVES that names no drive, in a message box:
// "Bad FMDRIVES entry: X -- ignored!".
void report_ignored_drive_entries(const std::vector<std::string>& entries);

// The recovery point of start-up: runs the step; when a message box
// abandons the command, control comes back here, every box and saved
// screen opened since is closed, the modes of the short loops it left
// come off the mode stack, the cursor is hidden and the role set back to
// NORMAL TEXT, and false is returned.
bool error_return_point(const std::function<void()>& step);

}  // namespace core
