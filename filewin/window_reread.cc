// Re-reading the current window, the window-path cycling of the line
// editor, and the menu wiring of the Windows commands.
#include "filewin/window_ring.h"

#include <cstdio>
#include <string>

#include "app/menu_tree.h"
#include "filewin/window_drive.h"
#include "filewin/cursor_moves.h"
#include "filewin/directory_read.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "filewin/mouse_bar.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace filewin {

namespace {

// The process's current drive and directory as the window's path.
void read_current_path(FileWindow& window) {
  dos::Dos& d = dos::dos();
  const char letter = dos::drive_letter(d.current_drive());
  // Drive 0 means the current drive here, unlike the zero-based number used for the letter. DOS
  // gives the directory without drive or leading backslash, so WORK on C becomes C:\WORK; if the
  // call fails, the path stays at the root.
  dos::DosResult<std::string> dir = d.current_directory(0);
  std::string path = std::string(1, letter) + ":\\";
  if (dir.ok()) path += dir.value;
  std::snprintf(window.path, sizeof window.path, "%s", path.c_str());
}

std::optional<std::string> window_path_hook(int direction) {
  FileWinState& state = filewin_state();
  // A field still showing the path given last continues the cycle.
  std::string field = ui::prompt_state().edit_buffer;
  while (!field.empty() && field.back() == ' ') field.pop_back();
  // Zero makes cycle_window_path start over from the current window; it is chosen when nothing was
  // given yet or the user has edited the field since.
  int cycle = (state.cycle_path[0] != '\0' && field == state.cycle_path) ? 1 : 0;
  std::string path = cycle_window_path(cycle, direction);
  std::snprintf(state.cycle_path, sizeof state.cycle_path, "%s", path.c_str());
  return path;
}

}  // namespace

std::string cycle_window_path(int& state, int direction) {
  FileWinState& s = filewin_state();
  // With a single window there is nothing to cycle, and its own path is returned with the state
  // untouched.
  if (s.window_count <= 1) return s.current.path;
  // The current window is worked on outside the ring, so it is stored first or its slot could give
  // an old path.
  store_current_window();
  if (state == 0) {
    state = 1;
    s.cycle_index = s.current_index;
  }
  const int n = s.window_count;
  // Adding n - 1 steps back without a negative index: with 3 windows, 0 becomes 2.
  s.cycle_index = (s.cycle_index + (direction > 0 ? 1 : n - 1)) % n;
  return s.ring[static_cast<std::size_t>(s.cycle_index)].path;
}

void install_window_path_hook() { ui::set_window_path_hook(window_path_hook); }

namespace {

// The window's drive logged in again: its label and figures as they are now.
void log_in_drive(const FileWindow& window) {
  const char letter = window.path[0];
  // Only a letter from A to Z is passed on, because set_window_drive gets the drive number by
  // subtracting 'A'.
  if (letter >= 'A' && letter <= 'Z' && dos::dos_installed()) set_window_drive(letter);
}

}  // namespace

// The order matters: the path supplies the drive letter, and the layout needs the entries just
// read. The path comes from the process's current directory, so a caller wanting another one must
// change to it beforehand.
void reread_current_window() {
  FileWindow& window = current_window();
  read_current_path(window);
  log_in_drive(window);
  read_directory();
  compute_layout(window);
  draw_frame_values();
  draw_mouse_bar(6, false);
  draw_window(true);
}

void reread_and_redraw_all() {
  FileWindow& window = current_window();
  read_current_path(window);
  log_in_drive(window);
  read_directory();
  compute_layout(window);
  // The frame and menu bar are drawn before the values and windows that go on top of them.
  draw_frame();
  ui::draw_menu_bar(app::main_menu_bar());
  draw_frame_values();
  refresh_windows(false);
}

void install_window_commands() {
  app::set_menu_action(app::kActionWindowOpen, open_window);
  app::set_menu_action(app::kActionWindowClose, close_window);
  app::set_menu_action(app::kActionWindowExpand, expand_window);
  app::set_menu_action(app::kActionWindowNext, next_window);
  app::set_menu_action(app::kActionWindowPrev, previous_window);
  app::set_menu_action(app::kActionRereadDirectory, reread_and_redraw_all);
  install_window_path_hook();
  // The result tells the cursor code whether the switch took effect, by comparing the current
  // index afterwards.
  cursor_moves_state().switch_window = [](int index, bool highlight) {
    switch_to_window(index, highlight);
    return filewin_state().current_index == index;
  };
}

}  // namespace filewin
