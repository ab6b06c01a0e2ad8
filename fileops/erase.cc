#include "fileops/erase.h"

#include <optional>
#include <string>

#include "app/shutdown.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "filewin/window_update.h"
#include "fileops/entry_check.h"
#include "fileops/entry_sync.h"
#include "fileops/paths.h"
#include "platform/dos.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/prompts.h"

namespace fileops {

namespace {

bool answered_yes(ui::KeyCode key) { return key == 'Y' || key == 'y'; }

// Attributes kept on disk when the read-only bit is taken off before a
// delete: hidden, system, directory and archive.
constexpr std::uint8_t kKeptWhenUnprotected = 0x36;

void report_failure(const char* name) {
  ui::message_box(ui::kMessageSystemError, 0, {"Unable to erase ", name, ": "});
}

}  // namespace

bool erase_one_entry(filewin::FileEntry& entry) {
  if (!entry_still_listed(entry)) return false;
  const std::string path = entry_path(entry);
  const bool protection_taken = (entry.attributes & dos::kAttrReadOnly) != 0;
  const auto protected_bits =
      static_cast<std::uint8_t>(entry.attributes & (kKeptWhenUnprotected | dos::kAttrReadOnly));
  if (protection_taken) {
    ui::tone_question();
    const std::string question =
        std::string(entry.name) + " is Read/Only, delete it anyway? (y/N): ";
    if (!answered_yes(ui::ask_key(question, 'Y'))) return false;
    const std::uint8_t unprotected =
        static_cast<std::uint8_t>(entry.attributes & kKeptWhenUnprotected);
    // The entry keeps its bit when the disk refused to drop it.
    if (!dos::dos().set_attributes(path, unprotected).ok()) {
      report_failure(entry.name);
      return false;
    }
    entry.attributes &= static_cast<std::uint8_t>(~dos::kAttrReadOnly);
  }
  // Abort in the critical-error box during the delete ends the program
  // there: the file that stays gets its protection back on the way out.
  const int repair = protection_taken ? app::add_exit_repair([path, protected_bits] {
    (void)dos::dos().set_attributes(path, protected_bits);
  })
                                      : 0;
  const dos::DosStatus gone = filewin::entry_is_directory(entry)
                                  ? dos::dos().remove_directory(path)
                                  : dos::dos().delete_file(path);
  if (repair) app::drop_exit_repair(repair);
  if (!gone.ok()) {
    // A file that stays keeps its protection.
    if (protection_taken) {
      const int error = dos::dos_last_error();
      if (dos::dos().set_attributes(path, protected_bits).ok())
        entry.attributes |= dos::kAttrReadOnly;
      dos::set_dos_last_error(error);
    }
    report_failure(entry.name);
    return false;
  }
  return true;
}

void erase_files() {
  const std::optional<filewin::CommandScope> scope = filewin::begin_file_command();
  if (!scope) return;
  filewin::FileWindow& w = filewin::current_window();
  std::string question = "Erase ";
  question += scope->tagged ? "all tagged files" : w.entries[w.cursor].name;
  question += " ? (y/N): ";
  if (!answered_yes(ui::ask_key(question, 'Y'))) return;

  // Removed entries stay in place until the next refresh compacts them,
  // so the indices of the visit hold.
  for (int k = scope->first; filewin::in_command_scope(*scope, k); ++k) {
    filewin::FileEntry& entry = w.entries[k];
    if (!acts_on(entry, scope->tagged)) continue;
    if (ui::check_interrupt() != 0) break;
    filewin::show_status(filewin::StatusField::kLeft, {"Erasing ", entry.name});
    if (!erase_one_entry(entry)) continue;
    const std::string directory = filewin::entry_directory(w, entry);
    const std::string name = entry.name;
    filewin::remove_file_from_windows(directory, name);
  }
  filewin::clear_status(filewin::StatusField::kLeft);
  filewin::update_disk_free();
}

}  // namespace fileops
