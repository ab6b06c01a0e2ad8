#include "app/shutdown.h"

#include <cstdlib>
#include <utility>

#include "platform/dos.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "app/ems.h"

namespace app {
namespace {

// The release steps of the shutdown, without ending the process.  A
// second call (a failure met while releasing) skips straight to the end.
void release_everything() {
  ShutdownState& s = shutdown_state();
  if (s.shutting_down) return;
  s.shutting_down = true;
  app::ems_free_all();
  ui::remove_handlers();
  // Newest first, as a command would undo them; each runs once.
  std::vector<ExitRepair> repairs = std::move(s.exit_repairs);
  for (auto it = repairs.rbegin(); it != repairs.rend(); ++it) it->repair();
  ui::screen_leave();
}

}  // namespace

void write_console_text(std::string_view message) {
  for (char ch : message) {
    if (ch == '$') return;
    int row = ui::position_row();
    if (ch == '\r') {
      ui::set_position(row, 0);
    } else if (ch == '\n') {
      int last = ui::screen().screen_rows - 1;
      ui::set_position(row < last ? row + 1 : last, ui::position_column());
    } else {
      ui::put_char(static_cast<std::uint8_t>(ch));
      // Past the last cell the text goes on at the start of the last row.
      if (ui::position_row() >= ui::screen().screen_rows) {
        ui::set_position(ui::screen().screen_rows - 1, 0);
      }
    }
  }
}

namespace {

// The text for DOS Print String: ends at the first "$", and gets one.
std::string print_form(std::string_view message) {
  std::size_t dollar = message.find('$');
  std::string text(message.substr(0, dollar));
  return text + "$";
}

}  // namespace

ShutdownState& shutdown_state() {
  static ShutdownState the_shutdown_state;
  return the_shutdown_state;
}

void shutdown_reset() { shutdown_state() = ShutdownState{}; }

int add_exit_repair(std::function<void()> repair) {
  ShutdownState& s = shutdown_state();
  const int id = s.next_repair_id++;
  s.exit_repairs.push_back({id, std::move(repair)});
  return id;
}

void drop_exit_repair(int id) {
  std::vector<ExitRepair>& repairs = shutdown_state().exit_repairs;
  std::erase_if(repairs, [id](const ExitRepair& r) { return r.id == id; });
}

std::string message_text(std::string_view message) {
  message = message.substr(0, message.find('$'));
  std::size_t first = message.find_first_not_of("\r\n");
  if (first == std::string_view::npos) return {};
  std::size_t last = message.find_last_not_of("\r\n");
  return std::string(message.substr(first, last - first + 1));
}

void shutdown(int code) {
  release_everything();
  dos::dos().terminate(code);
  // An implementation of terminate that came back broke its contract.
  std::abort();
}

void fatal_error(std::string_view message) {
  ShutdownState& s = shutdown_state();
  if (s.fatal_pending) {
    const std::string& first = s.pending_message;
    write_console_text(first);
    write_console_text(message);
    ui::screen_flush();
    ui::tone_fatal();
    release_everything();
    dos::dos().print_string(print_form(first));
    dos::dos().print_string(print_form(message));
    dos::dos().terminate(4);
    std::abort();
  }
  s.fatal_pending = true;
  s.pending_message = std::string(message);
  ui::message_box(0, 0, {message_text(message)});
  shutdown(4);
}

}  // namespace app
