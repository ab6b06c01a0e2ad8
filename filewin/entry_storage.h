// Where a window's entries live: expanded memory pages seen through the
// page frame, or a DOS memory block.
//
// The capacity is fixed when the storage is taken and follows from the
// 32-byte `FileEntry`: 512 entries in each 16 KB page and at most 4 pages
// (2048 entries), or at most 2047 entries in a DOS block, which holds at
// most 65535 bytes.  Every expanded-memory window uses the same frame, so
// only the window whose pages are mapped can be read or written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "filewin/file_entry.h"

namespace filewin {

inline constexpr std::size_t kEntryPageBytes = 16384;
inline constexpr std::uint16_t kEntriesPerPage = kEntryPageBytes / sizeof(FileEntry);
inline constexpr std::uint8_t kMaxEntryPages = 4;
// The largest Files per Window setting.  Entries carry 64-bit sizes, so that
// many no longer fit in 64 KB; the DOS arena gives blocks of any size, and a
// request larger than the four pages of the page frame takes a DOS block.
inline constexpr std::uint16_t kMaxBlockEntries = 2515;
inline constexpr std::size_t kMaxEntryBlockBytes = kMaxBlockEntries * sizeof(FileEntry);
// A DOS block for fewer entries than this is not worth having.
inline constexpr std::uint16_t kMinEntryCapacity = 100;
static_assert(kEntriesPerPage == 512);

// Takes storage for `requested` entries: expanded memory when the Use EMS
// setting is on and pages are free (the setting is switched off for the
// run when there is no page frame), else a DOS block, else the largest
// block DOS has.  Records the entry pointer, capacity, handle and page
// count in the window and returns the capacity.  Below 100 entries' worth
// the block is given back, "No memory to hold file entries!" is shown and
// 0 returned; a capacity short of the request is reported as "Memory low:
// only N files can be stored".
std::uint16_t allocate_entry_storage(FileWindow& window, std::uint16_t requested);

// Gives the pages or the block back and leaves the window without storage.
void free_entry_storage(FileWindow& window);

// Maps the window's pages 0..n-1 onto physical pages 0..n-1 of the frame;
// nothing for a window in a DOS block.
void map_entry_storage(const FileWindow& window);

// Copies the entries of `from` into the storage of `to`, never more than
// `to` can hold; the caller trims `to`'s entry count to its capacity.
// Afterwards `to`'s pages are the mapped ones.
void copy_entry_storage(const FileWindow& from, FileWindow& to);

}  // namespace filewin
