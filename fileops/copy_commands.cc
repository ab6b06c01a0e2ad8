// The copy commands of the menus: Copy File(s) (current or tagged files)
// and Update Target Directory, and the free space shown after them.
#include "fileops/copy.h"

#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "fileops/copy_progress.h"
#include "fileops/drives.h"
#include "fileops/entry_check.h"
#include "fileops/paths.h"
#include "filewin/display_frame.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "filewin/window_drive.h"
#include "filewin/window_update.h"
#include "platform/clock.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"

namespace fileops {
namespace {

constexpr int kCopyPromptWidth = 76;
constexpr int kUpdatePromptWidth = 65;
constexpr const char* kNotDirectory = "Enter a drive and/or directory name!";
constexpr const char* kSelfCopy = "You can't copy a file to itself!";

// One entry to copy, taken before any copy changes the windows: a copy
// into a directory the window shows is inserted into it and would move
// the entries still to come.
struct PendingCopy {
  filewin::FileEntry entry;
  std::string directory;  // the entry's directory string
  std::string source;     // the path to open it with
  std::uint64_t listed = 0;  // what the window listed under its name
};

std::vector<PendingCopy> pending_entries(const filewin::CommandScope* scope) {
  const filewin::FileWindow& w = filewin::current_window();
  std::vector<PendingCopy> out;
  const int first = scope ? scope->first : 0;
  for (int i = first; i < w.entry_count; ++i) {
    if (scope && !filewin::in_command_scope(*scope, i)) break;
    const filewin::FileEntry& e = w.entries[i];
    // Update skips directories; a directory under the cursor is tried and
    // fails to open like any file that cannot be read.
    if (filewin::entry_removed(e) || (!scope && filewin::entry_is_directory(e))) continue;
    if (scope && scope->tagged && !filewin::entry_tagged(e)) continue;
    out.push_back({e, filewin::entry_directory(w, e), entry_path(w, e),
                   filewin::listed_entry_identity(w, e)});
  }
  return out;
}

// The typed target without trailing blanks; nothing after Esc or blank.
std::optional<std::string> ask_target(const char* title, std::string_view prompt, int width) {
  ui::set_path_prompt(true);
  std::optional<std::string> typed = ui::input_line(title, prompt, "", 0, width, nullptr);
  if (!typed) return std::nullopt;
  while (!typed->empty() && (typed->back() == ' ' || typed->back() == '\t')) typed->pop_back();
  if (typed->empty()) return std::nullopt;
  return typed;
}

// Holds the DOS layer's paths over a run of the command's files, let go
// and taken again once kRunHoldMilliseconds have passed since: the
// directories of a run are looked at on the medium once instead of once
// per file, and another program's changes are seen within that time.
// Nothing a copy does rests on what the run took as unchanged: the new
// name is made exclusively (a name taken meanwhile is asked over) and the
// file opened is checked against the window's listing.
constexpr std::int64_t kRunHoldMilliseconds = 20;

class RunHold {
 public:
  RunHold() { take(); }
  ~RunHold() { dos::dos().hold_paths(false); }
  RunHold(const RunHold&) = delete;
  RunHold& operator=(const RunHold&) = delete;
  // Before each file.
  void next() {
    const std::int64_t now = platform::clock_milliseconds();
    if (now >= since_ && now - since_ < kRunHoldMilliseconds) return;
    dos::dos().hold_paths(false);
    take();
  }

