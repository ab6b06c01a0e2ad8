/*
 * Stamps a typed date and time on the cursor entry or on the tagged entries of the current window.
 * The scope is settled first, then one box yields either a complete stamp or nothing, and then a
 * loop opens, dates and closes the files one by one. Both typed values are parsed before the first
 * file is opened, so no file gets a date without its time. An entry takes the new values only
 * after DOS has accepted them, and the other windows are updated from that entry, so the order of
 * these steps matters.
 */
#include "fileops/date_time.h"

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "filewin/filewin_state.h"
#include "filewin/date_fields.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "fileops/entry_check.h"
#include "fileops/entry_sync.h"
#include "fileops/paths.h"
#include "platform/dos.h"
#include "ui/date_text.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace fileops {

namespace {

struct Stamp {
  dos::DosDate date = 0;
  dos::DosTime time = 0;
};

// The values index both kFields and the text array, so their order must match the rows of kFields.
// kFieldCount comes last and therefore equals the number of fields.
enum : int { kDateField = 0, kTimeField, kAmPmField, kFieldCount };

// Rows and columns inside the box, in editing order.
constexpr std::array<ui::InputField, kFieldCount> kFields = {{
    {3, 14, 8, 0, nullptr},
    {3, 23, 8, 0, nullptr},
    {3, 34, 1, 0, nullptr},
}};

// The fields as the clock gives them when the box opens.
std::array<std::string, kFieldCount> clock_texts() {
  std::array<std::string, kFieldCount> texts;
  texts[kDateField] = ui::date_text(dos::dos().today());
  // time_text hands back the half of the day through pm, so it has to run before the third field
  // is filled.
  int pm = 0;
  texts[kTimeField] = ui::time_text(dos::dos().now(), pm);
  texts[kAmPmField] = pm != 0 ? "P" : "A";
  return texts;
}

// Edits each field in turn; false when one was left with Esc or empty.
bool edit_fields(ui::PopupBox& box, std::array<std::string, kFieldCount>& texts) {
  for (int k = 0; k < kFieldCount; ++k)
    ui::box_put_string(box, texts[k], kFields[k].row, kFields[k].column);
  for (int k = 0; k < kFieldCount; ++k) {
    // The constant field is copied so that its starting text can be set. The pointer into texts[k]
    // stays good during the edit because that string is replaced only after edit_field has
    // returned.
    ui::InputField field = kFields[k];
    field.text = texts[k].c_str();
    std::optional<std::string> typed = ui::edit_field(box, field, nullptr);
    if (!typed || typed->empty()) return false;
    texts[k] = *typed;
  }
  return true;
}

// The typed stamp, or nothing after a message naming the bad value.
std::optional<Stamp> parsed_stamp(const std::array<std::string, kFieldCount>& texts) {
  char date[16] = {};
  char time[16] = {};
  std::snprintf(date, sizeof date, "%s", texts[kDateField].c_str());
  std::snprintf(time, sizeof time, "%s", texts[kTimeField].c_str());
  // The date is judged first and ends the check, so when both values are bad only the date is
  // reported.
  const std::optional<dos::DosDate> d = filewin::parse_date_field(date);
  if (!d) {
    ui::message_box(0, 0, {"Invalid Date!"});
    return std::nullopt;
  }
  const std::optional<dos::DosTime> t = filewin::parse_time_field(time, texts[kAmPmField].c_str());
  if (!t) {
    ui::message_box(0, 0, {"Invalid Time!"});
    return std::nullopt;
  }
  return Stamp{*d, *t};
}

// The box, its editing and the checks; the stamp when all went well.
std::optional<Stamp> ask_stamp(bool tagged, const char* name) {
  ui::PopupBox box;
  box.top = 10;
  box.left = 20;
  box.height = 6;
  box.width = 38;
  box.flags = ui::kBoxSave;
  box.title = "Set File(s) Date/Time";
  const int previous = ui::select_role(ui::kRoleWindow);
  ui::box_open(box);
  ui::box_put_string(box, "MM/DD/YY HH:MM:SS Am/Pm", 1, 14);
  ui::box_put_string(box, tagged ? "Tagged Files" : name, 3, 1);
  ui::box_put_string(box, "Press ESC to quit", 5, 10);
  std::array<std::string, kFieldCount> texts = clock_texts();
  std::optional<Stamp> stamp;
  // A message about a bad value appears while this box is still open. Closing the box and
  // restoring the role below happen on every outcome.
  if (edit_fields(box, texts)) stamp = parsed_stamp(texts);
  ui::box_close(box);
  ui::select_role(previous);
  return stamp;
}

// The text ends in a colon because the system error follows it, so the last DOS error must still
// be that of the failed call when this runs.
void report_failure(const char* name) {
  ui::message_box(ui::kMessageSystemError, 0, {"Unable to set Date/Time for ", name, ": "});
}

// Dates one entry of the current window; false after a reported failure.
bool date_entry(filewin::FileEntry& entry, const Stamp& stamp) {
  if (!entry_still_listed(entry)) return false;
  const dos::DosResult<int> file = dos::dos().open_file(entry_path(entry), dos::OpenMode::kRead);
  if (!file.ok()) {
    report_failure(entry.name);
    return false;
  }
  const bool dated = dos::dos().set_file_date_time(file.value, stamp.date, stamp.time).ok();
  // The error of a failed stamp is the one to report, not the close's.
  const int error = dos::dos_last_error();
  (void)dos::dos().close_file(file.value);
  if (!dated) {
    dos::set_dos_last_error(error);
    report_failure(entry.name);
    return false;
  }
  // Reached only when the stamp was accepted, so the listed values never run ahead of the disk.
  entry.date = stamp.date;
  entry.time = stamp.time;
  return true;
}

}  // namespace

void set_files_date_time() {
  const std::optional<filewin::CommandScope> scope = filewin::begin_file_command();
  if (!scope) return;
  filewin::FileWindow& w = filewin::current_window();
  // The name under the cursor is read in the tagged scope too, although the box then shows "Tagged
  // Files", so the cursor must index an entry in both cases.
  const std::optional<Stamp> stamp = ask_stamp(scope->tagged, w.entries[w.cursor].name);
  if (!stamp) return;

  for (int k = scope->first; filewin::in_command_scope(*scope, k); ++k) {
    filewin::FileEntry& entry = w.entries[k];
    if (!acts_on(entry, scope->tagged)) continue;
    // Asked before each file that would be dated, not for skipped entries. Stopping here leaves
    // the files already dated with their new stamp.
    if (ui::check_interrupt() != 0) break;
    filewin::show_status(filewin::StatusField::kLeft, {"Dating ", entry.name});
    if (!date_entry(entry, *stamp)) continue;
    if (w.display_mode != filewin::DisplayMode::kNormal) redraw_visible_entry(k);
    update_entry_in_other_windows(filewin::entry_directory(w, entry), entry.name, entry);
  }
  filewin::clear_status(filewin::StatusField::kLeft);
}

}  // namespace fileops
