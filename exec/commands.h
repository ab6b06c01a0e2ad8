// The commands that run other programs: Execute, point-and-go, the
// user-defined keys, DOS Command, DOS Shell, Edit File and the external
// viewer.
#pragma once

#include <string_view>

#include "ui/keys.h"

namespace exec {

// The current file: run after the parameter prompt when it is executable
// (.EXE, .COM, .BAT, or a host file with an execute bit), otherwise through
// the point-and-go table.  False when neither applies; not quiet, that
// ends the command with " does not have a known extension, can't
// execute!".  Quiet (Enter) sets `run_from_enter` for the lookup.
bool execute_current_file(bool quiet);

// Runs the first defined point-and-go entry whose extension list holds the
// extension of `extension_of` (the name itself by default; the entry's host
// name when it has one, so x.txtx does not pass for X~ABC.TXT).  Quiet
// (while `run_from_enter` is set): not found clears the flag and returns
// false without a message.
bool point_and_go(std::string_view name, bool quiet, std::string_view extension_of = {});

// Alt-, Shift- and Ctrl-F1..F10 (codes 190..219); "That UDK is not
// defined, can't execute!" ends the command.
void run_user_defined_key(ui::KeyCode code);

// Xecute > DOS Command: a typed line with macros and "^".
void dos_command();
// Xecute > DOS Shell: the interpreter for interactive use.
void dos_shell();
// Files > Edit File: the editor hook, or "No Editor Hook defined, can't
// edit!".
void edit_file();
// The viewer hook, run for View File; false when there is none.
bool run_external_viewer();

// Attaches Xecute File, Edit File, DOS Command and DOS Shell to the menu
// tree.
void attach_exec_commands();

}  // namespace exec
