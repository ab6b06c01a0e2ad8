/*
 * Moves the process to another drive and directory, then brings the current window along. The
 * first function does the DOS work and records failures in the DOS last error. The second calls it
 * and either reports that error or refreshes and stores the window.
 */
#include "filewin/directory_change.h"

#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "filewin/window_ring.h"
#include "filewin/window_menu_commands.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/prompts.h"

namespace filewin {

bool change_drive_and_directory(std::string_view path) {
  dos::Dos& d = dos::dos();
  const int previous = d.current_drive();
  bool changed_drive = false;
  if (path.size() >= 2 && path[1] == ':') {
    char letter = path[0];
    letter = dos::to_upper(letter);
    if (letter < 'A' || letter > 'Z') {
      dos::set_dos_last_error(dos::kErrInvalid);
      return false;
    }
    const int wanted = letter - 'A';
    (void)d.select_drive(wanted);
    // The result of select_drive is ignored; asking which drive is now current decides.
    if (d.current_drive() != wanted) {
      dos::set_dos_last_error(dos::kErrInvalid);
      return false;
    }
    // A drive without its medium can be selected; it must not stay current.
    if (!d.drive_valid(0)) {
      (void)d.select_drive(previous);
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
    // With C current, "C:\DOS" leaves this false, so a failed directory change has no drive to
    // undo.
    changed_drive = wanted != previous;
    path.remove_prefix(2);
  }
  if (path.empty()) return true;
  if (d.change_directory(path).ok()) return true;
  if (changed_drive) {
    // Selecting the old drive back must not hide why the change failed.
    const int error = dos::dos_last_error();
    (void)d.select_drive(previous);
    dos::set_dos_last_error(error);
  }
  return false;
}

bool change_directory_or_report(std::string_view path) {
  if (!change_drive_and_directory(path)) {
    constexpr std::string_view kFront = "Can't change to ", kBetween = " - ";
    // The fixed text takes 16 + 3 = 19 characters, which the shown path has to leave free.
    const std::string shown = ui::path_for_error_message(path, kFront.size() + kBetween.size());
    ui::message_box(ui::kMessageSystemError, 0, {kFront, shown, kBetween});
    return false;
  }
  // The mode is left before the re-read, because read_directory chooses between one directory and
  // a tree by it.
  leave_multi_directory_mode();
  reread_current_window();
  store_current_window();
  return true;
}

}  // namespace filewin
