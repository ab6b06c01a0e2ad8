/*
 * Splits a leading drive from the path, selects that drive first and then changes directory on it,
 * undoing the drive change if the second step fails.
 */
#include "core/directory_change.h"

#include <string_view>

#include "platform/dos.h"
#include "ui/prompts.h"

namespace core {

bool change_drive_and_directory(const std::string& path) {
  dos::Dos& d = dos::dos();
  std::string_view rest = path;
  int previous = d.current_drive();
  bool changed_drive = false;
  // For "c:\work" the drive index is 2, while drive_valid counts from 1 and gets 3.
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    int wanted = letter - 'A';
    if (wanted < 0 || wanted >= 26 || !d.drive_valid(wanted + 1)) {
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
    (void)d.select_drive(wanted);
    // The result of select_drive is ignored; reading the current drive back decides.
    if (d.current_drive() != wanted) {
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
    changed_drive = wanted != previous;
    rest.remove_prefix(2);
  }
  // A bare "X:" ends here, with only the drive selected.
  if (rest.empty()) return true;
  if (d.change_directory(rest).ok()) return true;
  if (changed_drive) (void)d.select_drive(previous);
  return false;
}

bool change_directory_or_report(const std::string& path) {
  if (change_drive_and_directory(path)) return true;
  ui::message_box(ui::kMessageSystemError, 0, {"Can't change to ", path, " - "});
  return false;
}

}  // namespace core
