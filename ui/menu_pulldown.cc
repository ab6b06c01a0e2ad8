// Pull-down menus: placement, drawing and the key loop that reads them.
//
// Every open pull-down is one level of the stack in MenuState; run_pulldown
// reads the innermost and returns once its own level is closed, so a choice
// that closes everything unwinds each nested call in turn.
#include "ui/menu.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_case.h"

namespace ui {

namespace {

constexpr std::uint8_t kSeparatorLeft = 0xC7;
constexpr std::uint8_t kSeparatorLine = 0xC4;
constexpr std::uint8_t kSeparatorRight = 0xB6;

int longest_label(const MenuItem* items) {
  int longest = 0;
  for (const MenuItem* item = items; item->label; ++item)
    longest = std::max(longest, static_cast<int>(std::strlen(item->label)));
  return longest;
}

// Inner rectangle of a pull-down at `level`: under the bar entry, or beside
// the entry chosen one level down; pulled back from the right edge and the
// bottom line.
PopupBox place_pulldown(const MenuItem* items, int level) {
  MenuState& m = menu_state();
  int count = menu_length(items);
  int longest = longest_label(items);
  bool nested = level > 0;
  // Two rows below the bar, because the frame takes the row between.
  int top = m.bar_row + 2;
  int left = m.bar.count > 0 ? m.bar.columns[m.bar.selected] : 1;
  if (nested) {
    const PopupBox& parent = m.boxes[level - 1];
    // Level with the chosen entry, which choose must have stored already. The column leaves room
    // for both frames: a parent at column 1 of width 10 has its right frame at 11, so the child's
    // frame stands at 12 and its text area begins at 13.
    top = parent.top + m.chosen[level - 1];
    left = parent.left + parent.width + 2;
  }
  // The sum is the column of the right frame; when it is off the screen, the box moves so that the
  // frame lies in the last column. A nested box may then cover its parent, so it also drops two
  // rows, which leaves the chosen entry visible above its frame.
  if (left + longest + 3 >= kScreenColumns) {
    left = kScreenColumns - 4 - longest;
    if (nested) top += 2;
  }
  int rows = screen().screen_rows;
  // Puts the bottom frame on the last row but one. With 25 rows and 10 entries top becomes 13:
  // entries on rows 13 to 22, the frame on 23, and row 24 stays free.
  if (top + count + 2 >= rows - 1) top = rows - count - 2;
  // The frame lies one cell outside; keep it on the screen.
  if (left < 1) left = 1;
  if (top < 1) top = 1;
  PopupBox box;
  // Narrowed only after the clamps above, since a negative position would wrap to a large one in
  // eight bits.
  box.top = static_cast<std::uint8_t>(top);
  box.left = static_cast<std::uint8_t>(left);
  box.height = static_cast<std::uint8_t>(count);
  // Three cells more than the longest label: the mark, the blank after it and one blank behind the
  // label.
  box.width = static_cast<std::uint8_t>(longest + 3);
  box.flags = kBoxSave;
  return box;
}

void draw_entry(int level, int index, bool lit) {
  MenuState& m = menu_state();
  const PopupBox& box = m.boxes[level];
  const MenuItem& item = m.box_items[level][index];
  int row = box.top + index;
  int previous = select_role(m.role_normal);
  if (item.kind == kMenuSeparator) {
    // The two ends are drawn over the frame itself, at left - 1 and left + width, so the line
    // joins both sides.
    put_char_at(kSeparatorLeft, row, box.left - 1);
    put_repeated(kSeparatorLine, box.width);
    put_char(kSeparatorRight);
    select_role(previous);
    return;
  }
  select_role(lit ? m.role_selected : m.role_normal);
  std::uint8_t mark = ' ';
  // A nonzero flag shows the check mark on any kind of entry, but only a toggle shows a mark when
  // it is off.
  if (item.flag && *item.flag) mark = kCheckMark;
  else if (item.kind == kMenuToggle) mark = kToggleOffMark;
  put_char_at(mark, row, box.left);
  put_char(' ');
  int length = static_cast<int>(std::strlen(item.label));
  put_string(item.label);
  if (box.width > length + 2) put_repeated(' ', box.width - length - 2);
  if (item.hot < length) {
    if (lit) select_role_pair(m.role_hot, m.role_selected);
    else select_role(m.role_hot);
    put_char_at(static_cast<std::uint8_t>(item.label[item.hot]), row, box.left + 2 + item.hot);
  }
  select_role(previous);
}

void open_pulldown(const MenuItem* items) {
  MenuState& m = menu_state();
  int level = m.level + 1;
  m.boxes[level] = place_pulldown(items, level);
  // The box, the items and the level must be stored before the entries are drawn, because
  // draw_entry finds them by level. The caller has checked that the level fits the arrays.
  m.box_items[level] = items;
  m.level = level;
  int previous = select_role(m.role_normal);
  box_open(m.boxes[level]);
  select_role(previous);
  for (int i = 0; items[i].label; ++i) draw_entry(level, i, false);
}

void close_top_pulldown() {
  MenuState& m = menu_state();
  if (m.level < 0) return;
  // The innermost box goes first, since the screen kept under it includes the boxes below.
  box_close(m.boxes[m.level]);
  m.box_items[m.level] = nullptr;
  --m.level;
}

// Closes whatever is left of a level when its reader returns, also when a
// handler abandons the command, so the stack never outlives its boxes.
struct LevelGuard {
  // After a normal close the stack is already below this level and the destructor finds nothing to
  // do.
  int level;
  ~LevelGuard() {
    while (menu_state().level >= level) close_top_pulldown();
  }
};

// Reads one level of the stack. Nested pull-downs each have a Reader in their own run_pulldown
// call, and the outer ones wait until the inner call returns.
struct Reader {
  const MenuItem* items;
  int level;
  int count;
  int lit = -1;

