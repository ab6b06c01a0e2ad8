// run_command_line and the pieces around each child.
#include "exec/run_command.h"

#include <optional>
#include <string>
#include <vector>

#include "app/menu_tree.h"
#include "exec/host_names.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/window_ring.h"
#include "platform/dos.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace exec {
namespace {

constexpr std::string_view kNoTagged = "No files tagged, ";
constexpr std::string_view kNoInterpreter = "No COMSPEC variable, can't execute!";
constexpr std::string_view kNotRun = "Command could not be run: ";

// POSIX shells' exit codes for a command found but not executable, and
// for one not found.
constexpr int kShellCannotExecute = 126;
constexpr int kShellNotFound = 127;

filewin::FileWindow& window() { return filewin::current_window(); }

// One child to run: an expansion, and whether it belongs to a run over
// the tagged files (the interrupt check comes before each of those).
struct Run {
  Expansion expansion;
  bool tagged = false;
};

const filewin::FileEntry& cursor_entry() {
  static const filewin::FileEntry kNone{};
  const filewin::FileWindow& w = window();
  if (w.entry_count == 0 || w.cursor >= w.entry_count) return kNone;
  return w.entries[w.cursor];
}

std::vector<Run> expand_all(std::string_view command_line) {
  std::vector<Run> runs;
  const filewin::FileWindow& w = window();
  for (const std::string& segment : split_segments(command_line)) {
    if (!has_tagged_macro(segment)) {
      Expansion e = expand_command(segment, cursor_entry());
      if (!e.dos_text.empty()) runs.push_back({std::move(e), false});
      continue;
    }
    for (int k = 0; k < w.entry_count; ++k) {
      const filewin::FileEntry& entry = w.entries[k];
      if (filewin::entry_removed(entry) || !filewin::entry_tagged(entry)) continue;
      Expansion e = expand_command(segment, entry);
      if (!e.dos_text.empty()) runs.push_back({std::move(e), true});
    }
  }
  return runs;
}

// The interrupt check between tagged files, with the screen given back:
// a break is asked about on the program's own screen, which is kept when
// the run stops.  True to go on.
bool go_on_after_break(bool& screen_left) {
  if (ui::break_count() == 0) return true;
  ui::screen_reenter();
  redraw_screen();
  screen_left = false;
  if (ui::check_interrupt() != 0) return false;
  ui::screen_leave();
  screen_left = true;
  return true;
}

// What to tell once the screen is back.
struct Failure {
  bool any = false;
  int error = 0;
  std::string interpreter;  // set when the interpreter itself did not start
};

void report(const Failure& failure) {
  if (!failure.any) return;
  dos::set_dos_last_error(failure.error);
  if (failure.interpreter.empty()) ui::abandon_command(ui::kMessageSystemError, {kNotRun});
  const std::string head = "Can't run " + failure.interpreter + " - ";
  ui::abandon_command(ui::kMessageSystemError, {head});
}

}  // namespace

std::string child_directory() {
  const std::string path = window().path;
  if (std::optional<std::string> host = directory_host_path(path)) return *host;
  const std::string drive = path.substr(0, 2);
  if (!directory_host_path(drive + "\\"))
    ui::abandon_command(0, {"Drive ", drive, " has no host directories, ", kCantExecute});
  dos::set_dos_last_error(dos::kErrNoEntry);
  ui::abandon_command(ui::kMessageSystemError, {"Can't execute in ", path, ": "});
}

dos::ChildOutcome run_segment(const Expansion& segment) {
  const std::string interpreter = dos::command_interpreter();
  dos::ChildCommand command;
  command.argv = {interpreter, std::string(dos::interpreter_command_switch(interpreter)),
                  segment.host.text};
  command.environment = segment.host.values;
  command.directory = directory_host_path(window().path).value_or(std::string());
  ui::remove_handlers();
  dos::ChildOutcome outcome = dos::run_child(command);
  ui::install_handlers();
  filewin::map_entry_storage(window());
  // Ctrl-C ended the child: a break, as the program's own handler would
  // have counted it.
  if (outcome.interrupted) ui::break_handler();
  return outcome;
}

void redraw_screen() {
  filewin::draw_frame();
  ui::draw_menu_bar(app::main_menu_bar());
  filewin::draw_frame_values();
  filewin::refresh_windows(false);
}

void run_command_line(std::string_view command_line, bool pause, bool read) {
  (void)child_directory();
  if (window().tagged_files == 0 && has_tagged_macro(command_line))
    ui::abandon_command(0, {kNoTagged, kCantExecute});
  const std::string interpreter = dos::command_interpreter();
  if (interpreter.empty()) ui::abandon_command(0, {kNoInterpreter});
  const bool posix = dos::interpreter_is_posix(interpreter);
  std::vector<Run> runs = expand_all(command_line);

  ui::screen_leave();
  bool screen_left = true;
  Failure failure;
  for (const Run& run : runs) {
    if (run.tagged && !go_on_after_break(screen_left)) break;
    dos::ChildOutcome outcome = run_segment(run.expansion);
    if (!outcome.started) {
      failure = {true, outcome.error, interpreter};
      break;
    }
    if (posix && !failure.any &&
        (outcome.exit_code == kShellNotFound || outcome.exit_code == kShellCannotExecute))
      failure = {true, outcome.exit_code == kShellNotFound ? dos::kErrNoEntry : dos::kErrAccess, {}};
  }
  if (pause && screen_left) {
    ui::flush_keys();
    dos::wait_for_any_key([] { dos::dos().print_string(kPauseText); });
  }
  if (screen_left) ui::screen_reenter();
  // A break that ended a lone child has done its work.
  ui::clear_breaks();
  if (read) filewin::reread_and_redraw_all();
  else redraw_screen();
  report(failure);
}

}  // namespace exec
