// The commands that start other programs, each ending in run_command_line
// (DOS Shell runs the interpreter itself).
#include "exec/commands.h"

#include <optional>
#include <string>

#include "app/menu_tree.h"
#include "exec/exec_state.h"
#include "exec/host_names.h"
#include "exec/macros.h"
#include "exec/prototypes.h"
#include "exec/run_command.h"
#include "fileops/paths.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "platform/child_process.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "viewer/viewer.h"

namespace exec {
namespace {

constexpr std::string_view kCantExecute = "can't execute!";
constexpr std::string_view kExecutableExtensions = ".EXE .COM .BAT";
constexpr int kCommandWidth = 76;

filewin::FileWindow& window() { return filewin::current_window(); }

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The line typed at a prompt, or nothing after Esc or an empty line.
std::optional<std::string> ask_command(const char* title, std::string_view prompt,
                                       const std::string& default_text) {
  std::optional<std::string> typed =
      ui::input_line(title, prompt, default_text.c_str(), static_cast<int>(default_text.size()),
                     kCommandWidth, nullptr);
  if (!typed || blank(*typed)) return std::nullopt;
  return typed;
}

// What the Execute prompt offers: for a host file with an execute bit its
// host path from the window's directory, otherwise the DOS path without
// its extension; made safe for the expansion and the shell either way.
std::string execute_default_text(const filewin::FileEntry& entry,
                                 const std::optional<std::string>& host_executable) {
  if (host_executable) {
    const std::string base = child_directory();
    std::string path = base.empty() ? *host_executable : relative_to(*host_executable, base);
    return quote_for_command_line(path);
  }
  std::string path = fileops::entry_path(window(), entry);
  std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return quote_for_command_line(option_safe(path));
}

}  // namespace

bool execute_current_file(bool quiet) {
  exec_state().run_from_enter = quiet;
  const filewin::FileWindow& w = window();
  if (w.entry_count == 0 || w.cursor >= w.entry_count) {
    exec_state().run_from_enter = false;
    if (!quiet) ui::tone_refused();
    return false;
  }
  const filewin::FileEntry& entry = w.entries[w.cursor];
  std::optional<std::string> host = entry_host_path(w, entry);
  const std::string host_name = host ? std::string(host_base_name(*host)) : std::string(entry.name);
  const std::string extension = upper_extension(host_name);
  const bool dos_executable =
      extension.size() >= 4 && kExecutableExtensions.find(extension) != std::string_view::npos;
  std::optional<std::string> host_executable;
  if (host && !filewin::entry_is_directory(entry) && dos::host_file_executable(*host)) host_executable = host;
  if (!dos_executable && !host_executable) return point_and_go(entry.name, quiet, host_name);

  const std::string title = std::string("Execute ") + entry.name;
  std::optional<std::string> typed = ask_command(title.c_str(), "Add parameters to command, return to execute.",
                                                 execute_default_text(entry, host_executable));
  if (typed) run_command_line(*typed, true, false);
  return true;
}

bool point_and_go(std::string_view name, bool quiet, std::string_view extension_of) {
  std::string_view source = extension_of.empty() ? name : extension_of;
  const std::string extension = upper_extension(source);
  if (!extension.empty()) {
    const std::string key = " " + extension.substr(1) + " ";
    for (int k = 0; k < kPointAndGoEntries; ++k) {
      const app::PointAndGoEntry& entry = point_and_go_entry(k);
      if (!entry.defined) continue;
      const std::string list = " " + dos::to_upper(entry_extensions(entry)) + " ";
      if (list.find(key) == std::string::npos) continue;
      run_command_line(entry_prototype(entry), entry.pause != 0, entry.read != 0);
      return true;
    }
  }
  if (quiet) {
    exec_state().run_from_enter = false;
    return false;
  }
  ui::abandon_command(0, {name, " does not have a known extension, ", kCantExecute});
  return false;
}

void run_user_defined_key(ui::KeyCode code) {
  if (code < kFirstUdkCode || code >= kFirstUdkCode + kUdkEntries) return;
  const app::UdkEntry& entry = udk_entry(code);
  if (!entry.defined) ui::abandon_command(0, {"That UDK is not defined, ", kCantExecute});
  run_command_line(entry_prototype(entry), entry.pause != 0, entry.read != 0);
}

void dos_command() {
  std::optional<std::string> typed = ask_command(nullptr, "Enter a single DOS command to execute", {});
  if (typed) run_command_line(*typed, true, false);
}

void dos_shell() {
  const std::string interpreter = dos::command_interpreter();
  if (interpreter.empty()) ui::abandon_command(0, {"No COMSPEC variable, can't spawn DOS shell!"});
  ui::screen_leave();
  dos::dos().print_string(kShellText);
  dos::ChildCommand command;
  command.argv = {interpreter};
  command.directory = child_directory();
  ui::remove_handlers();
  dos::ChildOutcome outcome = dos::run_child(command);
  ui::install_handlers();
  filewin::map_entry_storage(window());
  ui::screen_reenter();
  ui::clear_breaks();
  redraw_screen();
  if (!outcome.started) {
    dos::set_dos_last_error(outcome.error);
    ui::abandon_command(ui::kMessageSystemError, {"Error trying to spawn DOS shell: "});
  }
}

void edit_file() {
  std::string_view hook = editor_hook();
  if (hook.empty()) {
    ui::message_box(0, 0, {"No Editor Hook defined, can't edit!"});
    return;
  }
  run_command_line(hook, false, false);
}

bool run_external_viewer() {
  std::string_view hook = viewer_hook();
  if (hook.empty()) return false;
  run_command_line(hook, false, false);
  return true;
}

void attach_exec_commands() {
  app::set_menu_action(app::kActionExecuteFile, [] { (void)execute_current_file(false); });
  app::set_menu_action(app::kActionEditFile, edit_file);
  app::set_menu_action(app::kActionDosCommand, dos_command);
  app::set_menu_action(app::kActionDosShell, dos_shell);
  viewer::set_external_viewer_hook(run_external_viewer);
}

}  // namespace exec
