// Running command lines: every way of starting another program ends here.
//
// `run_command_line` checks the tagged macros, expands every segment for
// every file it runs for (showing the macro messages while the screen is
// still ours), gives the screen back, runs each expansion through the
// command interpreter, waits for a key when asked, takes the screen back
// and redraws or re-reads.  Around each child the program's handlers are
// removed and installed again and the current window's entry storage is
// mapped again.  While the screen is given back nothing is drawn; the only
// exception is the question "Interrupt? (Y/n): " when a break (Ctrl-C in
// a child, which ends the child) comes during a run over tagged files:
// the screen is taken back for the question and given back again if the
// run goes on.
#pragma once

#include <string_view>

#include "exec/macros.h"
#include "platform/child_process.h"

namespace exec {

inline constexpr std::string_view kPauseText = "\r\nPress any key to return to FOLIMARE.$";
inline constexpr std::string_view kShellText =
    "\r\nEnter the command 'exit' to return to FOLIMARE.\r\n$";
// The end of every message that refuses to start a command.
inline constexpr std::string_view kCantExecute = "can't execute!";

// Runs the command line.  "No files tagged, can't execute!" ends the
// command when it needs tagged files and the window has none.  A command
// that could not be started (no interpreter, an interpreter that cannot
// run, or a POSIX shell reporting 126 or 127) is reported once the screen
// is back, with the first such failure; the other segments still run
// unless the interpreter itself could not start.
void run_command_line(std::string_view command_line, bool pause, bool read);

// Runs one segment, expanded for the file it runs for (all of a command
// line is expanded first, so the macro messages come while the screen is
// still ours), through the command interpreter in the current window's
// host directory, with the handlers removed around it.
dos::ChildOutcome run_segment(const Expansion& segment);

// The host directory a child starts in: the current window's.  The one
// check every start makes: a window on a drive without host directories
// (a disk image), or on a directory gone from the host, has none, and the
// command ends with a message saying so before anything runs.
std::string child_directory();

// The frame, the menu bar, the frame values and every window, drawn again
// after the screen was given back.
void redraw_screen();

}  // namespace exec
