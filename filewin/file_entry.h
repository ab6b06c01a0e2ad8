// The records every file-window module works on.
//
// A window lists the entries of one directory (or of a whole tree) as an
// array of `FileEntry` records.  The array itself lives outside these
// records (expanded memory or a DOS block); a window only holds a pointer to
// its start and its capacity.  All records are plain and trivially
// copyable: a new window starts as a byte copy of the current one.
//
// Sizes are 64-bit in memory, so `FileEntry` is 32 bytes rather than the
// 26 of the DOS original; entries-per-page and block sizes must be derived
// from `sizeof(FileEntry)`.  The directory reference is a 16-bit index
// (below), which keeps entries valid when they are copied between windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/dos.h"

namespace filewin {

// Bit 80h of an entry's attribute byte marks it tagged.
inline constexpr std::uint8_t kAttrTagged = 0x80;
// Bits kept from the DOS attribute byte when an entry is stored (08h and
// 40h are dropped).
inline constexpr std::uint8_t kAttrStoredMask = 0x3F;
// The real file attributes: read-only, hidden, system, directory, archive.
inline constexpr std::uint8_t kAttrFileBits = 0x37;
// Selection attribute for files with none of the five file attributes.
inline constexpr std::uint8_t kSelectNormal = dos::kAttrNormal;

inline constexpr std::size_t kEntryNameSize = 13;  // 12 characters and a zero
inline constexpr std::size_t kMaskSize = 11;       // 10 characters and a zero
inline constexpr std::size_t kPathSize = 65;       // 64 characters and a zero
inline constexpr std::size_t kVolumeLabelSize = 12;
inline constexpr std::size_t kMaxDirectoryPaths = 256;

// Values of `FileEntry::directory` that are not an index into the
// window's `DirectoryList`.
inline constexpr std::uint16_t kDirectoryOwnPath = 0xFFFF;  // the window's path
inline constexpr std::uint16_t kDirectoryUnknown = 0xFFFE;  // the empty string

struct FileEntry {
  char name[kEntryNameSize] = {};  // first byte 0: removed, awaits compaction
  std::uint8_t attributes = 0;     // DOS bits AND 3Fh, plus kAttrTagged
  std::uint16_t sequence = 0;      // position in reading order, from 0
  dos::DosDate date = 0;
  dos::DosTime time = 0;
  std::uint16_t directory = kDirectoryOwnPath;  // see above
  std::uint64_t size = 0;                       // bytes; 0 for directories
};
static_assert(sizeof(FileEntry) == 32, "FileEntry layout changed");
static_assert(std::is_trivially_copyable_v<FileEntry>);

// The directories visited by a multi-directory read; shared by every window
// copied from the one that switched the mode on.
struct DirectoryList {
  std::uint16_t share_count = 0;
  std::uint16_t path_count = 0;  // at most kMaxDirectoryPaths
  char* paths[kMaxDirectoryPaths] = {};  // heap strings, no trailing backslash
};

// One per drive letter met; kept in a singly linked list for the whole run.
// Byte counts are 64-bit as the host reports them.
struct DriveInfo {
  DriveInfo* next = nullptr;
  std::uint16_t letter = 0;
  std::uint32_t bytes_per_cluster = 0;
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;
  char volume_label[kVolumeLabelSize] = {};  // empty when the drive has none
};

// The index is the one stored in the settings record.
enum class SortKey : std::uint8_t { kName = 0, kExt = 1, kDate = 2, kSize = 3, kUnsorted = 4 };
enum class SortDirection : std::uint8_t { kAscending = 0, kDescending = 1 };

enum class DisplayMode : std::uint8_t {
  kNormal = 0,      // five columns of 15
  kOneColumn = 1,   // Extra File Info, one column of 78
  kTwoColumns = 2,  // Extra File Info, two columns of 39
};

enum class MultiDirectoryMode : std::uint8_t {
  kOff = 0,
  kAllDirs = 1,  // every directory of the drive
  kSubDirs = 2,  // the directory and all below it
};

// What the entries of a window were on their medium when it listed them
// (entry_identity.h); owned by the file-window state, one per window.
struct EntryIdentities;

// Bits of `FileWindow::pending_redraw`.
inline constexpr std::uint16_t kPendingCompact = 0x01;  // entries were removed
inline constexpr std::uint16_t kPendingInsert = 0x02;   // an entry was inserted

struct FileWindow {
  std::uint16_t cursor = 0;
  std::uint16_t top_row = 0;
  std::uint16_t height = 0;
  std::uint16_t first_entry_row = 0;
  std::uint16_t entry_rows = 0;
  std::uint16_t screen_columns = 5;
  std::uint16_t column_width = 15;
  std::uint16_t columns_used = 0;
  std::uint16_t rows_per_column = 0;
  std::uint16_t first_visible = 0;
  std::uint16_t entry_count = 0;  // slots in use, removed ones included
  std::uint16_t pending_redraw = 0;
  DriveInfo* drive = nullptr;
  std::uint16_t selected_files = 0;  // live entries
  std::uint16_t tagged_files = 0;
  std::uint64_t tagged_bytes = 0;
  std::uint64_t selected_bytes = 0;
  FileEntry* entries = nullptr;  // start of the entry array (not owned)
  std::uint16_t capacity = 0;
  SortDirection sort_direction = SortDirection::kAscending;
  SortKey sort_key = SortKey::kName;  // selects the comparison (sort.h)
  std::uint16_t ems_handle = 0;
  std::uint8_t ems_pages = 0;  // 0: the array is a DOS block
  DisplayMode display_mode = DisplayMode::kNormal;
  MultiDirectoryMode multi_directory_mode = MultiDirectoryMode::kOff;
  DirectoryList* directory_list = nullptr;  // valid while the mode is on
  std::uint8_t selection_attributes = 0;    // 01h..20h as DOS, 40h Normal
  std::uint8_t mask_polarity = 1;           // 1 list matches, 0 the others
  char mask[kMaskSize] = {};                // empty: no mask
  char path[kPathSize] = {};                // e.g. C:\ or C:\DOS
  // Beside the entries, never inside them: see entry_identity.h.  Null for
  // a window without storage; shared only by copies of the same window.
  EntryIdentities* identities = nullptr;
};
static_assert(std::is_trivially_copyable_v<FileWindow>);

inline bool entry_removed(const FileEntry& entry) { return entry.name[0] == '\0'; }
inline bool entry_tagged(const FileEntry& entry) { return (entry.attributes & kAttrTagged) != 0; }
inline bool entry_is_directory(const FileEntry& entry) {
  return (entry.attributes & dos::kAttrDirectory) != 0;
}

// The directory path an entry belongs to: the window's path, one of its
// `DirectoryList` strings, or "" for a reference that names neither.
const char* entry_directory(const FileWindow& window, const FileEntry& entry);

}  // namespace filewin
