#include "core/startup.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/info_screen.h"
#include "app/memory.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "core/command_line.h"
#include "core/main_loop.h"
#include "core/mode_stack.h"
#include "core/program_end.h"
#include "core/quit.h"
#include "core/usage.h"
#include "exec/commands.h"
#include "fileops/copy.h"
#include "fileops/drive_commands.h"
#include "fileops/drives.h"
#include "fileops/file_commands.h"
#include "filewin/cursor_moves.h"
#include "filewin/directory_change.h"
#include "filewin/directory_read.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "filewin/window_drive.h"
#include "filewin/window_menu_commands.h"
#include "filewin/window_ring.h"
#include "help/help_viewer.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/environment.h"
#include "platform/host_dos.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"
#include "setup/setup_commands.h"
#include "tree/tree_commands.h"
#include "tree/tree_window.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/terminal_display.h"
#include "viewer/viewer.h"

namespace core {
namespace {

// Critical-error Abort and the loss of the terminal end the program as
// failures.
constexpr int kAbortExitCode = 1;
// No storage for the first window's entries.
constexpr int kNoEntryStorageExitCode = 4;

void abort_program() { app::shutdown(kAbortExitCode); }

// The start directory: a drive that does not exist is reported as "No
// such file or directory", as DOS reports a missing path; a host path that
// has no DOS directory by the reason found when it was named.
bool change_to_start_directory(const StartDirectory& start) {
  if (start.error != dos::kErrNone) {
    dos::set_dos_last_error(start.error);
    return false;
  }
  const std::string& path = start.dos_path;
  if (path.size() >= 2 && path[1] == ':') {
    const char letter = dos::to_upper(path[0]);
    if (letter < 'A' || letter > 'Z' || !dos::dos().drive_valid(dos::drive_code(letter))) {
      dos::set_dos_last_error(dos::kErrNoEntry);
      return false;
    }
  }
  return filewin::change_drive_and_directory(path);
}

// The first window before its storage is taken: the selection, order
// and display mode of the settings, and the mask of the command line.
void prepare_first_window(filewin::FileWindow& window, const CommandLine& options) {
  const app::DerivedSettings& derived = app::derived_settings();
  window.selection_attributes = derived.selection_attributes;
  window.sort_key = static_cast<filewin::SortKey>(derived.sort_key);
  window.sort_direction = derived.sort_descending ? filewin::SortDirection::kDescending
                                                  : filewin::SortDirection::kAscending;
  window.display_mode = static_cast<filewin::DisplayMode>(derived.extra_file_info);
  std::snprintf(window.mask, sizeof window.mask, "%s", options.mask.c_str());
  window.mask_polarity = static_cast<std::uint8_t>(options.mask_polarity);
}

// Step 12.
void set_menu_bar_parameters() {
  ui::MenuState& menu = ui::menu_state();
  menu.bar_row = 0;
  menu.role_normal = ui::kRoleMenu;
  menu.role_hot = ui::kRoleHighlightedMenu;
  menu.role_selected = ui::kRoleSelectedMenu;
}

// Step 15.
void switch_line_mode(const CommandLine& options, bool bypass_wait) {
  if (options.line_mode == '2') return;
  bool switched = false;
  const int rows = ui::screen().screen_rows;
  if ((options.line_mode == '4' || app::settings().extended_lines != 0) && rows < 43) {
    ui::screen_set_extended_lines();
    switched = ui::screen().screen_rows != rows;
  }
  if (switched) {
    filewin::divide_screen();
    if (options.tree_start) {
      ui::set_attribute(0x0F);
      ui::clear_screen();
      app::write_banner_line(0);
      ui::put_string_at("Scanning directories...", 2, 0);
    }
  } else if (!bypass_wait && options.tree_start) {
    int previous = ui::select_role(ui::kRoleHighlighted);
    ui::put_string_at(" Scanning directories...", ui::screen().screen_rows - 1, 0);
    ui::select_role(previous);
  }
}

// Step 17: the tree window for option T, else the file window.
void draw_first_screen(bool tree_start) {
  if (tree_start) {
    tree::tree_open_at_start();
    return;
  }
  filewin::draw_frame();
  filewin::draw_frame_values();
  if (filewin::current_window().display_mode == filewin::DisplayMode::kOneColumn)
    filewin::draw_extra_info_heading();
  filewin::draw_window(true);
  ui::draw_menu_bar(app::main_menu_bar());
}

// Steps 18 to 21: the loop, re-entered after every abandoned command with
// the menu bar drawn again and the mouse set up afresh.
void run_interactive_phase() {
  bool returned = false;
  auto phase = [&returned] {
    if (returned) ui::redraw_menu_bar(ui::bar_mode());
    if (app::settings().use_mouse != 0) ui::mouse_init();
    main_loop();
  };
  while (!error_return_point(phase)) returned = true;
}

}  // namespace

StartupState& startup_state() {
  static StartupState the_startup_state;
  return the_startup_state;
}

void startup_reset() { startup_state() = StartupState{}; }

bool processor_is_286_or_later() { return true; }

std::string read_current_directory() {
  dos::Dos& d = dos::dos();
  std::string path;
  path += dos::drive_letter(d.current_drive());
  path += ":\\";
  dos::DosResult<std::string> directory = d.current_directory(0);
  if (directory.ok()) path += directory.value;
  return path;
}

void show_startup_screen(bool bypass_wait, bool tree_start) {
  if (!bypass_wait) {
    app::draw_information_screen();
    ui::screen_flush();
    ui::get_key();
    return;
  }
  app::write_banner_line(0);
  ui::put_string_at(tree_start ? "Scaning directories..." : "Reading and sorting directory...", 2, 0);
  ui::screen_flush();
}

bool enter_start_directory(const StartDirectory& directory) {
  if (change_to_start_directory(directory)) return true;
  constexpr std::string_view kFront = "Can't switch to ", kBetween = ": ";
  const std::string shown =
      ui::path_for_error_message(directory.named, kFront.size() + kBetween.size());
  ui::message_box(ui::kMessageSystemError, 0, {kFront, shown, kBetween});
  return false;
}

void report_ignored_drive_entries(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries)
    app::app_dialogs().message("Bad FMDRIVES entry: " + entry + " -- ignored!");
}