 private:
  void take() {
    dos::dos().hold_paths(true);
    since_ = platform::clock_milliseconds();
  }
  std::int64_t since_ = 0;
};

// Ends the command's progress however the command ends.
class ProgressScope {
 public:
  ProgressScope() = default;
  ~ProgressScope() { progress_end(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
};

// Holds the buffer for one command and gives it back however it ends.
class BufferScope {
 public:
  BufferScope() : buffer_(allocate_copy_buffer()) {}
  ~BufferScope() { free_copy_buffer(buffer_); }
  BufferScope(const BufferScope&) = delete;
  BufferScope& operator=(const BufferScope&) = delete;
  const CopyBuffer& get() const { return buffer_; }

 private:
  CopyBuffer buffer_;
};

// Copies one pending entry to its resolved place; adds the copy to the
// windows when it went to a file.
bool copy_entry(const PendingCopy& item, const ResolvedTarget& where, bool device,
                const CopyBuffer& buffer, const std::string& destination) {
  const filewin::FileEntry& e = item.entry;
  CopyStamp carried;
  if (!copy_one_file(destination, item.source, buffer.memory, buffer.size, e.date, e.time,
                     e.attributes, &carried, item.listed))
    return false;
  if (!device) {
    filewin::FileEntry copy = e;
    copy.date = carried.date;
    copy.time = carried.time;
    copy.attributes = static_cast<std::uint8_t>((e.attributes & dos::kAttrCopied) | dos::kAttrArchive);
    filewin::add_file_to_windows(where.directory, where.name, copy);
  }
  return true;
}

// Into a directory a copy keeps the entry's name, under the name its host
// name has there (an alias for a clash of case in the source's directory
// need not follow it: see Dos::kept_name).
ResolvedTarget keeping_host_name(ResolvedTarget where, const PendingCopy& item) {
  const dos::DosResult<std::string> kept = dos::dos().kept_name(item.source, where.directory);
  if (!kept.ok() || kept.value == where.name) return where;
  where.name = kept.value;
  where.path = dos::join_path(where.directory, where.name);
  return where;
}

// Whether the resolved place is the entry itself: by name, or as the
// same file reached another way (a link, an alias).
bool is_self(const PendingCopy& item, const ResolvedTarget& where) {
  if (where.directory == item.directory && where.name == item.entry.name) return true;
  return same_file(where.path, dos::join_path(item.directory, item.entry.name));
}

void run_copy(const std::optional<filewin::CommandScope>& scope) {
  if (!scope) return;
  const bool tagged = scope->tagged;
  std::optional<std::string> target =
      tagged ? ask_target("Copy tagged files", "Copy to which dir? ", kCopyPromptWidth)
             : ask_target("Copy current file", "Copy to where? ", kCopyPromptWidth);
  if (!target) return;
  check_target_drive(*target);
  const bool device = is_device_name(*target);
  const filewin::FileWindow& w = filewin::current_window();
  std::vector<PendingCopy> items = pending_entries(&*scope);
  const std::string base = tagged || items.empty() ? std::string(w.path) : items.front().directory;
  const bool directory = target_is_directory(base, *target);
  if (tagged && !directory) ui::abandon_command(0, {kNotDirectory});
  BufferScope buffer;
  const ProgressScope progress;
  RunHold hold;
  for (const PendingCopy& item : items) {
    if (ui::check_interrupt() != 0) break;
    progress_start("copying ", item.entry.name, item.entry.size);
    hold.next();
    if (device) {
      std::string destination = *target;
      if (!destination.empty() && destination.back() == ':') destination.pop_back();
      (void)copy_entry(item, {}, true, buffer.get(), destination);
      continue;
    }
    ResolvedTarget where = resolve_target(item.directory, item.entry.name, *target, directory);
    refuse_invalid_target(where, *target);
    if (directory) where = keeping_host_name(where, item);
    // By name here; copy_one_file also finds the same file reached another
    // way (a link, an alias) and refuses it with the same message.
    if (where.directory == item.directory && where.name == item.entry.name) {
      ui::message_box(0, 0, {kSelfCopy});
      continue;
    }
    (void)copy_entry(item, where, false, buffer.get(), where.path);
  }
  filewin::clear_status(filewin::StatusField::kLeft);
  refresh_free_space(*target);
}

// Whether the entry is missing in the target, or newer than the copy there.
bool wants_update(const filewin::FileEntry& entry, const std::string& destination) {
  dos::FindData found;
  if (!dos::dos().find_first(destination, dos::kAttrSearchAll, found).ok())
    return app::settings().update_existing_only == 0;
  dos::dos().find_close(found);
  return entry.date > found.date || (entry.date == found.date && entry.time > found.time);
}

// Puts Overwrite Check back however the command ends.
class OverwriteCheckOff {
 public:
  OverwriteCheckOff() : saved_(app::settings().overwrite_check) {
    app::settings().overwrite_check = 0;
  }
  ~OverwriteCheckOff() { app::settings().overwrite_check = saved_; }
  OverwriteCheckOff(const OverwriteCheckOff&) = delete;
  OverwriteCheckOff& operator=(const OverwriteCheckOff&) = delete;

 private:
  std::uint8_t saved_;
};

}  // namespace

void copy_files() { run_copy(filewin::begin_file_command()); }

void copy_files(int hot_letter) { run_copy(filewin::begin_file_command(hot_letter)); }

void update_target_directory() {
  const filewin::FileWindow& w = filewin::current_window();
  if (w.entry_count == 0) return;
  std::optional<std::string> target =
      ask_target("Update Target Directory", "Update which target drive/dir? ", kUpdatePromptWidth);
  if (!target) return;
  check_target_drive(*target);
  if (!target_is_directory(w.path, *target)) ui::abandon_command(0, {kNotDirectory});
  std::vector<PendingCopy> items = pending_entries(nullptr);
  BufferScope buffer;
  const ProgressScope progress;
  {
    OverwriteCheckOff overwrite;
    RunHold hold;
    for (const PendingCopy& item : items) {
      if (ui::check_interrupt() != 0) break;
      hold.next();
      ResolvedTarget where = resolve_target(item.directory, item.entry.name, *target, true);
      refuse_invalid_target(where, *target);
      where = keeping_host_name(where, item);
      if (!wants_update(item.entry, where.path)) continue;
      progress_start("Copying ", item.entry.name, item.entry.size);
      if (is_self(item, where)) {
        ui::message_box(0, 0, {kSelfCopy});
        break;
      }
      (void)copy_entry(item, where, false, buffer.get(), where.path);
    }
  }
  filewin::clear_status(filewin::StatusField::kLeft);
  refresh_free_space(*target);
}

void refresh_free_space(std::string_view target) {
  filewin::DriveInfo* drive = filewin::current_window().drive;
  if (target.size() >= 2 && target[1] == ':') {
    char letter = target[0];
    letter = dos::to_upper(letter);
    if (letter >= 'A' && letter <= 'Z') drive = filewin::drive_info_for(letter);
  }
  if (drive == nullptr) return;
  filewin::read_disk_space(*drive, dos::drive_code(static_cast<char>(drive->letter)));
  if (app::app().redraw_request == 0) app::app().redraw_request = 1;
}

void register_copy_commands() {
  app::set_menu_action(app::kActionCopyFiles, static_cast<void (*)()>(&copy_files));
  app::set_menu_action(app::kActionUpdateTarget, &update_target_directory);
}

}  // namespace fileops
