#include "support/program_reset.h"

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/ems.h"
#include "app/info_screen.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "core/command_line.h"
#include "core/display_rows.h"
#include "core/key_dispatch.h"
#include "core/mode_stack.h"
#include "core/startup.h"
#include "exec/exec_state.h"
#include "fileops/attributes.h"
#include "fileops/copy_progress.h"
#include "filewin/cursor_moves.h"
#include "filewin/filewin_state.h"
#include "filewin/selection_commands.h"
#include "filewin/status_line.h"
#include "filewin/tagging.h"
#include "help/help_viewer.h"
#include "platform/clock.h"
#include "platform/dos.h"
#include "platform/ems_driver.h"
#include "platform/ending_signals.h"
#include "platform/environment.h"
#include "platform/tty_input.h"
#include "platform/unfinished_files.h"
#include "setup/setup_state.h"
#include "tests/ui/key_feed.h"
#include "tree/tree_state.h"
#include "ui/date_text.h"
#include "ui/interrupts.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "ui/terminal_display.h"
#include "viewer/view_buffer.h"
#include "viewer/viewer_state.h"

namespace test {

namespace {

using Reset = void (*)();

// Every record's reset, the top of the program first.  A subsystem with a
// new record adds its reset here.
const Reset kResets[] = {
    // core/
    core::dispatch_reset,
    core::mode_stack_reset,
    core::startup_reset,
    core::command_line_reset,
    core::display_rows_reset,
    // setup/
    setup::setup_reset,
    // viewer/
    viewer::viewer_reset,
    viewer::view_buffer_reset,
    // exec/
    exec::exec_reset,
    // help/
    help::help_reset,
    // tree/
    tree::tree_state_reset,
    // fileops/
    fileops::attribute_command_reset,
    fileops::copy_progress_reset,
    // filewin/
    filewin::tagging_reset,
    filewin::selection_commands_reset,
    filewin::status_line_reset,
    filewin::cursor_moves_reset,
    filewin::filewin_state_reset,
    // app/ (the settings before the menu tree, whose marks read them)
    app::settings_reset,
    app::app_state_reset,
    app::menu_tree_reset,
    app::shutdown_reset,
    app::app_dialogs_reset,
    app::info_screen_reset,
    app::ems_reset,
    // ui/
    ui::interrupts_reset,
    ui::menu_reset,
    ui::prompts_reset,
    ui::mouse_reset,
    ui::keyboard_reset,
    ui::display_reset,
    ui::screen_reset,
    ui::date_text_reset,
    // platform/
    [] { dos::ems_driver_reset(); },
    platform::clock_reset,
    // The environment as the process has it; a test sets the record.
    platform::environment_reset,
    [] { term::set_input_source(nullptr); },
    // Keys come from the key feed, never from the test's own standard input.
    ui::test::feed_reset,
    [] { dos::set_dos_last_error(dos::kErrNone); },
    dos::unfinished_files_reset,
    dos::file_size_signal_reset,
};

}  // namespace

void reset_program_state() {
  for (Reset reset : kResets) reset();
}

}  // namespace test
