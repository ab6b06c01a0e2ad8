/*
 * Shows or changes the host name of the entry under the cursor. Both commands take a copy of that
 * entry, turn it into a DOS path with entry_path and put their questions to the DOS layer. The
 * rename records the entry's identity before the prompt, compares it afterwards, and touches the
 * windows only once the rename on disk has succeeded.
 */
#include "fileops/host_names.h"

#include <optional>
#include <string>

#include "fileops/entry_check.h"
#include "fileops/paths.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"
#include "filewin/host_name_display.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "filewin/window_update.h"
#include "platform/dos.h"
#include "ui/host_name_prompt.h"
#include "ui/prompts.h"
#include "ui/text_box.h"

namespace fileops {

namespace {

constexpr const char* kDosNamesOnly = "The drive holds only DOS names";
constexpr std::size_t kLineWidth = 76;

// The cursor entry of the current window, when it has one.
std::optional<filewin::FileEntry> cursor_entry() {
  if (!filewin::begin_file_command('C')) return std::nullopt;
  const filewin::FileWindow& w = filewin::current_window();
  // Returned by value: the copy stays usable when give_host_name changes the window's entry list.
  return w.entries[w.cursor];
}

}  // namespace

void show_host_path() {
  const std::optional<filewin::FileEntry> entry = cursor_entry();
  if (!entry || !entry_still_listed(*entry)) return;
  const std::string path = entry_path(*entry);
  const std::optional<std::string> host = dos::dos().host_path(path);
  if (!host) {
    // host_path gives no reason for its failure, so entry_name is asked for one: its own error if
    // it fails too, kErrDosNamesOnly if the drive has no host names, otherwise kErrNoEntry.
    const dos::DosResult<dos::EntryName> name = dos::dos().entry_name(path);
    int why = dos::kErrNoEntry;
    if (!name.ok())
      why = name.error;
    else if (!name.value.host_names)
      why = dos::kErrDosNamesOnly;
    // Must come before the message box, whose kMessageSystemError form reports the last error.
    dos::set_dos_last_error(why);
    ui::message_box(ui::kMessageSystemError, 0, {"No host path for ", entry->name, ": "});
    return;
  }
  const filewin::ListedName listed = filewin::listed_entry_name(filewin::current_window(), *entry);
  const std::string text = filewin::host_name_text(*host, listed.link_target);
  ui::message_lines("Host path", ui::wrap_text(text, kLineWidth, '/'));
}

void give_host_name() {
  const std::optional<filewin::FileEntry> entry = cursor_entry();
  if (!entry) return;
  const filewin::FileWindow& w = filewin::current_window();
  const std::string directory = filewin::entry_directory(w, *entry);
  const std::string path = entry_path(w, *entry);
  // Taken before the prompt, because the file under this path may change while the user is typing.
  const std::uint64_t listed = listed_identity(*entry);
  const dos::DosResult<dos::EntryName> now = dos::dos().entry_name(path);
  if (now.ok() && !now.value.host_names) {
    ui::message_box(0, 0, {kDosNamesOnly});
    return;
  }
  // If the name cannot be read, the DOS name is offered and the command goes on.
  const std::string old_name = now.ok() ? now.value.host_name : std::string(entry->name);
  const std::optional<std::string> typed = ui::input_host_name(
      "Give host name", std::string("Enter new host name for ") + entry->name, old_name);
  if (!typed || typed->empty() || *typed == old_name) return;
  if (!still_listed(listed, path, entry->name)) return;

  filewin::show_status(filewin::StatusField::kLeft, {"Renaming ", entry->name});
  const dos::DosResult<std::string> renamed = dos::dos().rename_host_name(path, *typed);
  if (!renamed.ok()) {
    filewin::clear_status(filewin::StatusField::kLeft);
    ui::message_box(ui::kMessageSystemError, 0, {"Unable to rename or move ", entry->name, ": "});
    return;
  }
  // Under a name it keeps, the entry is put in again with its new host name.
  filewin::add_file_to_windows(directory, renamed.value, *entry);
  // With an unchanged DOS name, this removal would take out the entry just put in.
  if (renamed.value != entry->name) filewin::remove_file_from_windows(directory, entry->name);
  filewin::clear_status(filewin::StatusField::kLeft);
}

}  // namespace fileops
