// Files being written that must not outlive an abnormal end of the
// program (Abort in the critical-error box, a fatal error, a fatal
// signal).  Their host paths are kept in fixed storage so that a signal
// handler can remove them.
#pragma once

#include <signal.h>

#include <string_view>

namespace dos {

// Keeps `host_path` until clear_unfinished; the mark, or -1 when the path
// is too long or every slot is taken (the file is then not removed).
int mark_unfinished_path(std::string_view host_path);
void clear_unfinished(int mark);

// Holds off the signals that end the program from outside (SIGTERM,
// SIGHUP, SIGQUIT) for its lifetime: a file is created and marked with
// nothing able to end the program between the two.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// Removes every file still marked and forgets them.  Safe in a signal
// handler: it only reads the slots and calls unlink(2).
void remove_unfinished_files();

}  // namespace dos
