/*
 * Moves the current window to an entry's directory, its parent or its root. open_directory_entry
 * chooses the base path, directory_step splits it by string work alone, and place_cursor_on looks
 * for the child's name in the new list. That search waits for a successful change, since only then
 * does the window list the target.
 */
#include "core/open_directory.h"

#include <cstring>

#include "filewin/directory_change.h"
#include "fileops/paths.h"
#include "filewin/display_entries.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"

namespace core {

namespace {

constexpr std::size_t kRootLength = 3;  // "C:\"

// Enters the directory and shows it in the current window; a failure is
// reported and leaves the window as it was.
bool enter_directory(const std::string& path) { return filewin::change_directory_or_report(path); }

void place_cursor_on(const std::string& name) {
  if (name.empty()) return;  // removed entries have empty names too
  filewin::FileWindow& window = filewin::current_window();
  for (int k = 0; k < window.entry_count; ++k) {
    if (name != window.entries[k].name) continue;
    // A visible entry needs only the highlight moved; otherwise the layout is computed again from
    // the new cursor, so the cursor must be set first.
    if (filewin::entry_visible(window, k)) {
      filewin::unhighlight_entry(window.cursor);
      window.cursor = static_cast<std::uint16_t>(k);
      filewin::highlight_entry(k);
    } else {
      window.cursor = static_cast<std::uint16_t>(k);
      filewin::compute_layout(window);
      filewin::draw_window(true);
    }
    return;
  }
}

}  // namespace

DirectoryStep directory_step(const std::string& base, int index) {
  DirectoryStep step;
  if (base.size() <= kRootLength) {
    step.target = base;
    return step;
  }
  if (index == kOpenRoot) {
    // From "C:\A\B" the child is "A", the top directory on the way down. From "C:\A" no further
    // backslash is found, and npos takes the rest.
    std::size_t end = base.find('\\', kRootLength);
    step.child = base.substr(kRootLength, end == std::string::npos ? end : end - kRootLength);
    step.target = base.substr(0, kRootLength);
    return step;
  }
  std::size_t cut = base.rfind('\\');
  if (cut == std::string::npos) cut = kRootLength;  // no backslash at all: keep the drive
  step.child = base.substr(cut + 1);
  // "C:\A\B" gives "C:\A". For "C:\A" the cut is 2, raised to 3 so that the target keeps its
  // backslash: "C:\", not "C:".
  step.target = base.substr(0, cut < kRootLength ? kRootLength : cut);
  return step;
}

int open_directory_entry(int index) {
  filewin::FileWindow& window = filewin::current_window();
  if (index >= 0) {
    if (index >= window.entry_count) return 0;
    const filewin::FileEntry& entry = window.entries[index];
    if (filewin::entry_removed(entry) || !filewin::entry_is_directory(entry)) return 0;
    // The 1 returned next means the entry was a directory, even if entering it failed.
    enter_directory(fileops::entry_path(window, entry));
    return 1;
  }
  // An empty window has no entry under the cursor to ask, so its own path serves.
  std::string base = window.entry_count > 0
                         ? filewin::entry_directory(window, window.entries[window.cursor])
                         : window.path;
  if (base.empty()) base = window.path;
  DirectoryStep step = directory_step(base, index);
  if (enter_directory(step.target)) place_cursor_on(step.child);
  return 1;
}

}  // namespace core
