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
#include "fileops/entry_check.h"
#include "fileops/paths.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "platform/child_process.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/environment.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "viewer/viewer.h"

namespace exec {
namespace {

constexpr std::string_view kExecutableExtensions = ".EXE .COM .BAT";
constexpr std::string_view kElfMagic = "\177ELF";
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

// What the Execute prompt offers: for a host program its host path from
// the window's directory, otherwise the DOS path without its extension;
// made safe for the expansion and the shell either way.
std::string execute_default_text(const filewin::FileEntry& entry,
                                 const std::optional<std::string>& host) {
  if (host) return quote_for_command_line(relative_to(*host, child_directory()));
  std::string path = fileops::entry_path(window(), entry);
  std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) path.erase(dot);
  return quote_for_command_line(option_safe(path));
}

bool dos_program(std::string_view extension) {
  return extension.size() >= 4 && kExecutableExtensions.find(extension) != std::string_view::npos;
}

// A host file that runs as a program: a regular file with an execute bit
// whose first bytes say it is one (a script's "#!" or an ELF header).  On
// a FAT, NTFS or exFAT medium every file has the execute bit, so the bit
// alone says nothing.  The bytes are read through the DOS layer, from the
// file the window listed.
bool host_program(const filewin::FileEntry& entry, const std::string& host) {
  if (filewin::entry_is_directory(entry) || !dos::host_file_executable(host)) return false;
  dos::Dos& d = dos::dos();
  const dos::DosResult<int> file =
      d.open_file(fileops::entry_path(window(), entry), dos::OpenMode::kRead);
  if (!file.ok()) return false;
  char head[4] = {};
  const dos::DosResult<std::size_t> got = d.read_file(file.value, head, sizeof head);
  (void)d.close_file(file.value);
  if (!got.ok()) return false;
  const std::string_view start(head, got.value);
  return start.starts_with("#!") || start == kElfMagic;
}

// The prompt for the parameters, and the run, once the window is known to
// have a directory to run in.  A name that would not fit the prompt whole
// is not offered cut (Enter would run another program).
void offer_execute(const filewin::FileEntry& entry, const std::optional<std::string>& host) {
  (void)child_directory();
  const std::string text = execute_default_text(entry, host);
  if (text.size() > static_cast<std::size_t>(kCommandWidth))
    ui::abandon_command(0, {entry.name, ": the name is too long for the prompt, ", kCantExecute});
  const std::string title = std::string("Execute ") + entry.name;
  std::optional<std::string> typed =
      ask_command(title.c_str(), "Add parameters to command, return to execute.", text);
  if (typed) run_command_line(*typed, true, false);
}

// The first defined point-and-go entry whose extension list holds the
// extension of the name; null when none does.
const app::PointAndGoEntry* point_and_go_for(std::string_view name) {
  const std::string extension = upper_extension(name);
  if (extension.empty()) return nullptr;
  const std::string key = " " + extension.substr(1) + " ";
  for (int k = 0; k < kPointAndGoEntries; ++k) {
    const app::PointAndGoEntry& entry = point_and_go_entry(k);
    if (!entry.defined) continue;
    const std::string list = " " + dos::to_upper(entry_extensions(entry)) + " ";
    if (list.find(key) != std::string::npos) return &entry;
  }
  return nullptr;
}

// Point-and-go: the entry found for the name runs; false when there is
// none.
bool point_and_go(std::string_view name) {
  const app::PointAndGoEntry* found = point_and_go_for(name);
  if (found == nullptr) return false;
  run_command_line(entry_prototype(*found), found->pause != 0, found->read != 0);
  return true;
}

// Nothing to run for the file: quiet, the flag is cleared and the caller
// views the file; otherwise the command ends with the message.
bool nothing_to_run(std::string_view name, bool quiet) {
  if (!quiet) ui::abandon_command(0, {name, " does not have a known extension, ", kCantExecute});
  exec_state().run_from_enter = false;
  return false;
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
  // Nothing is looked at, offered or run for a file other than the one
  // listed: the message, and the command is done.
  if (!fileops::entry_still_listed(entry)) return true;
  std::optional<std::string> host = entry_host_path(w, entry);
  const std::string host_name = host ? std::string(host_base_name(*host)) : std::string(entry.name);
  // In this order: a DOS program, the point-and-go entry of the extension,
  // a host program, and only then nothing.
  if (dos_program(upper_extension(host_name))) {
    offer_execute(entry, std::nullopt);
    return true;
  }
  if (point_and_go(host_name)) return true;
  if (host && host_program(entry, *host)) {
    offer_execute(entry, host);
    return true;
  }
  return nothing_to_run(entry.name, quiet);
}

void run_user_defined_key(ui::KeyCode code) {
  if (code < kFirstUdkCode || code >= kFirstUdkCode + kUdkEntries) return;
  const app::UdkEntry& entry = udk_entry(code);
  if (!entry.defined) ui::abandon_command(0, {"That UDK is not defined, ", kCantExecute});
  run_command_line(entry_prototype(entry), entry.pause != 0, entry.read != 0);
}

void dos_command() {
  (void)child_directory();
  std::optional<std::string> typed = ask_command(nullptr, "Enter a single DOS command to execute", {});
  if (typed) run_command_line(*typed, true, false);
}

void dos_shell() {
  const std::string interpreter = dos::command_interpreter();
  if (interpreter.empty()) ui::abandon_command(0, {"No COMSPEC variable, can't spawn DOS shell!"});
  dos::ChildCommand command;
  command.argv = {interpreter};
  command.directory = child_directory();
  ui::screen_leave();
  dos::dos().print_string(kShellText);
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
  if (!hook.empty()) {
    run_command_line(hook, false, false);
    return;
  }
  // Without a hook, the editor the user chose for every program.
  const platform::Environment& environment = platform::environment();
  for (const std::optional<std::string>* editor : {&environment.visual, &environment.editor}) {
    if (!*editor || blank(**editor)) continue;
    run_command_line(escaped_for_prototype(**editor) + " $f", false, false);
    return;
  }
  ui::message_box(0, 0, {"No Editor Hook defined, can't edit!"});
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