  void highlight(int index) {
    if (lit == index) return;
    if (lit >= 0) draw_entry(level, lit, false);
    lit = index;
    // Mirrored in the shared state so that redraw_pulldown, called from a handler, knows which
    // entry to light; -1 lights none.
    menu_state().highlight = index;
    if (lit >= 0) draw_entry(level, lit, true);
  }

  bool open() const { return menu_state().level >= level; }

  // Runs the entry as its hot letter would.
  void choose(int index) {
    MenuState& m = menu_state();
    highlight(index);
    // Stored before any submenu opens, because place_pulldown puts the nested box beside this
    // entry.
    m.chosen[level] = index;
    const MenuItem* item = &items[index];
    m.current = item;
    const MenuHandler handler = entry_handler(*item);
    if (item->kind == kMenuToggle) {
      if (handler) handler();
      else if (item->flag) *item->flag = *item->flag ? 0 : 1;
      // A toggle leaves the pull-down open and is redrawn for its new mark, unless its handler
      // closed this level.
      if (open()) draw_entry(level, index, true);
      return;
    }
    if (item->submenu) {
      if (handler) handler();
      run_pulldown(item->submenu);
      // The nested reader has overwritten the shared highlight with its own, so this level's is
      // put back.
      m.highlight = lit;
      return;
    }
    if (handler) {
      // Closed first, so the handler works on the restored screen; every waiting reader then finds
      // its level closed and returns. An entry with neither handler nor submenu leaves the
      // pull-down open.
      close_all_pulldowns();
      handler();
    }
  }

  void hot_key(KeyCode code) {
    int letter = dos::to_upper(code);
    for (int i = 0; i < count; ++i) {
      if (items[i].kind != kMenuSeparator && hot_letter(items[i]) == letter) {
        choose(i);
        return;
      }
    }
    tone_refused();
  }

  void step(int direction) {
    int index = lit < 0 ? 0 : lit;
    for (int tries = 0; tries < count; ++tries) {
      // Adding count keeps the remainder from going negative: Up from entry 0 of 5 gives (0 - 1 +
      // 5) % 5 = 4. The limit on tries ends the search when there are only separators.
      index = (index + direction + count) % count;
      if (items[index].kind != kMenuSeparator) break;
    }
    highlight(index);
  }

  void to_bar_neighbour(int direction) {
    MenuState& m = menu_state();
    close_all_pulldowns();
    // Bar mode tells activate_entry, once the readers have returned, to keep the new entry
    // highlighted. select_bar_entry pushes back the hot letter that opens a neighbour's pull-down.
    m.bar.bar_mode = true;
    select_bar_entry(m.bar.selected + direction);
  }

  void shortcut(KeyCode code) {
    MenuState& m = menu_state();
    int bar_index = 0;
    // Searches the whole tree from the bar, not just the open pull-down, so the bar selection may
    // have to move as well.
    const MenuItem* entry = find_shortcut(m.bar.bar, code, &bar_index);
    if (!entry) {
      tone_refused();
      return;
    }
    close_all_pulldowns();
    m.bar.selected = bar_index;
    redraw_menu_bar(false);
    activate_entry(entry);
  }

  void alt_q() {
    MenuState& m = menu_state();
    if (m.quit) m.quit();
    close_all_pulldowns();
    if (!m.quit) push_back_key(kKeyAltQ);
  }

