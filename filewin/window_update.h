// Keeping every window in step after a file operation changed the disk:
// a new or replaced file is inserted at its sorted place in each window
// that shows its directory, a removed one is marked and compacted later.
//
// The windows visited are the current one and the stored records of the
// ring slots in use; each stored window's pages are mapped while it is
// worked on, and the current window's are mapped again afterwards.
#pragma once

#include <string_view>

#include "filewin/file_entry.h"

namespace filewin {

// Whether the window lists the directory (a DOS path, any case): its own
// path, any directory of its drive in Show All Dirs, its path or any
// directory below it in Show Sub Dirs.
bool window_shows_directory(const FileWindow& window, std::string_view directory);

// Puts a copy of `entry`, named `name` and untagged, into every window
// that shows `directory` and whose selection and mask admit it.  An entry
// of the same name and directory is replaced.  A full window is left as
// it is.  The entry is listed with the file's identity as the DOS layer
// gives it now (entry_identity.h).
void add_file_to_windows(std::string_view directory, std::string_view name,
                         const FileEntry& entry);

// Looks `path` up on disk and puts what it finds, named `name`, into every
// window that shows `directory`, as add_file_to_windows does; nothing when
// the path is not found.
void add_found_file_to_windows(std::string_view directory, std::string_view name,
                               std::string_view path);

// Marks the named file of `directory` removed in every window showing it.
void remove_file_from_windows(std::string_view directory, std::string_view name);

// Takes a live entry of the window out of its totals and marks it removed;
// the entry count stays.  An entry already removed is left alone.
void discard_entry(FileWindow& window, FileEntry& entry);
void discard_entry(FileEntry& entry);  // of the current window

// Closes the gaps of removed entries, keeping the order of the others.
void compact_entries(FileWindow& window);
void compact_entries();  // the current window

}  // namespace filewin
