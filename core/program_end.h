// The normal end of the program: Quit after its questions, Alt-Q from any
// mode, Esc at top level.  With --print-dir, the directory left in is
// written for the shell that started the program first.
#pragma once

#include <string>

namespace core {

// Writes the directory, then shutdown(0).
[[noreturn]] void end_program();

// Writes the host path of the current drive and directory into the host
// file `file` (as a whole, in one step), nothing when the directory has no
// host path (a disk image's); a failure is said in a message box.  True
// when the file was written.
bool write_directory_file(const std::string& file);

}  // namespace core
