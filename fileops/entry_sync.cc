/*
 * Decides which entries a file command visits, and carries a change made to one entry over to the
 * screen and the other windows. For the other windows it maps the storage of one window at a time,
 * patches the matching entries and finally maps the current window's storage again, so a caller
 * can go on using its own entries afterwards.
 */
#include "fileops/entry_sync.h"

#include <cstring>

#include "app/app_state.h"
#include "filewin/display_entries.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "platform/dos_case.h"

namespace fileops {

namespace {

// The bits an in-place change may replace; the tag and the directory bit
// stay with the entry.
constexpr std::uint8_t kChangeableBits =
    dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kAttrArchive;

void update_window(filewin::FileWindow& window, std::string_view directory,
                   std::string_view name, const filewin::FileEntry& changed) {
  if (window.entries == nullptr) return;
  // The walk does not stop at a match, so a file listed twice is updated twice. Names must match
  // exactly, directories apart from case.
  for (int k = 0; k < window.entry_count; ++k) {
    filewin::FileEntry& e = window.entries[k];
    if (filewin::entry_removed(e) || name != e.name ||
        !dos::equal_ignoring_case(filewin::entry_directory(window, e), directory))
      continue;
    e.date = changed.date;
    e.time = changed.time;
    // Bits outside the mask come from the old entry, those inside from the change: archive (0x20)
    // changed to read-only (0x01) gives 0x01, with a tag left as it was.
    e.attributes = static_cast<std::uint8_t>((e.attributes & ~kChangeableBits) |
                                             (changed.attributes & kChangeableBits));
    // Any pending bit makes the next refresh draw the window again.
    window.pending_redraw |= filewin::kPendingInsert;
    app::app().redraw_request = 1;
  }
}

}  // namespace


bool acts_on(const filewin::FileEntry& entry, bool tagged_scope) {
  if (filewin::entry_removed(entry)) return false;
  return !tagged_scope || filewin::entry_tagged(entry);
}

void redraw_visible_entry(int index) {
  const filewin::FileWindow& w = filewin::current_window();
  if (!filewin::entry_visible(w, index)) return;
  if (index == w.cursor)
    filewin::highlight_entry(index);
  else
    filewin::unhighlight_entry(index);
}

void update_entry_in_other_windows(std::string_view directory, std::string_view name,
                                   const filewin::FileEntry& changed) {
  // Copies: the arguments may point into the current window's entries.
  const std::string dir(directory);
  const std::string file(name);
  const filewin::FileEntry values = changed;
  filewin::FileWinState& state = filewin::filewin_state();
  for (int k = 0; k < state.window_count && k < filewin::kMaxWindows; ++k) {
    // The caller has already changed the entry in the current window.
    if (k == state.current_index) continue;
    filewin::FileWindow& window = state.ring[static_cast<std::size_t>(k)];
    filewin::map_entry_storage(window);
    update_window(window, dir, file, values);
  }
  filewin::map_entry_storage(state.current);
}

}  // namespace fileops
