// The menu bar on the top row: drawing, bar mode, selection and clicks.
#include "ui/menu.h"

#include <cstring>

namespace ui {

namespace {
// The single menu state, which the key and pull-down code reach through menu_state(); the
// selection made here also decides where a pull-down opens.
MenuState g_menu;

int label_length(const MenuItem& item) { return static_cast<int>(std::strlen(item.label)); }

// A pull-down entry's hot letter, pushed back so the main loop opens it.
void push_selected_hot_letter() {
  MenuBarState& b = g_menu.bar;
  if (!b.bar || b.count == 0) return;
  const MenuItem& entry = b.bar[b.selected];
  // An entry without a pull-down is only highlighted and waits for Enter, which menu_key turns
  // into its hot letter.
  if (entry.submenu) push_back_key(hot_letter(entry));
}
}  // namespace

MenuState& menu_state() { return g_menu; }

void menu_reset() { g_menu = MenuState{}; }

void set_menu_status_hook(MenuStatusHook hook) { g_menu.status = hook; }
void set_menu_quit_hook(MenuQuitHook hook) { g_menu.quit = hook; }

void redraw_menu_bar(bool highlight_selected) {
  MenuState& m = g_menu;
  MenuBarState& b = m.bar;
  int previous = select_role(m.role_normal);
  put_char_at(' ', m.bar_row, 0);
  int column = 1;
  for (int i = 0; i < b.count; ++i) {
    const MenuItem& entry = b.bar[i];
    int length = label_length(entry);
    // Drawing also records where each label starts. bar_entry_at and place_pulldown read these
    // columns, so a new bar must be drawn before either is used. Labels of 4 and 3 letters start
    // at columns 1 and 7 (1 + 4 + 2).
    b.columns[i] = column;
    select_role(m.role_normal);
    put_string_at(entry.label, m.bar_row, column);
    if (entry.hot < length) {
      select_role(m.role_hot);
      put_char_at(static_cast<std::uint8_t>(entry.label[entry.hot]), m.bar_row, column + entry.hot);
    }
    select_role(m.role_normal);
    if (i + 1 < b.count) put_repeated_at(' ', 2, m.bar_row, column + length);
    column += length + 2;
  }
  // Blank the rest of the row, whatever the labels' total.
  int end = b.count > 0 ? b.columns[b.count - 1] + label_length(b.bar[b.count - 1]) : 1;
  if (end < kScreenColumns) put_repeated_at(' ', kScreenColumns - end, m.bar_row, end);
  if (highlight_selected && b.count > 0) {
    select_role(m.role_selected);
    // The highlight takes one blank on each side of the label, the same cells bar_entry_at accepts
    // for a click.
    int c = b.columns[b.selected];
    put_char_at(' ', m.bar_row, c - 1);
    put_string(b.bar[b.selected].label);
    if (c + label_length(b.bar[b.selected]) < kScreenColumns) put_char(' ');
  }
  select_role(previous);
}

void draw_menu_bar(const MenuItem* bar) {
  MenuBarState& b = g_menu.bar;
  // Bars are told apart by address: drawing the same table again keeps its selection and count.
  if (bar != b.bar) {
    b.selected = 0;
    b.bar = bar;
    b.count = 0;
    while (bar && bar[b.count].label && b.count < kMaxBarEntries) ++b.count;
  }
  redraw_menu_bar(b.bar_mode);
}

bool bar_mode() { return g_menu.bar.bar_mode; }

void set_bar_mode(bool on) {
  g_menu.bar.bar_mode = on;
  if (on) push_selected_hot_letter();
  redraw_menu_bar(on);
}

void select_bar_entry(int index) {
  MenuBarState& b = g_menu.bar;
  if (b.count == 0) return;
  if (index < 0) index = b.count - 1;
  if (index >= b.count) index = 0;
  b.selected = index;
  push_selected_hot_letter();
  redraw_menu_bar(true);
}

int bar_entry_at(int column) {
  const MenuBarState& b = g_menu.bar;
  for (int i = 0; i < b.count; ++i) {
    int start = b.columns[i];
    // The two blanks between labels are shared out, so the ranges do not overlap: a 4-letter label
    // at column 1 covers 0 to 5, and the next one, at 7, begins at 6.
    if (column >= start - 1 && column <= start + label_length(b.bar[i])) return i;
  }
  return -1;
}

int bar_click(int column, KeyCode event) {
  MenuState& m = g_menu;
  int index = bar_entry_at(column);
  if (index < 0) {
    redraw_menu_bar(m.bar.bar_mode);
    return 0;
  }
  m.bar.selected = index;
  redraw_menu_bar(true);
  const MenuItem* entry = &m.bar.bar[index];
  if (event == kMouseLeftPress || event == kMouseLeftDouble) m.button_held = true;
  if (event == kMouseLeftRelease) m.button_held = false;
  if (entry->submenu) {
    // A pull-down opens on the press, so the release has nothing left to do; an entry without one
    // runs on the release instead.
    if (event == kMouseLeftRelease) return 1;
    m.mouse_opened = true;
    activate_entry(entry);
  } else if (event == kMouseLeftRelease) {
    activate_entry(entry);
  }
  return 1;
}

MenuBarState save_menu_state() { return g_menu.bar; }

// Puts back the label columns too, so clicks match the restored bar, but draws nothing.
void restore_menu_state(const MenuBarState& saved) { g_menu.bar = saved; }

}  // namespace ui
