// Files being written that must not outlive an abnormal end of the
// program (Abort in the critical-error box, a fatal error, a fatal
// signal).  Their host paths are kept in fixed storage so that a signal
// handler can remove them.
#pragma once

#include <string_view>

namespace dos {

// Keeps `host_path` until clear_unfinished; the mark, or -1 when the path
// is too long or every slot is taken (the file is then not removed).
int mark_unfinished_path(std::string_view host_path);
void clear_unfinished(int mark);

// Removes every file still marked and forgets them.  Safe in a signal
// handler: it only reads the slots and calls unlink(2).
void remove_unfinished_files();

}  // namespace dos
