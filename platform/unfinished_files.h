// Files being written that must not outlive an abnormal end of the
// program (Abort in the critical-error box, a fatal error, a fatal
// signal).  What undoes each is kept in fixed storage, prepared when it is
// marked, so that a signal handler can carry it out.
//
// A drive marks the files it creates (Drive::mark_unfinished) in one of
// two ways: by host path, removed with unlink(2), or, for a medium without
// host paths (a disk image), by the bytes that take the new entry out of
// it, written with pwrite(2) to a descriptor the drive keeps open.
#pragma once

#include <cstddef>
#include <cstdint>

#include <string_view>

namespace dos {

// Keeps `host_path` until clear_unfinished; the mark, or -1 when the path
// is too long or every slot is taken (the file is then not removed).
int mark_unfinished_path(std::string_view host_path);

// The most bytes one patch record holds (a directory entry is 32).
inline constexpr std::size_t kMaxUnfinishedPatch = 64;
// Keeps a patch: `count` bytes to be written at `offset` of the open
// descriptor `fd`.  The mark, or -1 when `count` is above
// kMaxUnfinishedPatch or every slot is taken.  The descriptor must stay
// open while the mark is kept.
int mark_unfinished_patch(int fd, std::uint64_t offset, const void* bytes, std::size_t count);

void clear_unfinished(int mark);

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

// Undoes every file still marked (unlink, or the patch written and the
// descriptor synced) and forgets them.  Safe in a signal handler: it only
// reads the slots and calls unlink(2), pwrite(2) and fdatasync(2).
void remove_unfinished_files();

// Forgets every mark without undoing anything (for tests: a mark a test
// left must not reach a later test's files or descriptors).
void unfinished_files_reset();

}  // namespace dos
