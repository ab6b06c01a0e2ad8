#include "help/help_viewer.h"

#include <new>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/menu_tree.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "platform/dos.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace help {

namespace {

HelpState g_help;

constexpr const char* kNoHelp = " - no help available!";
constexpr std::uint8_t kVertical = 0xB3;
constexpr int kLastTextColumn = 78;
// The abandon code of a topic that cannot be read.
constexpr int kHelpAbandonCode = 1;

// "Quit" closes the viewer once the menu walker is done with the entry,
// so the walker's last redraw of the bar lands on the help screen and not
// on the screen given back.
void quit_entry() { g_help.close_requested = true; }

ui::MenuItem fixed_entry(const char* label, ui::MenuHandler handler) {
  ui::MenuItem item;
  item.kind = ui::kMenuEntry;
  item.label = label;
  item.handler = handler;
  return item;
}

void build_topic_menu(const HelpTopic& topic, std::uint32_t offset) {
  HelpState& h = g_help;
  int n = 0;
  for (const HelpReference& reference : topic.references) {
    h.labels[n] = reference.label;
    h.entry_offsets[n] = reference.offset;
    ui::MenuItem item;
    item.kind = ui::kMenuBarEntry;
    item.label = h.labels[n].c_str();
    item.handler = help_select_topic;
    h.menu[n++] = item;
  }
  h.reference_entries = n;
  if (offset != 0) h.menu[n++] = fixed_entry("Prev", help_previous_topic);
  h.menu[n++] = fixed_entry("Quit", quit_entry);
  h.menu[n] = ui::MenuItem{};
}

// Row by row from 1 to the row above the status line: the borders, then a
// blank and the line, 02h switching between normal and highlighted text;
// the rest blank up to column 78.  Text never runs into the border.
void draw_topic_text(const HelpTopic& topic) {
  const int last_row = ui::screen().screen_rows - 2;
  std::size_t next = 0;
  for (int row = 1; row <= last_row; ++row) {
    ui::select_role(ui::kRoleBackground);
    ui::put_char_at(kVertical, row, 79);
    ui::put_char_at(kVertical, row, 0);
    ui::select_role(ui::kRoleNormal);
    int column = 1;
    if (next < topic.lines.size()) {
      const std::string& line = topic.lines[next++];
      ui::put_char_at(' ', row, column++);
      bool lit = false;
      for (char ch : line) {
        if (static_cast<std::uint8_t>(ch) == kHighlightSwitch) {
          lit = !lit;
          ui::select_role(lit ? ui::kRoleHighlighted : ui::kRoleNormal);
        } else if (column <= kLastTextColumn) {
          ui::put_char_at(static_cast<std::uint8_t>(ch), row, column++);
        }
      }
      ui::select_role(ui::kRoleNormal);
    }
    if (column <= kLastTextColumn) ui::put_repeated_at(' ', kLastTextColumn + 1 - column, row, column);
  }
}

void show_status_text(std::string_view text) {
  if (g_help.status_hook != nullptr) g_help.status_hook(text);
}

void show_message(std::string_view first) {
  std::string text(first);
  text += kNoHelp;
  if (app::app_dialogs().message != nullptr) app::app_dialogs().message(text);
}

bool mouse_in_use() { return app::settings().use_mouse != 0; }

void help_key(ui::KeyCode code) {
  switch (code) {
    case ui::kKeyEsc:
      close_help();
      return;
    case '*':
      ui::set_bar_mode(!ui::bar_mode());
      return;
    case ui::kKeyLeft:
    case ui::kKeyRight:
      if (ui::bar_mode())
        ui::select_bar_entry(ui::menu_state().bar.selected + (code == ui::kKeyLeft ? -1 : 1));
      return;
    case ui::kKeyAltQ:
      app::shutdown(0);
    case ui::kMouseLeftPress:
    case ui::kMouseLeftDouble:
    case ui::kMouseLeftRelease:
    case ui::kMouseLeftHeld: {
      int row = 0, column = 0;
      ui::get_mouse_cell(row, column);
      if (row == ui::menu_state().bar_row) ui::bar_click(column, code);
      return;
    }
    default:
      // The other mouse events mean nothing here; a key that selects no
      // entry is passed over without a tone.
      if (code >= ui::kMouseLeftPress) return;
      ui::menu_key(code);
  }
}

}  // namespace

