// Files being written that must not outlive an abnormal end of the
// program (Abort in the critical-error box, a fatal error, a fatal
// signal).  What undoes each is kept in fixed storage, prepared when it is
// marked, so that a signal handler can carry it out.
//
// A drive marks the files it creates (Drive::mark_unfinished) in one of
// two ways: by host path, removed with unlink(2), or, for a medium without
// host paths (a disk image), by a function of the drive's own and the
// record it reads, which must use async-signal-safe calls only.
//
// A mark names its slot and the slot's round of use, so a mark kept after
// it was cleared never reaches the file that uses the slot next.
#pragma once

#include <string_view>

namespace dos {

// Keeps `host_path` until clear_unfinished; the mark, or -1 when the path
// is too long or every slot is taken (the file is then not removed).
int mark_unfinished_path(std::string_view host_path);

// Keeps `undo(record)` to be called at the end; the mark, or -1 when every
// slot is taken.  The record belongs to the caller and must stay while the
// mark is live (unfinished_mark_live); `undo` may find it has nothing to do.
using UnfinishedUndo = void (*)(const void* record);
int mark_unfinished_undo(UnfinishedUndo undo, const void* record);

// Forgets a mark; a mark already cleared (or forgotten by a reset) is
// left alone, whatever file now uses its slot.
void clear_unfinished(int mark);
// Whether the mark is still kept (made and not cleared nor carried out).
bool unfinished_mark_live(int mark);

// Holds off the signals that end the program from outside (every one of
// ending_signals.h that can be held) for its lifetime: a file is created
// and marked with nothing able to end the program between the two.  It
// costs no system call: the fatal-signal handler asks
// defer_ending_signal first, and a signal that came during the hold is
// raised again when the last hold ends.  Holds nest.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// For the fatal-signal handler, first thing: true when the signal came
// during a hold and is put off to its end (the handler then returns and
// must be in place again for that signal by then).  Faults (SIGSEGV, ...)
// are never put off.  Safe in a signal handler.
bool defer_ending_signal(int signal_number);

// Undoes every file still marked (unlink, or the drive's undo called) and
// forgets them.  Safe in a signal handler: it only reads the slots and
// calls unlink(2) and the drives' undo functions.
void remove_unfinished_files();

// Forgets every mark without undoing anything (for tests: a mark a test
// left must not reach a later test's files or descriptors).
void unfinished_files_reset();

}  // namespace dos
