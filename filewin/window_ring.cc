/*
 * Keeps several file windows as ring slots while commands work on one copied record,
 * state.current. Opening, closing and switching move records between the slots and that copy, so
 * the old record has to be stored or released before another is loaded over it. divide_screen then
 * derives rows and layouts from the window count, ahead of the redraw. for_each_window lends the
 * working record to the slots in turn, and visited_index tells store_current_window where it
 * belongs meanwhile.
 */
#include "filewin/window_ring.h"

#include <string>

#include "app/settings.h"
#include "filewin/directory_change.h"
#include "filewin/directory_read.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace filewin {

namespace {

constexpr const char* kNoMemory = "No memory for another window, no window created!";

FileWindow& slot(int index) { return filewin_state().ring[static_cast<std::size_t>(index)]; }

std::string drive_letter(const FileWindow& window) { return std::string(1, window.path[0]); }

// The window's own totals over the entries it kept after a short copy.
void recount_entries(FileWindow& window) {
  // The copied record still carries the totals of the longer list. Live entries of 100, 200
  // (tagged) and 50 bytes give 3 files with 350 bytes, 1 tagged with 200.
  window.selected_files = 0;
  window.selected_bytes = 0;
  window.tagged_files = 0;
  window.tagged_bytes = 0;
  for (int k = 0; k < window.entry_count; ++k) {
    const FileEntry& e = window.entries[k];
    if (entry_removed(e)) continue;
    ++window.selected_files;
    window.selected_bytes += e.size;
    if (entry_tagged(e)) {
      ++window.tagged_files;
      window.tagged_bytes += e.size;
    }
  }
}

// Enters the current window's drive and directory; abandons the command
// with the system's reason when that fails.
void enter_current_path() {
  if (!change_drive_and_directory(current_window().path))
    ui::abandon_command(ui::kMessageSystemError, {"Unable to read specified directory: "});
}

// Overwrites the working record without saving it; the caller must have stored it or given its
// storage back.
void load_window(int index) {
  FileWinState& state = filewin_state();
  state.current_index = index;
  state.current = slot(index);
  map_entry_storage(state.current);
}

// The record keeps its old pointers afterwards, so callers overwrite or reset it at once.
void give_back(FileWindow& window) {
  if (window.multi_directory_mode != MultiDirectoryMode::kOff) release_directory_list(window);
  free_entry_storage(window);
}

void place_window(FileWindow& window, int top, int height, int first_entry, int entry_rows) {
  window.top_row = static_cast<std::uint16_t>(top);
  window.height = static_cast<std::uint16_t>(height);
  window.first_entry_row = static_cast<std::uint16_t>(first_entry);
  window.entry_rows = static_cast<std::uint16_t>(entry_rows);
}

void redraw_all_windows() {
  draw_frame_values();
  refresh_windows(false);
}

}  // namespace

int extra_info_window_count() {
  FileWinState& state = filewin_state();
  int n = 0;
  for (int k = 0; k < state.window_count; ++k) {
    const FileWindow& w = k == state.current_index ? state.current : slot(k);
    if (w.display_mode == DisplayMode::kOneColumn) ++n;
  }
  return n;
}

int multi_directory_window_count() {
  FileWinState& state = filewin_state();
  int n = 0;
  for (int k = 0; k < state.window_count; ++k) {
    const FileWindow& w = k == state.current_index ? state.current : slot(k);
    if (w.multi_directory_mode != MultiDirectoryMode::kOff) ++n;
  }
  return n;
}

void store_current_window() {
  FileWinState& state = filewin_state();
  if (state.window_count <= 1) return;
  // While windows are visited the working record holds the visited one.
  slot(state.visited_index >= 0 ? state.visited_index : state.current_index) = state.current;
}

void divide_screen() {
  FileWinState& state = filewin_state();
  const int area = ui::screen().screen_rows - 8;
  const bool heading = extra_info_window_count() > 0;
  if (state.window_count <= 1) {
    FileWindow& w = state.current;
    if (multi_directory_window_count() > 0)
      place_window(w, 7, area, 8, area - 1);
    else
      place_window(w, 7, area, 7, area);
    // One row is taken from the top: the start moves down and the height shrinks by one, so the
    // bottom edge stays put.
    if (heading) place_window(w, w.top_row + 1, w.height - 1, w.first_entry_row + 1, w.entry_rows - 1);
    compute_layout(w);
    return;
  }
  store_current_window();
  const int n = state.window_count;
  // With 25 screen rows the area is 17. Three windows get 5 rows each and the upper two take the 2
  // left over: heights 6, 6 and 5, starting at rows 7, 13 and 19.
  const int per = area / n;
  int extra = area - per * n;
  int row = 7;
  for (int k = 0; k < n; ++k) {
    int height = per;
    if (extra > 0) {
      ++height;
      --extra;
    }
    place_window(slot(k), row, height, row + 1, height - 1);
    row += height;
  }
  if (heading) {
    FileWindow& first = slot(0);
    place_window(first, first.top_row + 1, first.height - 1, first.first_entry_row + 1,
                 first.entry_rows - 1);
  }
  for (int k = 0; k < n; ++k) compute_layout(slot(k));
  state.current = slot(state.current_index);
}

bool window_drive_available(const FileWindow& window) {
  const FileWindow& current = current_window();
  const char letter = window.path[0];
  if (letter == current.path[0]) return true;
  if (letter < 'A' || letter > 'Z') return false;
  // Without the hook a critical error fails the call at once, which is
  // the Ignore answer the drive test wants.
  dos::CriticalErrorHook hook = dos::critical_error_hook();
  dos::set_critical_error_hook(nullptr);
  const bool valid = dos::dos().drive_valid(dos::drive_code(letter));
  dos::set_critical_error_hook(hook);
  return valid;
}

