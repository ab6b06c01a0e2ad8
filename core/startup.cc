#include "core/startup.h"

#include <cstdio>
#include <memory>

#include "core/command_line.h"
#include "core/info_screen.h"
#include "core/settings.h"
#include "core/shutdown.h"
#include "core/usage.h"
#include "platform/dos.h"
#include "platform/host_dos.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/terminal_display.h"

namespace core {
namespace {

// Critical-error Abort and the loss of the terminal end the program as
// failures.
constexpr int kAbortExitCode = 1;

void abort_program() { shutdown(kAbortExitCode); }

// Selects the drive of a leading "X:" and changes to the rest; on failure
// the drive that was current stays current.
bool change_drive_and_directory(const std::string& path) {
  dos::Dos& d = dos::dos();
  std::string_view rest = path;
  int previous = d.current_drive();
  bool changed_drive = false;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = rest[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    int wanted = letter - 'A';
    if (wanted < 0 || wanted >= 26 || !d.drive_valid(wanted + 1)) {
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
    (void)d.select_drive(wanted);
    if (d.current_drive() != wanted) {
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
    changed_drive = wanted != previous;
    rest.remove_prefix(2);
  }
  if (rest.empty()) return true;
  if (d.change_directory(rest).ok()) return true;
  if (changed_drive) (void)d.select_drive(previous);
  return false;
}

}  // namespace

StartupState& startup_state() {
  static StartupState state;
  return state;
}

void startup_reset() { startup_state() = StartupState{}; }

bool processor_is_286_or_later() { return true; }

std::string read_current_directory() {
  dos::Dos& d = dos::dos();
  std::string path;
  path += static_cast<char>('A' + d.current_drive());
  path += ":\\";
  dos::DosResult<std::string> directory = d.current_directory(0);
  if (directory.ok()) path += directory.value;
  return path;
}

void show_startup_screen(bool bypass_wait, bool tree_start) {
  if (!bypass_wait) {
    draw_information_screen();
    ui::screen_flush();
    ui::get_key();
    return;
  }
  write_banner_line(0);
  ui::put_string_at(tree_start ? "Scaning directories..." : "Reading and sorting directory...", 2, 0);
  ui::screen_flush();
}

bool enter_start_directory(const std::string& directory) {
  if (change_drive_and_directory(directory)) return true;
  ui::message_box(ui::kMessageSystemError, 0, {"Can't switch to ", directory, ": "});
  return false;
}

bool run_at_recovery_point(const std::function<void()>& step) {
  ui::ScreenDepth depth = ui::screen_depth();
  try {
    step();
    return true;
  } catch (const ui::AbandonCommand&) {
    ui::screen_unwind_to(depth);
    ui::cursor_hide();
    ui::select_role(ui::kRoleNormal);
    return false;
  }
}

int program_main(int argc, char** argv) {
  if (std::optional<int> code = answer_information_option(argc, argv)) return *code;

  // The machine the steps run on: the DOS layer over the drives of FMDRIVES.
  static std::unique_ptr<dos::HostDos> host = dos::make_host_dos();
  dos::set_dos(host.get());
  ui::set_abort_hook(&abort_program);
  ui::set_hangup_hook(&abort_program);

  // Step 1.
  if (!processor_is_286_or_later()) {
    dos::dos().print_string(kProcessorMessage);
    dos::dos().terminate(2);
  }

  // Step 2: the terminal is the display.
  if (!ui::display_start()) {
    std::fputs("Folimare must be run in a terminal.\n", stderr);
    return 1;
  }
  ui::screen_init();

  // Steps 3 and 4.
  settings_load();
  parse_command_line(argc - 1, argv + 1);
  const CommandLine& options = command_line();

  // Steps 5 and 6 belong to the file window.

  // Step 7.
  show_startup_screen(settings().skip_startup_wait != 0, options.tree_start);

  // Step 8.
  ui::install_handlers();

  // Step 9.
  StartupState& state = startup_state();
  state.current_path = read_current_directory();
  state.original_directory = state.current_path;

  // Step 10.
  if (options.start_directory && enter_start_directory(*options.start_directory)) {
    state.current_path = read_current_directory();
  }

  shutdown(0);
}

}  // namespace core