HelpState& help_state() { return g_help; }

namespace {

// Closes the help file, if open.
void close_help_file() {
  HelpState& h = g_help;
  h.reader.reset();
  if (h.handle >= 0 && dos::dos_installed()) {
    const dos::CriticalErrorsPlain plain;
    (void)dos::dos().close_file(h.handle);
  }
  h.handle = -1;
}

}  // namespace

void help_reset() {
  close_help_file();
  g_help = HelpState{};
}

void attach_help_commands(HelpStatusHook status_hook) {
  g_help.status_hook = status_hook;
  app::set_menu_action(app::kActionHelp, open_help);
  ui::set_help_hook(open_help);
}

void open_help() {
  HelpState& h = g_help;
  if (h.active) return;
  h.active = true;
  h.saved_role = ui::select_role(ui::kRoleNormal);
  h.history_depth = 0;
  h.current = 0;
  h.close_requested = false;
  std::string found;
  dos::DosResult<int> file{-1, dos::kErrNoEntry};
  {
    const dos::CriticalErrorsPlain plain;
    file = dos::dos().open_program_file(kHelpFileName, found);
  }
  if (!file.ok()) {
    show_message(std::string("Can't open ") + kHelpFileName);
    h.active = false;
    ui::select_role(h.saved_role);
    return;
  }
  h.handle = file.value;
  h.reader = std::make_unique<HelpReader>(h.handle);

  app::AppState& a = app::app();
  h.saved_file_window_hidden = a.file_window_hidden;
  a.file_window_hidden = true;
  h.saved_menu = ui::save_menu_state();
  h.saved_current = ui::menu_state().current;
  ui::menu_state().bar.bar_mode = false;
  ui::screen_push();
  ui::cursor_save();
  ui::cursor_hide();

  show_help_topic(0);
  while (h.active) {
    if (mouse_in_use()) ui::show_mouse_cell(true);
    ui::KeyCode code = ui::get_event();
    if (mouse_in_use()) ui::show_mouse_cell(false);
    help_key(code);
    if (h.close_requested) close_help();
  }
}

void close_help() {
  HelpState& h = g_help;
  if (!h.active) return;
  close_help_file();
  ui::restore_menu_state(h.saved_menu);
  ui::menu_state().current = h.saved_current;
  ui::select_role(h.saved_role);
  h.active = false;
  h.close_requested = false;
  app::app().file_window_hidden = h.saved_file_window_hidden;
  for (std::string& label : h.labels) label.clear();
  h.menu = {};
  h.reference_entries = 0;
  h.status.clear();
  show_status_text("");
  ui::screen_pop();
  ui::cursor_restore();
}

void show_help_topic(std::uint32_t offset) {
  HelpState& h = g_help;
  if (!h.reader) return;
  std::optional<HelpTopic> topic;
  {
    const dos::CriticalErrorsPlain plain;
    topic = read_help_topic(*h.reader, offset, ui::screen().screen_rows - 2);
  }
  if (!topic) {
    show_message("Error reading help file");
    close_help();
    throw ui::AbandonCommand{kHelpAbandonCode};
  }
  h.status = topic->status;
  show_status_text(h.status);
  build_topic_menu(*topic, offset);
  draw_topic_text(*topic);
  // Installed afresh, so the selection goes back to the first entry and
  // the entries are counted again.
  ui::menu_state().bar.bar = nullptr;
  ui::draw_menu_bar(h.menu.data());
}

void help_select_topic() {
  HelpState& h = g_help;
  const int index = ui::menu_state().bar.selected;
  if (index < 0 || index >= h.reference_entries) return;
  if (h.history_depth < kHelpHistoryDepth) h.history[h.history_depth++] = h.current;
  h.current = h.entry_offsets[index];
  show_help_topic(h.current);
}

void help_previous_topic() {
  HelpState& h = g_help;
  if (h.history_depth == 0) return;
  h.current = h.history[--h.history_depth];
  show_help_topic(h.current);
}

}  // namespace help
