/*
 * Asks up to two questions, then ends the program through end_program. The directory must be
 * settled before that call, because end_program may write it to a file.
 */
#include "core/quit.h"

#include <cstdio>
#include <string>

#include "core/program_end.h"
#include "core/startup.h"
#include "filewin/directory_change.h"
#include "filewin/filewin_state.h"
#include "platform/dos_case.h"
#include "ui/prompts.h"

namespace core {

void confirm_quit() {
  ui::KeyCode answer = ui::ask_key(kQuitQuestion, 'Y');
  if (answer != 'Y' && answer != 'y') return;

  filewin::FileWindow& window = filewin::current_window();
  const std::string current = read_current_directory();
  std::snprintf(window.path, sizeof window.path, "%s", current.c_str());

  const std::string& original = startup_state().original_directory;
  if (current != original) {
    ui::KeyCode choice = ui::ask_key(kExitDirectoryQuestion, 'e');
    // Codes above 127 are sorted out before to_upper sees them and count as Return, like every
    // answer but E.
    if (choice > 127 || dos::to_upper(choice) != 'E') (void)filewin::change_drive_and_directory(original);
  }
  end_program();
}

}  // namespace core
