#include "filewin/window_menu_commands.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/menu_tree.h"
#include "filewin/cursor_moves.h"
#include "filewin/directory_read.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/selection_commands.h"
#include "filewin/sort.h"
#include "filewin/status_line.h"
#include "filewin/window_ring.h"
#include "ui/menu.h"

namespace filewin {

namespace {

constexpr std::size_t kSortKeyCount = 5;

// The chosen item's label character at its hot index, case kept: the Sort
// pull-down tells Descending by its lower-case c.
char chosen_letter() {
  const ui::MenuItem* item = ui::current_entry();
  if (item == nullptr || item->label == nullptr) return 0;
  return item->label[item->hot];
}

// Whether the letter picks a key other than the window's, which means a
// sort afresh rather than a reversal.
bool letter_changes_key(const FileWindow& window, char letter) {
  // The direction letters A and c match no key and give false, so they are not announced as a new
  // sort.
  for (std::size_t k = 0; k < kSortKeyCount; ++k) {
    const SortKeyInfo* info = sort_key_info(static_cast<SortKey>(k));
    if (info != nullptr && info->letter == letter) return info->key != window.sort_key;
  }
  return false;
}

// The sub-menu's check bytes, in the order of kAttributeCheckBits.
std::array<std::uint8_t*, kAttributeChecks> attribute_marks() {
  app::MenuTreeState& t = app::menu_tree();
  return {&t.select_normal, &t.select_archive,  &t.select_directory,
          &t.select_hidden, &t.select_readonly, &t.select_system};
}

void sort_from_menu() { choose_window_sort(chosen_letter()); }
void show_directories_from_menu() { show_directories(ui::current_hot_letter()); }
// "Quit W/O Changing Attrib's" only closes the pull-downs, which the menu
// does for any command with a handler.
void keep_attribute_selection() {}

}  // namespace

void mark_sort_menu() {
  const std::array<bool, 7> marks = sort_menu_marks(current_window());
  std::array<std::uint8_t, 7>& shown = app::menu_tree().sort_marks;
  for (std::size_t k = 0; k < marks.size(); ++k) shown[k] = marks[k] ? 1 : 0;
}

void choose_window_sort(char letter) {
  FileWindow& window = current_window();
  const bool sorting = window.entry_count != 0 && letter_changes_key(window, letter);
  if (sorting) show_status(StatusField::kLeft, {"Sorting..."});
  const SortChange change = choose_sort(window, letter);
  if (sorting) clear_status(StatusField::kLeft);
  if (change == SortChange::kNone) return;
  mark_sort_menu();
  draw_window(true);
}

void leave_multi_directory_mode() {
  FileWindow& window = current_window();
  if (window.multi_directory_mode == MultiDirectoryMode::kOff) return;
  release_directory_list(window);
  window.multi_directory_mode = MultiDirectoryMode::kOff;
  if (filewin_state().window_count <= 1) divide_screen();
}

void show_directories(int letter) {
  FileWindow& window = current_window();
  const auto old = static_cast<std::uint8_t>(window.multi_directory_mode);
  leave_multi_directory_mode();
  const std::uint8_t requested = letter == 'A' ? 1 : 2;
  const auto mode = static_cast<std::uint8_t>(requested & ~old);
  if (mode != 0) {
    window.directory_list = new_directory_list();
    window.multi_directory_mode = static_cast<MultiDirectoryMode>(mode);
    // A single window gives the row above its entries to the title line.
    if (filewin_state().window_count <= 1) divide_screen();
  }
  reread_current_window();
  store_current_window();
}

void prepare_attribute_selection() {
  load_attribute_checks();
  const std::array<std::uint8_t*, kAttributeChecks> marks = attribute_marks();
  const auto& checks = selection_command_state().attribute_checks;
  for (std::size_t k = 0; k < kAttributeChecks; ++k) *marks[k] = checks[k];
}

void apply_attribute_selection() {
  const std::array<std::uint8_t*, kAttributeChecks> marks = attribute_marks();
  auto& checks = selection_command_state().attribute_checks;
  // Any nonzero mark becomes 1. The copy comes before apply_attribute_checks, which takes the
  // selection from these checks.
  for (std::size_t k = 0; k < kAttributeChecks; ++k) checks[k] = *marks[k] != 0 ? 1 : 0;
  apply_attribute_checks();
  // The totals and the cursor entry belong to the new read.
  draw_frame_values();
}

void reset_selection_criteria() {
  reset_selection_to_defaults();
  draw_frame_values();
}

void install_file_window_menu_commands() {
  struct Attachment {
    app::MenuAction action;
    ui::MenuHandler handler;
  };
  static constexpr Attachment kAttachments[] = {
      {app::kActionSortMarks, mark_sort_menu},
      {app::kActionSort, sort_from_menu},
      {app::kActionShowDirs, show_directories_from_menu},
      {app::kActionSelectPrepare, prepare_attribute_selection},
      {app::kActionSelectQuit, keep_attribute_selection},
      {app::kActionSelectApply, apply_attribute_selection},
      {app::kActionSelectReset, reset_selection_criteria},
      {app::kActionExtraFileInfo, cycle_extra_info},
  };
  for (const Attachment& a : kAttachments) app::set_menu_action(a.action, a.handler);
}

}  // namespace filewin
