// Small builders for file entries and windows over a caller's array.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "filewin/file_entry.h"

namespace filewin::testing {

// Builds one entry from its name; the other fields default to zero. The copy stops at
// kEntryNameSize - 1 characters, so a longer name is cut and the last byte of e.name stays as
// FileEntry set it.
inline FileEntry make_entry(const char* name, std::uint16_t sequence = 0,
                            std::uint64_t size = 0, dos::DosDate date = 0,
                            dos::DosTime time = 0, std::uint8_t attributes = 0) {
  FileEntry e;
  std::strncpy(e.name, name, kEntryNameSize - 1);
  e.sequence = sequence;
  e.size = size;
  e.date = date;
  e.time = time;
  e.attributes = attributes;
  return e;
}

// A window whose entry array is the vector's storage.
inline FileWindow window_over(std::vector<FileEntry>& entries, SortKey key = SortKey::kName,
                              SortDirection direction = SortDirection::kAscending) {
  FileWindow w;
  // The window borrows this storage: a push_back that reallocates the vector leaves w.entries
  // dangling.
  w.entries = entries.data();
  w.entry_count = static_cast<std::uint16_t>(entries.size());
  w.capacity = w.entry_count;
  w.sort_key = key;
  w.sort_direction = direction;
  return w;
}

// Lists the sequence numbers in present array order, so distinct numbers show where entries have
// moved.
inline std::vector<int> sequences(const std::vector<FileEntry>& entries) {
  std::vector<int> out;
  for (const FileEntry& e : entries) out.push_back(e.sequence);
  return out;
}

}  // namespace filewin::testing
