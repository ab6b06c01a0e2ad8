#include "help/help_viewer.h"

#include <cstring>
#include <new>

#include "app/dialogs.h"
#include "app/menu_tree.h"
#include "app/modes.h"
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
// The columns of the status line inside its corners.
constexpr std::size_t kStatusWidth = 76;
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

// The bar's labels stand from column 1, two columns apart, and end by the
// last column: a reference that would not fit beside "Prev" and "Quit" is
// left out with the ones after it, so nothing runs on into the row below.
constexpr int kBarEnd = ui::kScreenColumns;
constexpr const char* kPrev = "Prev";
constexpr const char* kQuit = "Quit";
constexpr int kBarGap = 2;

void build_topic_menu(const HelpTopic& topic, std::uint32_t offset) {
  HelpState& h = g_help;
  const bool prev = offset != 0;
  // "Quit", and "Prev" before it, after the last reference.
  const int fixed = (prev ? static_cast<int>(std::strlen(kPrev)) + kBarGap : 0) +
                    static_cast<int>(std::strlen(kQuit));
  int used = 1;
  int n = 0;
  for (const HelpReference& reference : topic.references) {
    const int width = static_cast<int>(reference.label.size()) + kBarGap;
    if (used + width + fixed > kBarEnd) break;
    used += width;
    h.labels[n] = reference.label;
    h.entry_offsets[n] = reference.offset;
    ui::MenuItem item;
    item.kind = ui::kMenuBarEntry;
    item.label = h.labels[n].c_str();
    item.handler = help_select_topic;
    h.menu[n++] = item;
  }
  h.reference_entries = n;
  if (prev) h.menu[n++] = fixed_entry(kPrev, help_previous_topic);
  h.menu[n++] = fixed_entry(kQuit, quit_entry);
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

// What the viewer holds besides the screen: the file, the menu state and
// role it found, the topic's labels.
void give_back() {
  HelpState& h = g_help;
  close_help_file();
  ui::restore_menu_state(h.saved_menu);
  ui::menu_state().current = h.saved_current;
  ui::select_role(h.saved_role);
  h.close_requested = false;
  for (std::string& label : h.labels) label.clear();
  h.menu = {};
  h.reference_entries = 0;
  h.status.clear();
  show_status_text("");
}

}  // namespace

HelpState& help_state() { return g_help; }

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
  if (!app::enter_mode(app::Mode::kHelp)) return;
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
    app::leave_mode(app::Mode::kHelp);
    ui::select_role(h.saved_role);
    return;
  }
  h.handle = file.value;
  h.reader = std::make_unique<HelpReader>(h.handle);

  h.saved_menu = ui::save_menu_state();
  h.saved_current = ui::menu_state().current;
  ui::menu_state().bar.bar_mode = false;
  ui::screen_push();
  ui::cursor_save();
  ui::cursor_hide();

  show_help_topic(0);
  app::run_mode(app::Mode::kHelp);
}

void close_help() {
  if (!app::leave_mode(app::Mode::kHelp)) return;
  give_back();
  ui::screen_pop();
  ui::cursor_restore();
}

void help_close_if_quit_chosen() {
  if (g_help.close_requested) close_help();
}

void help_abandoned() { give_back(); }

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
  // The title stands between the status line's corners.
  h.status = topic->status.substr(0, kStatusWidth);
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
