/*
 * Fills a window's entry array from the disk and manages the shared lists of directory strings
 * that multi-directory entries refer to. read_directory runs the whole read: one ReadContext
 * carries the window, the count stored so far and the current directory reference through either a
 * single search or a tree walk. Both ways end in store_found_entry, which filters and appends. In
 * a walk, store_found_directory must accept a directory before its entries arrive, since it sets
 * the reference they get. Sorting and the final counts follow once reading is done.
 */
#include "filewin/directory_read.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/memory.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"
#include "filewin/mask.h"
#include "filewin/sort.h"
#include "filewin/status_line.h"
#include "filewin/directory_walk.h"
#include "platform/dos_paths.h"
#include "ui/prompts.h"

namespace filewin {

namespace {

// The search pattern of the window's own directory.
std::string directory_pattern(const FileWindow& window) { return dos::join_path(window.path, "*.*"); }

// The names the window would pass over whatever their attributes: a name
// beginning with a dot, or one its mask refuses.
bool name_kept(void* context, std::string_view dos_name) {
  // The context here is the window itself, not the ReadContext that the tree callbacks get. The
  // name is copied into a zeroed buffer and cut one short of its size, so it always ends in a
  // null.
  const FileWindow& window = *static_cast<const FileWindow*>(context);
  char name[kEntryNameSize] = {};
  std::memcpy(name, dos_name.data(), std::min(dos_name.size(), sizeof name - 1));
  return name[0] != '.' && name[0] != '\0' && passes_window_mask(window, name);
}

void read_one_directory(ReadContext& context) {
  FileWindow& window = *context.window;
  dos::FindData found;
  // Names are read in the directory's order until the window is full; the
  // entries beyond cost the drive nothing but their names.
  dos::FindLimit limit;
  // Room left in the window: capacity 500 with 20 stored gives 480. The comparison keeps the
  // subtraction from going below zero.
  limit.most = window.capacity > context.stored ? window.capacity - context.stored : 0;
  limit.accept = name_kept;
  limit.context = &window;
  dos::DosStatus status =
      dos::dos().find_first_limited(directory_pattern(window), kReadAttributes, limit, found);
  // The loop condition covers a window of capacity 0; the test inside saves a further search once
  // the last slot is filled.
  while (status.ok() && context.stored < window.capacity) {
    store_found_entry(context, found);
    if (context.stored >= window.capacity) break;
    status = dos::dos().find_next(found);
  }
  dos::dos().find_close(found);
}

// The start of a multi-directory read: the drive's root, or the window's
// own directory.
std::string tree_start(const FileWindow& window) {
  // All Dirs keeps at most the first three characters, so "C:\DOS\BIN" starts the walk at "C:\".
  if (window.multi_directory_mode == MultiDirectoryMode::kAllDirs)
    return std::string(window.path, strnlen(window.path, 3));
  return window.path;
}

// Returning false makes the walk skip this directory together with everything below it.
bool visit_directory(void* context, std::string_view path) {
  return store_found_directory(*static_cast<ReadContext*>(context), path);
}

// The result is dropped on purpose of the walk: it gathers subdirectories itself, so a directory
// that the mask or selection keeps out of the listing is still entered.
void visit_entry(void* context, const dos::FindData& found) {
  store_found_entry(*static_cast<ReadContext*>(context), found);
}

}  // namespace

FileEntry entry_from_found(const dos::FindData& found) {
  FileEntry entry;
  entry.size = found.full_size;
  entry.attributes = static_cast<std::uint8_t>(found.attribute & kAttrStoredMask);
  entry.date = found.date;
  entry.time = found.time;
  std::memcpy(entry.name, found.name, kEntryNameSize - 1);
  entry.name[kEntryNameSize - 1] = '\0';
  return entry;
}

// Nothing is written until every check has passed, so a false result leaves the array, the byte
// total and the count as they were. The sequence number is the slot index before sorting, which
// records the order of the search.
bool store_found_entry(ReadContext& context, const dos::FindData& found) {
  FileWindow& window = *context.window;
  if (context.stored >= window.capacity || window.entries == nullptr) return false;
  if (!passes_attribute_selection(window.selection_attributes, found.attribute)) return false;
  if (found.name[0] == '.' || found.name[0] == '\0') return false;
  if (!passes_window_mask(window, found.name)) return false;

  FileEntry& entry = window.entries[context.stored];
  entry = entry_from_found(found);
  entry.sequence = context.stored;
  entry.directory = context.directory;
  list_found_entry(window, entry, found);
  window.selected_bytes += entry.size;
  ++context.stored;
  return true;
}

bool store_found_directory(ReadContext& context, std::string_view path) {
  DirectoryList* list = context.window->directory_list;
  if (list == nullptr) return false;
  // A directory met by an earlier read keeps its string, so that reading
  // the same tree again does not fill the list.
  for (std::uint16_t k = 0; k < list->path_count; ++k) {
    // The match is exact, including case. The index found becomes the reference for the entries
    // that follow.
    if (list->paths[k] != nullptr && path == list->paths[k]) {
      context.directory = k;
      return true;
    }
  }
  if (list->path_count >= kMaxDirectoryPaths) return false;
  list->paths[list->path_count] = app::duplicate_string(path);
  // The new string's index is the old count: with three paths held, the reference is 3 and the
  // count becomes 4.
  context.directory = list->path_count++;
  return true;
}

DirectoryList* new_directory_list() {
  auto* list = static_cast<DirectoryList*>(app::allocate_or_die(sizeof(DirectoryList)));
  *list = DirectoryList{};
  list->share_count = 1;
  return list;
}

void release_directory_list(FileWindow& window) {
  DirectoryList* list = window.directory_list;
  window.directory_list = nullptr;
  if (list == nullptr) return;
  // Other windows still use the strings, so only the count drops. The last holder frees each
  // string before the list that points to them.
  if (list->share_count > 1) {
    --list->share_count;
    return;
  }
  for (std::uint16_t k = 0; k < list->path_count; ++k) app::release_memory(list->paths[k]);
  app::release_memory(list);
}

void read_directory() {
  FileWindow& window = current_window();
  // store_found_entry adds each size to this total, so it has to start at zero before the read.
  window.selected_bytes = 0;
  ReadContext context;
  context.window = &window;
  begin_listing_identities(window);

  show_status(StatusField::kLeft, {"Reading..."});
  if (window.multi_directory_mode == MultiDirectoryMode::kOff) {
    read_one_directory(context);
  } else {
    // Entries of a directory the list refuses belong nowhere.
    context.directory = kDirectoryUnknown;
    TreeVisitor visitor{&context, visit_directory, visit_entry};
    scan_directory_tree(tree_start(window), kReadAttributes, visitor);
  }
  clear_status(StatusField::kLeft);

  // The count is set before sort_window, which is handed only the window and not the context.
  window.entry_count = context.stored;
  if (window.entry_count != 0) {
    show_status(StatusField::kLeft, {"Sorting..."});
    sort_window(window);
    clear_status(StatusField::kLeft);
  }
  if (window.capacity != 0 && context.stored == window.capacity)
    ui::message_box(0, 0, {"Max # files per window reached, some file names skipped"});

  window.cursor = 0;
  window.selected_files = window.entry_count;
  window.tagged_files = 0;
  window.tagged_bytes = 0;
}

}  // namespace filewin
