// What a copy command shows of the file it is copying: "copying " (or
// "Copying ") and the name in the left status field, on the terminal
// before the file's data moves; for a file that takes longer than about
// half a second, how much of it is done beside the name ("copying
// BIG.DAT 42%").  The terminal is written at most every
// kProgressInterval milliseconds, so a run of small files costs no more
// than a few writes a second: a file that starts within that time of the
// last write shows with its first blocks, or not at all when it is done
// before.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fileops {

inline constexpr std::int64_t kProgressInterval = 250;
// A file copied for longer than this shows how much of it is done.
inline constexpr std::int64_t kProgressShowsDone = 500;

struct CopyProgress {
  std::string label;        // "copying NAME"
  std::uint64_t total = 0;  // bytes the file's copy moves (its size, twice when verified)
  std::uint64_t done = 0;
  std::int64_t started_ms = 0;
  // When the status last went to the terminal; -1 not yet in this command.
  std::int64_t shown_ms = -1;
  bool label_shown = false;  // the label of this file reached the terminal
};
CopyProgress& copy_progress();
void copy_progress_reset();

// A file's copy begins: `verb` ("copying ") and the name in the status
// field, on the terminal now unless it was written less than
// kProgressInterval ago.  `size` is the file's size.
void progress_start(std::string_view verb, std::string_view name, std::uint64_t size);
// The copy reads the file twice (verify): the read-back counts too.
void progress_twice();
// `bytes` more of the file are done.
void progress_advance(std::uint64_t bytes);
// The command has ended: the next file starts on the terminal at once.
void progress_end();

}  // namespace fileops