void open_window() {
  FileWinState& state = filewin_state();
  if (state.window_count >= kMaxWindows) ui::abandon_command(0, {"No more windows can be opened!"});
  FileWindow fresh = state.current;
  // The copy still names the current window's storage; without this reset two records would claim
  // one block.
  fresh.entries = nullptr;
  fresh.capacity = 0;
  fresh.ems_pages = 0;
  fresh.ems_handle = 0;
  if (allocate_entry_storage(fresh, app::settings().files_per_window) == 0) {
    map_entry_storage(state.current);
    ui::abandon_command(0, {kNoMemory});
  }
  map_entry_storage(state.current);
  copy_entry_storage(state.current, fresh);
  if (fresh.entry_count > fresh.capacity) {
    fresh.entry_count = fresh.capacity;
    recount_entries(fresh);
  }
  // Both records now hold the same list pointer; the added share matches the release give_back
  // makes for the new window.
  if (fresh.multi_directory_mode != MultiDirectoryMode::kOff && fresh.directory_list != nullptr)
    ++fresh.directory_list->share_count;

  // Written directly, because store_current_window does nothing while there is only one window.
  slot(state.current_index) = state.current;
  // Runs from the bottom up so that no slot is overwritten before it is copied. With three windows
  // and the top one current, slot 2 goes to 3, then 1 to 2, which frees slot 1.
  for (int k = state.window_count; k > state.current_index + 1; --k) slot(k) = slot(k - 1);
  const int index = state.current_index + 1;
  slot(index) = fresh;
  ++state.window_count;
  state.current_index = index;
  state.current = fresh;  // the new window's pages are the mapped ones
  divide_screen();
  redraw_all_windows();
}

void close_window() {
  FileWinState& state = filewin_state();
  if (state.window_count <= 1) return;
  const int closing = state.current_index;
  const int target = closing + 1 < state.window_count ? closing + 1 : closing - 1;
  if (!window_drive_available(slot(target))) {
    ui::message_box(0, 0, {"Drive ", drive_letter(slot(target)), " is not ready, can't close window!"});
    return;
  }
  give_back(state.current);
  for (int k = closing; k + 1 < state.window_count; ++k) slot(k) = slot(k + 1);
  --state.window_count;
  slot(state.window_count) = FileWindow{};
  // The window below has moved up into the closed slot, while one above has not moved. With slots
  // 0 to 2, closing 1 loads slot 1, and closing 2 loads slot 1 as well.
  load_window(target > closing ? closing : target);
  if (state.window_count == 1) {
    state.current_index = 0;
    slot(0) = FileWindow{};
  }
  divide_screen();
  redraw_all_windows();
  // Comes last because failure abandons the command; by then the remaining windows are divided and
  // drawn.
  enter_current_path();
}

void expand_window() {
  FileWinState& state = filewin_state();
  if (state.window_count <= 1) return;
  for (int k = 0; k < state.window_count; ++k) {
    if (k != state.current_index) give_back(slot(k));
    slot(k) = FileWindow{};
  }
  state.window_count = 1;
  state.current_index = 0;
  map_entry_storage(state.current);
  divide_screen();
  redraw_all_windows();
}

void switch_to_window(int index, bool highlight) {
  FileWinState& state = filewin_state();
  if (index < 0 || index >= state.window_count) return;
  if (!window_drive_available(slot(index))) {
    ui::message_box(0, 0, {"Drive ", drive_letter(slot(index)), " is not ready, can't change window!"});
    return;
  }
  show_cursor_entry(false);
  // Must precede load_window, which would otherwise discard the changes made since the last store.
  store_current_window();
  load_window(index);
  if (highlight) show_cursor_entry(true);
  enter_current_path();
  draw_frame_values();
}

void next_window() {
  FileWinState& state = filewin_state();
  if (state.window_count > 1) switch_to_window((state.current_index + 1) % state.window_count, true);
}

void previous_window() {
  FileWinState& state = filewin_state();
  // Adding the count keeps the dividend from going negative: with three windows, index 0 gives (0
  // + 3 - 1) % 3 = 2, the bottom one.
  if (state.window_count > 1)
    switch_to_window((state.current_index + state.window_count - 1) % state.window_count, true);
}

void for_each_window(WindowAction action, void* context) {
  FileWinState& state = filewin_state();
  const int n = state.window_count;
  if (n <= 1) {
    state.visited_index = 0;
    map_entry_storage(state.current);
    try {
      action(context);
    } catch (...) {
      state.visited_index = -1;
      throw;
    }
    state.visited_index = -1;
    return;
  }
  store_current_window();
  const int home = state.current_index;
  // The current window is loaded again whether the action returns or
  // abandons the command; the visited window keeps its changes.
  auto come_home = [&] {
    state.visited_index = -1;
    state.current = slot(home);
    map_entry_storage(state.current);
  };
  for (int k = 0; k < n; ++k) {
    // Set before the action runs, so that a store_current_window inside it writes to slot k and
    // not to the current window's slot.
    state.visited_index = k;
    state.current = slot(k);
    map_entry_storage(state.current);
    try {
      action(context);
    } catch (...) {
      slot(k) = state.current;
      come_home();
      throw;
    }
    // Saves the action's changes before the next load. The home window's own changes pass through
    // here too, since come_home reads its slot.
    slot(k) = state.current;
  }
  come_home();
}

}  // namespace filewin
