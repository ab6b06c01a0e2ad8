// Reading the current window's directory, or its tree in a multi-directory
// mode, into its entry array.
//
// Only what passes the window's selection attributes and mask is stored;
// "." and ".." and every other name starting with a dot are left out.
// Names are the DOS names the DOS layer gives, never host names.
#pragma once

#include <cstdint>
#include <string_view>

#include "filewin/file_entry.h"
#include "platform/dos.h"

namespace filewin {

// Directories, hidden and system files as well as ordinary ones.
inline constexpr std::uint8_t kReadAttributes = dos::kAttrSearchAll;

// The state of one read: the window filled, how many entries it holds so
// far, and the directory reference the next entries get.
struct ReadContext {
  FileWindow* window = nullptr;
  std::uint16_t stored = 0;
  std::uint16_t directory = kDirectoryOwnPath;
};

// A search result as a window entry: name, size, stored attributes, date
// and time (untagged, in the window's own directory).
FileEntry entry_from_found(const dos::FindData& found);

// Stores one search result in the next free slot unless the window is
// full or its selection or mask rejects it; true when it was stored.
bool store_found_entry(ReadContext& context, const dos::FindData& found);

// The directory step of a multi-directory read: makes the path's string
// in the window's DirectoryList (a heap copy added when the list does not
// hold it yet) the directory of the entries that follow.  False (refuse)
// when the window has no list, or the path is new and the list already
// holds 256 paths.
bool store_found_directory(ReadContext& context, std::string_view path);

// A zero-filled list shared by one window; ends the program when the
// heap is exhausted.
DirectoryList* new_directory_list();
// Drops the window's share of its list (the strings and the list are
// freed with the last share) and leaves the window without one.
void release_directory_list(FileWindow& window);

// Reads the current window afresh: its directory (or tree), the totals,
// then the sort.  Shows "Reading..." while it reads, and "Max # files per
// window reached, some file names skipped" whenever the window ends up
// full.  The cursor goes to the first entry and nothing is tagged.  A
// directory that cannot be searched gives an empty window.
void read_directory();

}  // namespace filewin