  void mouse_event(KeyCode event) {
    MenuState& m = menu_state();
    bool press = event == kMouseLeftPress || event == kMouseLeftDouble;
    bool release = event == kMouseLeftRelease;
    if (press) m.button_held = true;
    if (!press && !release && !m.button_held) return;  // movement, no button
    int row = 0, column = 0;
    get_mouse_cell(row, column);
    const PopupBox& box = m.boxes[level];
    // The frame does not count as inside, so a release on it closes this level.
    bool inside = row >= box.top && row < box.top + box.height && column >= box.left &&
                  column < box.left + box.width;
    if (release) m.button_held = false;
    if (inside) {
      int index = row - box.top;
      bool separator = items[index].kind == kMenuSeparator;
      highlight(separator ? -1 : index);
      if (release) {
        if (separator) close_top_pulldown();
        else push_back_key(kKeyEnter);
      }
      return;
    }
    bool on_bar = row == m.bar_row;
    if (release) {
      // Releasing the button on the bar leaves the pull-down open and moves on to keyboard-style
      // reading from its first entry.
      if (on_bar) highlight(first_entry());
      else close_top_pulldown();
    } else if (press) {
      close_all_pulldowns();
      if (on_bar) push_back_key(event);
    } else {
      highlight(-1);
      // Dragging along the bar off the selected entry closes the pull-down and pushes back a
      // press, so the entry now under the mouse can open in its turn.
      if (on_bar && bar_entry_at(column) != m.bar.selected) {
        close_all_pulldowns();
        push_back_key(kMouseLeftPress);
      }
    }
  }

  int first_entry() const {
    for (int i = 0; i < count; ++i)
      if (items[i].kind != kMenuSeparator) return i;
    return -1;
  }

  void handle(KeyCode code) {
    switch (code) {
      case kKeyEnter:
        if (lit >= 0) choose(lit);
        return;
      case kKeyEsc:
      case kMouseRightPress:
      case kMouseRightDouble:
      case kMouseRightHeld:
        close_top_pulldown();
        return;
      case kKeyUp: step(-1); return;
      case kKeyDown: step(1); return;
      case kKeyLeft: to_bar_neighbour(-1); return;
      case kKeyRight: to_bar_neighbour(1); return;
      case kKeyAltQ: alt_q(); return;
      case kMouseLeftPress:
      case kMouseLeftDouble:
      case kMouseLeftRelease:
      case kMouseMoveLeft:
      case kMouseMoveRight:
      case kMouseMoveUp:
      case kMouseMoveDown:
        mouse_event(code);
        return;
      // Named here because the default branch would take these codes for unknown shortcuts and
      // beep.
      case kMouseRightRelease:
      case kMouseLeftHeld:
        return;
      default:
        if (code <= 127) hot_key(code);
        else shortcut(code);
    }
  }
};

}  // namespace

void run_pulldown(const MenuItem* items) {
  MenuState& m = menu_state();
  if (!items || !items->label || m.level + 1 >= kMaxMenuDepth) {
    tone_refused();
    return;
  }
  open_pulldown(items);
  // Made after open_pulldown, which has raised m.level to the new level.
  Reader reader{items, m.level, menu_length(items)};
  LevelGuard guard{reader.level};
  bool by_mouse = m.mouse_opened;
  // Cleared at once, so a submenu opened from here starts with its first entry highlighted.
  m.mouse_opened = false;
  m.highlight = -1;
  if (!by_mouse) reader.highlight(reader.first_entry());
  if (m.status) m.status("Make Choice (ESC quits)");
  while (reader.open()) {
    // The mouse cell is shown only during the wait, so the drawing done by handle happens without
    // it.
    show_mouse_cell(true);
    KeyCode code = get_event();
    show_mouse_cell(false);
    reader.handle(code);
  }
}

void redraw_pulldown() {
  MenuState& m = menu_state();
  if (m.level < 0) return;
  // Needed when one handler changes several flags, since choose redraws only the entry that was
  // chosen.
  for (int i = 0; m.box_items[m.level][i].label; ++i) draw_entry(m.level, i, i == m.highlight);
}

void close_all_pulldowns() {
  while (menu_state().level >= 0) close_top_pulldown();
}

void activate_entry(const MenuItem* entry) {
  MenuState& m = menu_state();
  redraw_menu_bar(true);
  // Cleared before the handler and the pull-down run, so bar mode found on afterwards was set by
  // them.
  m.bar.bar_mode = false;
  m.current = entry;
  if (const MenuHandler handler = entry_handler(*entry)) handler();
  if (entry->submenu) run_pulldown(entry->submenu);
  // Left or Right in the pull-down may have moved on to a bar entry of its
  // own (bar mode again): that one stays highlighted, pull-down or not.
  redraw_menu_bar(m.bar.bar_mode);
}

const MenuItem* current_entry() { return menu_state().current; }

int current_hot_letter() {
  const MenuItem* item = current_entry();
  return item != nullptr ? hot_letter(*item) : 0;
}

}  // namespace ui
