// Running other programs (DOS function 4Bh, EXEC) on the host: the
// command interpreter, starting a child and waiting for it, and the key
// wait after it.
//
// `run_child` is the whole hand-over of the process around one child.
// Before the start the file manager's own signal handling is taken out of
// the way: SIGINT and SIGQUIT are ignored (so Ctrl-C typed while the child
// runs reaches the child only), and the job-control, resize and ending
// signals get their default actions.  The child starts with every signal
// at its default action (SIGXFSZ as the program found it: see
// ending_signals.h) and nothing blocked, in the host directory given
// (there is no default).  After it ends, the terminal's foreground process group is given back to
// this process (an interactive shell may leave its own in front) and the
// handlers found before the start are put back.  The terminal's modes are
// not touched here: the screen layer gives the terminal back before and
// takes it again after (terminal.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

struct ChildCommand {
  // argv[0] is the program: a path, or a name looked for along PATH.
  std::vector<std::string> argv;
  // Variables added to (or replacing those of) the inherited environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Host directory the child starts in.  Required: without one nothing
  // starts (error 2), so no child runs in whatever directory this process
  // was last in.
  std::string directory;
};

struct ChildOutcome {
  bool started = false;
  // The DOS error number of the failed start (2 not found, 13 not
  // executable, ...); 0 once started.
  int error = 0;
  int exit_code = -1;        // -1 when a signal ended the child
  int signal = 0;            // the signal that ended it, 0 when it exited
  bool interrupted = false;  // ended by SIGINT, as when the user typed Ctrl-C
};

// Starts the child and waits for it to end.
ChildOutcome run_child(const ChildCommand& command);

// The command interpreter: $COMSPEC, else $SHELL, else /bin/sh; "" when
// none of them is set and /bin/sh is missing.
std::string command_interpreter();
// "/c" for an interpreter named command.com or cmd (any case, any
// directory), else "-c".
std::string_view interpreter_command_switch(std::string_view interpreter);
// Whether the interpreter is a POSIX shell, whose exit codes 126 and 127
// mean that the command could not be run.
bool interpreter_is_posix(std::string_view interpreter);

// Whether the interpreter reads $'...' as a string with backslash escapes
// (bash, zsh, ksh, mksh, busybox, the shells of POSIX.1-2024), as opposed
// to "$" followed by a plain '...' (dash, posh).  The program is found along
// PATH and its links followed to the real shell's name.
bool interpreter_reads_dollar_quotes(std::string_view interpreter);

// A regular file (or a link to one) that this user may execute.
bool host_file_executable(std::string_view host_path);

// Drops the keys typed so far and stops echoing, then calls `show_prompt`
// (which may write the question), waits for one key on the terminal and
// reads it whole (the rest of an escape sequence with it), and ends the
// prompt's line.  Every key typed after the prompt's first byte counts.
// The terminal is left in the mode it had.  Without a terminal only the
// prompt is shown.
void wait_for_any_key(void (*show_prompt)());

}  // namespace dos
