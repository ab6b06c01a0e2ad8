// Copy File(s) and Update Target Directory: copying files of the current
// window byte for byte to a typed destination (a directory, a new name or
// a character device).  A copy gets the source's date, time and
// attributes plus the archive bit and appears in every window showing its
// directory.
//
// A copy to a file is written under a temporary name beside the
// destination and takes its name in one step once complete (replacing an
// existing file then): any failure, or the program's end however it comes,
// leaves the old file as it was, no partial copy, and never a file of the
// destination's name half written.  Source and destination are compared as files (device and
// inode, where the medium can tell) before anything is written, so a file
// is never copied onto itself through a link or an alias.  A break is
// looked for between the blocks of a file, not only between files: the
// interrupt question comes at once, and a stop leaves the destination as
// it was and ends the command.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dos.h"

namespace fileops {

// Holds the DOS layer's paths for one short operation on one file (see
// Dos::hold_paths); holds nest.
class PathHold {
 public:
  PathHold() { dos::dos().hold_paths(true); }
  ~PathHold() { dos::dos().hold_paths(false); }
  PathHold(const PathHold&) = delete;
  PathHold& operator=(const PathHold&) = delete;
};

// The command's buffer: a DOS block of up to 65535 bytes.
struct CopyBuffer {
  std::uint8_t* memory = nullptr;
  std::uint16_t size = 0;
};

// 65535 bytes when 64 KB are free, else the largest free block.  Below
// 1023 bytes ends the command with "No memory for buffer -- copy aborted!".
CopyBuffer allocate_copy_buffer();
// Gives the block back (nothing for an empty buffer).
void free_copy_buffer(CopyBuffer& buffer);

// Whether two DOS paths name one file: by identity where the medium tells,
// else by equal paths.
bool same_file(std::string_view a, std::string_view b);

// The date and time a finished copy carries.
struct CopyStamp {
  dos::DosDate date = 0;
  dos::DosTime time = 0;
};

// Copies `source` to `destination` with the messages of a copy command:
// the overwrite question when the destination exists and Overwrite Check
// is on, "Can't open ...", "Error reading ...", "Error writing to ...".
// Sets date, time and attributes | archive on a file copy.  A medium that
// refuses the date still takes the copy, which keeps a date of its own:
// "Unable to set Date/Time for NAME: " and the system's message say so
// (but for a date no clock can show, error 22, which is left unsaid), and
// `carried` (when given) receives the date the copy has.  `listed` (when
// not 0) is what a window listed under the source's name
// (fileops/entry_check.h): the file opened is checked against it before
// anything is asked or written, "File changed on disk: NAME" when it is
// another.  True when the copy is complete.
bool copy_one_file(std::string_view destination, std::string_view source, std::uint8_t* buffer,
                   std::uint16_t size, dos::DosDate date, dos::DosTime time,
                   std::uint8_t attributes, CopyStamp* carried = nullptr, std::uint64_t listed = 0);

// Menu actions (copy_commands.cc).  copy_files copies the current file or
// the tagged files, as the hot letter of its menu entry says.
void copy_files();
// The same with a hot letter: 'C' the current file, any other the tagged.
void copy_files(int hot_letter);
void update_target_directory();

// Reads the free space of the typed target's drive (or the current
// window's) into its DriveInfo.
void refresh_free_space(std::string_view target);

// Attaches copy_files and update_target_directory to the menu tree.
void register_copy_commands();

}  // namespace fileops
