// Writing one of the program's own files (the settings file) so that no
// failure can leave it half written: the new contents go into a temporary
// file beside it, which takes its place in one step once it is complete
// and on the disk.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/dos.h"

namespace platform {

// Replaces the whole contents of the regular file open as `file` (for
// reading is enough) with the `size` bytes, and closes `file`.  At every
// moment the file holds either its old contents or the new ones: a full
// disk, a read-only medium, an I/O error or the end of the program part
// way leaves the old file as it was and no temporary file (it is marked
// unfinished while written).  A link is followed: the file it leads to is
// replaced, with its permissions.  A file the user may not write is
// refused (13).  Where no file can be made beside it (a directory the
// user may not write in), the file is written over in place, each write
// checked.  The error is that of the first failure, as a DOS error number
// (13 for a read-only medium).
dos::DosStatus rewrite_program_file(std::FILE* file, const void* bytes, std::size_t size);

}  // namespace platform
