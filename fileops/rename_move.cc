#include "fileops/rename_move.h"

#include <optional>
#include <string>
#include <vector>

#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "filewin/window_update.h"
#include "fileops/entry_check.h"
#include "fileops/entry_sync.h"
#include "fileops/paths.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"

namespace fileops {

namespace {

constexpr int kTargetWidth = 76;

// An entry to move, taken before the first rename: moved entries are put
// into the windows at once, which shifts the entries of the current window.
struct Pending {
  filewin::FileEntry entry;
  std::string directory;
  std::uint64_t listed = 0;  // what the window listed under its name
};

// The typed target in upper case, or nothing after Esc or an empty input.
std::optional<std::string> ask_target(bool tagged, const char* name) {
  ui::set_path_prompt(true);
  const std::optional<std::string> typed =
      tagged ? ui::input_line("Move tagged files", "Enter new directory name", nullptr, 0,
                              kTargetWidth, nullptr)
             : ui::input_line("Rename current file",
                              std::string("Enter new file name or directory name for ") + name,
                              nullptr, 0, kTargetWidth, nullptr);
  if (!typed || typed->empty()) return std::nullopt;
  return dos::to_upper(*typed);
}

void move_one(const Pending& item, const std::string& target, bool target_is_dir) {
  const char* name = item.entry.name;
  ResolvedTarget to = resolve_target(item.directory, name, target, target_is_dir);
  if (!to.valid) {
    filewin::clear_status(filewin::StatusField::kLeft);
    refuse_invalid_target(to, target);
  }
  filewin::show_status(filewin::StatusField::kLeft, {"Renaming ", name});
  const std::string from = entry_path(filewin::current_window(), item.entry);
  // Moved into a directory, the file keeps its host name, and so the name
  // that host name has there (see Dos::kept_name).
  if (target_is_dir) {
    const dos::DosResult<std::string> kept = dos::dos().kept_name(from, to.directory);
    if (kept.ok() && kept.value != to.name) {
      to.name = kept.value;
      to.path = dos::join_path(to.directory, to.name);
    }
  }
  if (!still_listed(item.listed, from, name)) return;
  if (!dos::dos().rename(from, to.path).ok()) {
    ui::message_box(ui::kMessageSystemError, 0, {"Unable to rename or move ", name, ": "});
    return;
  }
  filewin::add_file_to_windows(to.directory, to.name, item.entry);
  filewin::remove_file_from_windows(item.directory, name);
}

}  // namespace

void rename_move_files() {
  const std::optional<filewin::CommandScope> scope = filewin::begin_file_command();
  if (!scope) return;
  filewin::FileWindow& w = filewin::current_window();
  const filewin::FileEntry& cursor_entry = w.entries[w.cursor];
  const std::optional<std::string> target = ask_target(scope->tagged, cursor_entry.name);
  if (!target) return;

  const std::string base =
      scope->tagged ? std::string(w.path) : std::string(filewin::entry_directory(w, cursor_entry));
  const bool target_is_dir = target_is_directory(base, *target);
  if (scope->tagged && !target_is_dir)
    ui::abandon_command(0, {"Enter a drive and/or directory name!"});

  std::vector<Pending> visit;
  for (int k = scope->first; filewin::in_command_scope(*scope, k); ++k) {
    const filewin::FileEntry& entry = w.entries[k];
    if (acts_on(entry, scope->tagged))
      visit.push_back({entry, filewin::entry_directory(w, entry), listed_identity(entry)});
  }
  for (const Pending& item : visit) {
    if (ui::check_interrupt() != 0) break;
    move_one(item, *target, target_is_dir);
  }
  filewin::clear_status(filewin::StatusField::kLeft);
}

}  // namespace fileops
