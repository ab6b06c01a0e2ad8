/*
 * Brings the windows' file lists up to date after one file was added or removed, without reading
 * the directory again. Both operations go through visit_windows, which maps a window's entries
 * before the work on it starts. Adding closes pending gaps and inserts at the sorted place;
 * removing only blanks the name and flags the gap in pending_redraw for a later compaction. Totals
 * and cursor are adjusted along with the entries.
 */
#include "filewin/window_update.h"

#include <cstring>
#include <string>

#include "app/app_state.h"
#include "filewin/directory_read.h"
#include "filewin/entry_identity.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/mask.h"
#include "filewin/sort.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"

namespace filewin {

namespace {

// `base` is `path` or one of its ancestors, component by component.
bool is_path_prefix(std::string_view base, std::string_view path) {
  if (base.size() > path.size() || !dos::equal_ignoring_case(base, path.substr(0, base.size())))
    return false;
  return base.size() == path.size() || base.back() == '\\' || path[base.size()] == '\\';
}

// What the file is on its medium now and its name there, as a window
// lists it (identity 0 and no name when that cannot be told).
dos::EntryName name_now(const std::string& directory, const std::string& name) {
  if (!dos::dos_installed()) return {};
  dos::DosResult<dos::EntryName> found = dos::dos().entry_name(dos::join_path(directory, name));
  return found.ok() ? std::move(found.value) : dos::EntryName{};
}

// Runs `work` on the current window and on every other window in use.
template <class Work>
void visit_windows(Work work) {
  FileWinState& state = filewin_state();
  work(state.current);
  for (int k = 0; k < state.window_count && k < kMaxWindows; ++k) {
    // This slot may be stale and refers to the same entries as the working record, so visiting it
    // would apply the change twice.
    if (k == state.current_index) continue;
    FileWindow& window = state.ring[static_cast<std::size_t>(k)];
    map_entry_storage(window);
    work(window);
  }
  map_entry_storage(state.current);
}

// Index of the live entry with exactly this name in this directory, or -1.
int find_entry(const FileWindow& window, std::string_view directory, std::string_view name) {
  for (int k = 0; k < window.entry_count; ++k) {
    const FileEntry& e = window.entries[k];
    if (!entry_removed(e) && name == e.name && dos::equal_ignoring_case(entry_directory(window, e), directory))
      return k;
  }
  return -1;
}

// The directory reference new entries of `directory` get in the window.
std::uint16_t directory_reference(const FileWindow& window, std::string_view directory) {
  if (window.multi_directory_mode == MultiDirectoryMode::kOff) return kDirectoryOwnPath;
  const DirectoryList* list = window.directory_list;
  // The reference is a position in this window's own list, so one directory may have different
  // references in different windows.
  for (std::uint16_t k = 0; list != nullptr && k < list->path_count; ++k)
    if (list->paths[k] != nullptr && dos::equal_ignoring_case(list->paths[k], directory)) return k;
  return kDirectoryUnknown;
}

// The identity and host name a new entry is listed with, asked of the DOS
// layer once and only when some window takes the entry.
struct IdentityOnce {
  const std::string& directory;
  const std::string& name;
  bool asked = false;
  dos::EntryName value;
  const dos::EntryName& get() {
    if (!asked) value = name_now(directory, name);
    asked = true;
    return value;
  }
};

void add_to_window(FileWindow& window, std::string_view directory, const std::string& name,
                   const FileEntry& scratch, IdentityOnce& identity) {
  if (!window_shows_directory(window, directory) || window.entries == nullptr) return;
  if (!passes_attribute_selection(window.selection_attributes, scratch.attributes) ||
      !passes_window_mask(window, scratch.name))
    return;
  // Gaps would mislead the search for the sorted place.
  if ((window.pending_redraw & kPendingCompact) != 0) compact_entries(window);
  int old = find_entry(window, directory, name);
  if (old >= 0) {
    discard_entry(window, window.entries[old]);
    compact_entries(window);
    // Entries behind the replaced one have moved up by one, and a cursor past it follows. A cursor
    // on it stays and now points at the next entry.
    if (window.cursor > old) --window.cursor;
  }
  FileEntry entry = scratch;
  std::memset(entry.name, 0, kEntryNameSize);
  std::memcpy(entry.name, name.data(), std::min(name.size(), kEntryNameSize - 1));
  entry.directory = directory_reference(window, directory);
  entry.sequence = static_cast<std::uint16_t>(window.entry_count + 1);
  // Replacing an entry has already lowered the count, so a full window turns away new names only.
  if (window.entry_count >= window.capacity) return;

  std::size_t at = find_sorted_position(window, entry);
  // The ranges overlap, hence memmove. With 5 entries and place 2, entries 2 to 4 move to 3 to 5,
  // using the free slot checked for above.
  std::memmove(window.entries + at + 1, window.entries + at,
               (window.entry_count - at) * sizeof(FileEntry));
  window.entries[at] = entry;
  const dos::EntryName& listed = identity.get();
  note_entry_identity(
      window, entry, listed.identity,
      listed_name_of(entry, listed.host_name, listed.link_target, listed.dangling_link));
  // The count is still the old one. In a list that had entries the cursor stays with its entry,
  // going from 2 to 3 for an insertion at 2.
  if (window.entry_count != 0 && window.cursor >= at) ++window.cursor;
  ++window.entry_count;
  ++window.selected_files;
  window.selected_bytes += entry.size;
  window.pending_redraw |= kPendingInsert;
  app::app().redraw_request = 1;
}

void remove_from_window(FileWindow& window, std::string_view directory, const std::string& name) {
  if (!window_shows_directory(window, directory) || window.entries == nullptr) return;
  int found = find_entry(window, directory, name);
  if (found < 0) return;
  // The cursor counts live entries only while removals are pending.
  int before = 0;
  // The found index includes gaps, but the cursor does not. With entries 1 and 3 already removed,
  // index 5 is live position 3, so a cursor at 4 becomes 3 and one at 3 stays.
  for (int k = 0; k < found; ++k) before += entry_removed(window.entries[k]) ? 1 : 0;
  discard_entry(window, window.entries[found]);
  window.pending_redraw |= kPendingCompact;
  app::app().redraw_request = 1;
  if (window.cursor > found - before) --window.cursor;
}

}  // namespace

bool window_shows_directory(const FileWindow& window, std::string_view directory) {
  if (dos::equal_ignoring_case(window.path, directory)) return true;
  switch (window.multi_directory_mode) {
    case MultiDirectoryMode::kAllDirs:
      return !directory.empty() && dos::to_upper(directory[0]) == window.path[0];
    case MultiDirectoryMode::kSubDirs:
      return window.path[0] != '\0' && is_path_prefix(window.path, directory);
    case MultiDirectoryMode::kOff:
      break;
  }
  return false;
}

void add_file_to_windows(std::string_view directory, std::string_view name,
                         const FileEntry& entry) {
  // Copies: the arguments may point into entries that move.
  const std::string dir(directory);
  // Cut to the length an entry can store, so that find_entry can match the stored name of a
  // duplicate.
  const std::string file(name.substr(0, std::min(name.size(), kEntryNameSize - 1)));
  FileEntry scratch = entry;
  scratch.attributes &= static_cast<std::uint8_t>(~kAttrTagged);
  IdentityOnce identity{dir, file, false, {}};
  visit_windows([&](FileWindow& w) { add_to_window(w, dir, file, scratch, identity); });
}

void remove_file_from_windows(std::string_view directory, std::string_view name) {
  // The name may be a view of the very entry being removed. discard_entry blanks its first
  // character, and the remaining windows would then be searched for a wrong name.
  const std::string dir(directory);
  const std::string file(name);
  visit_windows([&](FileWindow& w) { remove_from_window(w, dir, file); });
}

void discard_entry(FileWindow& window, FileEntry& entry) {
  if (entry_removed(entry)) return;
  if (window.selected_files != 0) --window.selected_files;
  window.selected_bytes -= entry.size;
  if (entry_tagged(entry)) {
    if (window.tagged_files != 0) --window.tagged_files;
    window.tagged_bytes -= entry.size;
  }
  entry.name[0] = '\0';
}

void discard_entry(FileEntry& entry) { discard_entry(current_window(), entry); }

// The write index never passes the read index, so no unread entry is lost. For A, gap, B, C, B
// goes to 1 and C to 2, their old places are blanked, and the count becomes 3. Cursor, totals and
// pending flags are left to the caller.
void compact_entries(FileWindow& window) {
  std::uint16_t write = 0;
  for (std::uint16_t read = 0; read < window.entry_count; ++read) {
    FileEntry& e = window.entries[read];
    if (entry_removed(e)) continue;
    if (read != write) {
      window.entries[write] = e;
      e.name[0] = '\0';
    }
    ++write;
  }
  window.entry_count = write;
}

void compact_entries() { compact_entries(current_window()); }

void add_found_file_to_windows(std::string_view directory, std::string_view name,
                               std::string_view path) {
  dos::Dos& d = dos::dos();
  dos::FindData found;
  if (!d.find_first(path, kReadAttributes, found).ok()) return;
  // Only a successful search is closed; its result is already held in found.
  d.find_close(found);
  add_file_to_windows(directory, name, entry_from_found(found));
}

}  // namespace filewin
