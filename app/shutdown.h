// The single way out of the program, and the fatal error that takes it.
//
// `shutdown` releases what start-up took, in the reverse of the order it
// was taken: expanded memory, the interrupt handlers, the display.  Then
// the DOS layer ends the process.  The DOS layer's terminate is the only
// step that leaves; tests wrap the DOS interface with one that throws, so
// the whole sequence runs in process.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A step that puts back what a command changed for a moment (the
// read-only bit taken off a file for its delete), should the program end
// before the command can put it back itself.
struct ExitRepair {
  int id = 0;
  std::function<void()> repair;
};

struct ShutdownState {
  bool fatal_pending = false;   // a fatal message is being shown
  std::string pending_message;  // the message of the first fatal error
  bool shutting_down = false;   // the release steps have started
  std::vector<ExitRepair> exit_repairs;  // in the order added
  int next_repair_id = 1;
};
ShutdownState& shutdown_state();
void shutdown_reset();

// Adds a repair, run by the shutdown (Abort in the critical-error box, a
// fatal error) after the interrupt handlers are gone, so a failing medium
// fails plainly there; returns its id for drop_exit_repair.
int add_exit_repair(std::function<void()> repair);
// The command has put things back itself: the repair is not needed.
void drop_exit_repair(int id);

// Releases every expanded-memory handle, removes the interrupt handlers,
// gives the display back and ends the process with the code.
[[noreturn]] void shutdown(int code);

// Shows the message and ends the program with exit code 4.  A fatal error
// raised while the first one is being shown writes both messages straight
// onto the screen (the text may carry DOS Print String framing: CR, LF and
// a closing "$"), sounds the fatal tone, and also prints them on the
// terminal once it is given back, so they are not lost with the screen.
[[noreturn]] void fatal_error(std::string_view message);

// Writes a framed message into the screen at the output position as DOS
// writes to the console: CR to the row's start, LF down a row (the last
// row does not scroll), "$" ends the text.
void write_console_text(std::string_view message);

// The printable text of a framed message: without the leading and
// trailing CR/LF and without the "$" and what follows it.
std::string message_text(std::string_view message);

}  // namespace app
