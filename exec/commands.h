// The commands that run other programs: Execute, point-and-go, the
// user-defined keys, DOS Command, DOS Shell, Edit File and the external
// viewer.
#pragma once

#include <string_view>

#include "ui/keys.h"

namespace exec {

// The current file, in this order: a DOS program (.EXE, .COM, .BAT) runs
// after the parameter prompt; else the first defined point-and-go entry
// whose extension list holds the extension of its host name runs (so
// x.txtx does not pass for X~ABC.TXT); else a host program (an execute bit
// and "#!" or an ELF header at its start) runs after the prompt.  False
// when none applies; not quiet, that ends the command with " does not
// have a known extension, can't execute!".  Quiet (Enter) sets
// `run_from_enter` for the lookup.  A name whose prompt text would not fit
// the prompt ends the command with a message instead of being offered cut.
bool execute_current_file(bool quiet);

// Alt-, Shift- and Ctrl-F1..F10 (codes 190..219); "That UDK is not
// defined, can't execute!" ends the command.
void run_user_defined_key(ui::KeyCode code);

// Xecute > DOS Command: a typed line with macros and "^".
void dos_command();
// Xecute > DOS Shell: the interpreter for interactive use.
void dos_shell();
// Files > Edit File: the editor hook; without one $VISUAL, else $EDITOR,
// with the current file's host path; else "No Editor Hook defined, can't
// edit!".
void edit_file();
// The viewer hook, run for View File; false when there is none.
bool run_external_viewer();

// Attaches Xecute File, Edit File, DOS Command and DOS Shell to the menu
// tree.
void attach_exec_commands();

}  // namespace exec