bool error_return_point(const std::function<void()>& step) {
  ui::ScreenDepth depth = ui::screen_depth();
  try {
    step();
    return true;
  } catch (const ui::AbandonCommand&) {
    ui::screen_unwind_to(depth);
    unwind_short_loops();
    ui::cursor_hide();
    ui::select_role(ui::kRoleNormal);
    return false;
  }
}

namespace {

// Memory held back so that the out-of-memory message can still be shown.
// Taken when the program installs the handler that gives it back, not when
// the binary loads: the tests and tools that link the library never need it.
constexpr std::size_t kHeapReserveSize = 256 * 1024;
void* g_heap_reserve = nullptr;

// The heap refused a request: give the reserve back and end through
// fatal_error.  Refused again while that runs, the terminal is put back
// and the process ends at once, as there is nothing left to show with.
void heap_exhausted() {
  if (g_heap_reserve != nullptr) {
    std::free(g_heap_reserve);
    g_heap_reserve = nullptr;
    app::fatal_error(app::kOutOfMemoryMessage);
  }
  term::terminal_restore();
  std::_Exit(4);
}

void install_heap_handler() {
  if (g_heap_reserve == nullptr) g_heap_reserve = std::malloc(kHeapReserveSize);
  std::set_new_handler(&heap_exhausted);
}

}  // namespace

void attach_commands() {
  attach_mode_stack();
  app::set_menu_action(app::kActionQuit, confirm_quit);
  filewin::install_window_commands();
  filewin::install_file_window_menu_commands();
  filewin::install_tag_commands();
  fileops::register_copy_commands();
  fileops::register_drive_commands();
  fileops::register_file_commands();
  exec::attach_exec_commands();
  setup::attach_setup_commands();
  viewer::attach_viewer_commands();
  help::attach_help_commands(filewin::show_help_status);
  tree::attach_tree_commands();
  ui::set_menu_status_hook([](std::string_view text) {
    filewin::show_status(filewin::StatusField::kLeft, {text});
  });
  ui::set_menu_quit_hook([] { end_program(); });
}

int program_main(int argc, char** argv) {
  if (std::optional<int> code = answer_information_option(argc, argv)) return *code;

  // The machine the steps run on: the DOS layer over the drives of FMDRIVES.
  static const dos::DriveTable drive_table = dos::drive_table_from_environment();
  static std::unique_ptr<dos::HostDos> host = dos::make_host_dos(drive_table);
  dos::set_dos(host.get());
  ui::set_abort_hook(&abort_program);
  ui::set_hangup_hook(&abort_program);
  // Every heap request of the program, not only allocate_or_die's, ends
  // it with the out-of-memory message rather than an uncaught exception.
  install_heap_handler();

  // Step 1.
  if (!processor_is_286_or_later()) {
    dos::dos().print_string(kProcessorMessage);
    dos::dos().terminate(2);
  }

  // Step 2: the terminal is the display.
  switch (ui::display_start()) {
    case ui::DisplayStart::kStarted:
      break;
    case ui::DisplayStart::kNoTerminal:
      platform::write_standard_error("Folimare must be run in a terminal.\n");
      return 1;
    case ui::DisplayStart::kNotAddressable: {
      const std::string term_name = platform::value_or(platform::environment().term, "");
      platform::write_standard_error("Folimare needs a terminal with cursor addressing (TERM=" +
                                     term_name + ")\n");
      return 1;
    }
  }
  ui::set_size_notice_quit_hook(&abort_program);
  ui::screen_init();

  // Steps 3 and 4, the drives FMDRIVES failed to name said first.
  report_ignored_drive_entries(drive_table.ignored);
  app::settings_load();
  parse_command_line(argc - 1, argv + 1,
                     [](const std::string& path) { return host->dos_path_of_host_path(path); });
  CommandLine& options = command_line();
  // The file is written at the end, when the working directory has moved.
  if (options.print_dir_file)
    options.print_dir_file = host->launch_relative(*options.print_dir_file);

  // Steps 5 and 6.
  filewin::FileWindow& window = filewin::current_window();
  prepare_first_window(window, options);
  if (filewin::allocate_entry_storage(window, app::settings().files_per_window) == 0) {
    ui::tone_fatal();
    app::shutdown(kNoEntryStorageExitCode);
  }
  filewin::map_entry_storage(window);

  // Step 7.
  const bool bypass_wait = app::settings().skip_startup_wait != 0;
  show_startup_screen(bypass_wait, options.tree_start);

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
  std::snprintf(window.path, sizeof window.path, "%s", state.current_path.c_str());

  // Steps 11 to 14.
  attach_commands();
  filewin::set_window_drive(window.path[0]);
  set_menu_bar_parameters();
  filewin::read_directory();
  filewin::divide_screen();

  // Steps 15 to 17.
  switch_line_mode(options, bypass_wait);
  app::app().screen_ready = true;
  draw_first_screen(options.tree_start);

  run_interactive_phase();
  end_program();
}

}  // namespace core
