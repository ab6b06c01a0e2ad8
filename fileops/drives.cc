/*
 * Reads and changes the volume label, moves the current window to another directory or drive, and
 * flips the DOS verify flag. The two login commands turn what was typed into a path, have its
 * drive checked and leave the change itself to change_directory_or_report. The label command
 * writes through volume_label and then reads through it again, so the window's drive record
 * follows the disk and not the typed text.
 */
#include "fileops/drives.h"

#include <cstdio>
#include <string>

#include "filewin/directory_change.h"
#include "filewin/window_drive.h"
#include "fileops/paths.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace fileops {

namespace {

constexpr int kLabelLength = 11;

// A drive letter alone makes a path count as not relative: "C:SUB" and "\SUB" give false, while
// "SUB" and an empty path give true.
bool is_relative(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return false;
  return path.empty() || (path[0] != '\\' && path[0] != '/');
}

// The entry under the cursor, or none when the window shows no entries.
const filewin::FileEntry* cursor_entry(const filewin::FileWindow& window) {
  if (window.entries == nullptr || window.cursor >= window.entry_count) return nullptr;
  const filewin::FileEntry& entry = window.entries[window.cursor];
  return filewin::entry_removed(entry) ? nullptr : &entry;
}

}  // namespace

int volume_label(char (&field)[filewin::kVolumeLabelSize],
                 std::optional<std::string_view> new_label) {
  dos::Dos& d = dos::dos();
  const int drive = d.current_drive();
  // The old label decides between rename and create, so it is read even when a new one is given.
  // The field still holds the old label on return, and a caller that wants the new one must read
  // again.
  filewin::read_volume_label(drive, field);
  if (!new_label) return 0;
  // Cut or blank-filled to exactly 11 characters: "DISK" gets seven blanks behind it.
  std::string padded(new_label->substr(0, kLabelLength));
  padded.resize(kLabelLength, ' ');
  const dos::DosStatus status = field[0] != '\0' ? d.rename_volume_label(drive, padded)
                                                 : d.create_volume_label(drive, padded);
  return status.ok() ? 0 : -1;
}

void set_volume_label() {
  const std::optional<std::string> typed =
      ui::input_line("Set volume label", "Enter new volume label: ", "", 0, kLabelLength, nullptr);
  if (!typed || typed->empty()) return;
  filewin::FileWindow& window = filewin::current_window();
  if (window.drive == nullptr) window.drive = filewin::drive_info_for(window.path[0]);
  // A refused label shows no message: the field shows what the disk holds.
  (void)volume_label(window.drive->volume_label, *typed);
  (void)volume_label(window.drive->volume_label, std::nullopt);
  const int previous = ui::select_role(ui::kRoleNormal);
  ui::set_position(filewin::kPathRow, 1);
  ui::put_string_fixed(window.drive->volume_label, kLabelLength, ' ');
  ui::select_role(previous);
}

void login_directory() {
  ui::set_path_prompt(true);
  const std::optional<std::string> typed =
      ui::input_line(nullptr, "Login to which directory? ", "", 0, ui::kMaxFieldWidth, nullptr);
  if (!typed || typed->empty()) return;
  check_target_drive(*typed);
  const filewin::FileWindow& window = filewin::current_window();
  std::string path = *typed;
  // With a multi-directory listing a relative path starts from the directory of the entry under
  // the cursor. Without such an entry, or with a path that is not relative, the text goes on as
  // typed.
  const filewin::FileEntry* entry = cursor_entry(window);
  if (window.multi_directory_mode != filewin::MultiDirectoryMode::kOff && entry != nullptr &&
      is_relative(*typed)) {
    const ResolvedTarget resolved =
        resolve_target(filewin::entry_directory(window, *entry), "", *typed, true);
    refuse_invalid_target(resolved, *typed);
    path = resolved.directory;
  }
  (void)filewin::change_directory_or_report(path);
}

void login_drive() {
  ui::KeyCode key = ui::ask_key("Login to which drive? ", ' ');
  // Raising the case first lets one range test accept both cases: 'c' becomes "C:", and a key that
  // is no letter ends the command without a message.
  key = dos::to_upper(key);
  if (key < 'A' || key > 'Z') return;
  const std::string path{static_cast<char>(key), ':'};
  check_target_drive(path);
  (void)filewin::change_directory_or_report(path);
}

void toggle_dos_verify() {
  dos::Dos& d = dos::dos();
  d.set_verify(!d.verify());
  filewin::draw_status_line(filewin::kLineStyleBottom);
}

}  // namespace fileops
