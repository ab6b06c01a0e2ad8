// Writing a file so that no failure leaves it half written: the new bytes
// go into a file of their own beside it, which takes its place in one
// step once it is complete.  The one way the program replaces a file it
// writes whole: copies, the settings file, the tree file.
//
// The contract, for both kinds of place (a DOS path on a drive, or the
// host path of one of the program's own files):
//   - begin_write_beside makes a new file under a free temporary name
//     ("~FMhhhhh.TMP") in the directory of the target, exclusively (a name
//     some file holds is never touched), marked unfinished, so that it is
//     removed should the program end before it is put in place (Abort in
//     the critical-error box, a fatal error or signal).  On a drive it is
//     made with CreateMode::kTemporary: on a host file system that makes
//     unnamed files it has no directory entry at all until it is put in
//     place, so nothing of it outlives the program even after SIGKILL.  On
//     a drive it has the attributes asked for where the medium keeps them,
//     else none (`plain`).  The target is not looked at.
//   - The caller writes the bytes through `handle` (and may date the file,
//     or read it back by `path`) and may close the handle itself.
//   - finish_write_beside closes the handle if it is still open, gives a
//     plain file its attributes, and puts the file in the place of the
//     target in one step (Dos::replace_file; a new target on a drive takes
//     the host name of `name_of`).  Only that step changes the target: on
//     success it holds the new bytes and the temporary name is gone; on
//     any failure the target is as it was, the temporary file is deleted,
//     and the result (also the last DOS error) is the first failure.
//   - place_write_beside does what finish does, but on a drive the file
//     takes the target's name only as a new name (Dos::place_file): when
//     an entry holds it (17) the file is kept, closed, for a later finish
//     or abandon; any other failure abandons it as finish does.
//   - abandon_write_beside deletes the temporary file and then closes it
//     (a new file on a disk image reaches the image when it is closed, so
//     one given up never does), keeping the last DOS error for the
//     failure being reported.
//   - finish and abandon also take the unfinished mark away; each may be
//     called once, and neither after the other.
// write_beside does the whole of it for bytes in memory.  Every step goes
// through the Dos interface, so the test wrappers see and fail each call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace dos {

// Where the target lies.
enum class FileSpace : std::uint8_t {
  kDrive,         // a DOS path (create_file_named, replace_file, delete_file)
  kProgramFiles,  // a host path of a program file (create_program_file, ...)
};

struct BesideFile {
  FileSpace space = FileSpace::kDrive;
  std::string path;  // the temporary file; "" when none was made
  int handle = -1;   // open for writing; -1 once closed, or when none was made
  int mark = -1;     // the unfinished mark
  std::uint8_t attributes = 0;
  bool plain = false;  // made without its attributes, which finish gives it
};

// The new file; `handle` -1 and the last DOS error set when none can be
// made.
BesideFile begin_write_beside(FileSpace space, std::string_view target,
                              std::uint8_t attributes = 0);
DosStatus finish_write_beside(BesideFile& file, std::string_view target,
                              std::string_view name_of = {});
DosStatus place_write_beside(BesideFile& file, std::string_view target,
                             std::string_view name_of = {});
void abandon_write_beside(BesideFile& file);

// The `size` bytes as the whole of the target; a short write is a full
// disk (28).
DosStatus write_beside(FileSpace space, std::string_view target, const void* bytes,
                       std::size_t size, std::string_view name_of = {});

}  // namespace dos
