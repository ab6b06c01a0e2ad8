// The one-line editor of prompts and setup fields: overwrite and insert
// mode, cursor keys, the history of earlier answers and, in path prompts,
// the window paths, the tree picker and the mouse buttons of the top edge.
#include "ui/prompts.h"

#include <algorithm>

namespace ui {
namespace {

// The field on the screen and the editing state of one edit_line call.
struct Editor {
  int row = 0;
  int column = 0;
  int width = 0;
  int cursor = 0;
  bool insert = false;
  bool history = false;
  std::uint16_t exit_keys = 0;
};

std::string& buffer() { return prompt_state().edit_buffer; }

void place_cursor(const Editor& e) {
  set_position(e.row, e.column + e.cursor);
  cursor_to_position();
}

void redraw(const Editor& e) {
  put_string_at(buffer(), e.row, e.column);
  place_cursor(e);
}

// Pads the text to the field and puts the cursor at its start.
void replace_field(Editor& e, std::string_view text) {
  buffer().assign(static_cast<std::size_t>(e.width), ' ');
  copy_padded(buffer().data(), text, static_cast<std::size_t>(e.width), ' ');
  e.cursor = 0;
  redraw(e);
}

void show_edit_cursor(const Editor& e) {
  if (e.insert)
    cursor_show_tall();
  else
    cursor_show();
}

void type_char(Editor& e, char ch) {
  if (e.cursor >= e.width) {
    tone_refused();
    return;
  }
  std::string& b = buffer();
  std::size_t at = static_cast<std::size_t>(e.cursor);
  if (e.insert) {
    b.pop_back();
    b.insert(at, 1, ch);
  } else {
    b[at] = ch;
  }
  ++e.cursor;
  redraw(e);
}

void backspace(Editor& e) {
  if (e.cursor == 0) {
    tone_refused();
    return;
  }
  buffer().erase(static_cast<std::size_t>(e.cursor - 1), 1);
  buffer().push_back(' ');
  --e.cursor;
  redraw(e);
}

void delete_char(Editor& e) {
  if (e.cursor >= e.width) {
    tone_refused();
    return;
  }
  buffer().erase(static_cast<std::size_t>(e.cursor), 1);
  buffer().push_back(' ');
  redraw(e);
}

void move_left(Editor& e) {
  if (e.cursor == 0) return tone_refused();
  --e.cursor;
  place_cursor(e);
}

void move_right(Editor& e) {
  if (e.cursor >= e.width) return tone_refused();
  ++e.cursor;
  place_cursor(e);
}

void move_home(Editor& e) {
  e.cursor = 0;
  place_cursor(e);
}

// After the last non-blank; a field blank beyond its first cell goes home.
void move_end(Editor& e) {
  std::size_t last = buffer().find_last_not_of(' ');
  e.cursor = (last == std::string::npos || last == 0) ? 0 : static_cast<int>(last) + 1;
  place_cursor(e);
}

void toggle_insert(Editor& e) {
  e.insert = !e.insert;
  show_edit_cursor(e);
}

void browse_history(Editor& e, int step) {
  PromptState& s = prompt_state();
  int next = s.browse + step;
  if (!e.history || next < 0 || next >= static_cast<int>(s.history.size())) {
    tone_refused();
    return;
  }
  s.browse = next;
  replace_field(e, s.history[static_cast<std::size_t>(next)]);
}

// The hooks may run prompts of their own, which share the edit buffer.
void window_path(Editor& e, int direction) {
  WindowPathHook hook = prompt_state().window_path_hook;
  if (!hook) return tone_refused();
  std::string kept = buffer();
  std::optional<std::string> path = hook(direction);
  buffer() = kept;
  if (!path) return tone_refused();
  replace_field(e, *path);
}

void tree_pick(Editor& e) {
  TreePickHook hook = prompt_state().tree_pick_hook;
  if (!hook) return tone_refused();
  std::string kept = buffer();
  cursor_hide();
  std::optional<std::string> path = hook();
  buffer() = kept;
  show_edit_cursor(e);
  if (path)
    replace_field(e, *path);
  else
    redraw(e);
}

// A button press on the path prompt's top edge, or Enter/Esc elsewhere.
void mouse_button(KeyCode key) {
  const PromptState& s = prompt_state();
  if (s.path_prompt && s.button_row >= 0) {
    int row = 0, column = 0;
    get_mouse_cell(row, column);
    if (row == s.button_row) {
      int offset = column - s.button_column;
      KeyCode button = offset == 1 ? kKeyAltT : offset == 3 ? kKeyPgUp
                     : offset == 5 ? kKeyPgDn : kKeyNone;
      if (button != kKeyNone) return push_back_key(button);
    }
  }
  if (key == kMouseLeftPress || key == kMouseLeftDouble) push_back_key(kKeyEnter);
  if (key == kMouseRightPress || key == kMouseRightDouble) push_back_key(kKeyEsc);
}

// Keys with one fixed action.
struct KeyAction {
  KeyCode key;
  void (*act)(Editor&);
};
constexpr KeyAction kKeyActions[] = {
    {kKeyBackspace, backspace},
    {kKeyDel, delete_char},
    {kKeyLeft, move_left},
    {kKeyRight, move_right},
    {kKeyHome, move_home},
    {kKeyEnd, move_end},
    {kKeyIns, toggle_insert},
    {kKeyUp, [](Editor& e) { browse_history(e, -1); }},
    {kKeyDown, [](Editor& e) { browse_history(e, +1); }},
    {kKeyPgUp, [](Editor& e) { window_path(e, -1); }},
    {kKeyPgDn, [](Editor& e) { window_path(e, +1); }},
    {kKeyAltT, tree_pick},
};

// The exit-key bit of a key, 0 when it has none.
std::uint16_t exit_bit(KeyCode key) {
  switch (key) {
    case kKeyPgUp: return kExitPgUp;
    case kKeyPgDn: return kExitPgDn;
    case kKeyF5: return kExitF5;
    case kKeyF6: return kExitF6;
    default: return 0;
  }
}

void handle_key(Editor& e, KeyCode key) {
  if (key >= 32 && key <= 127) return type_char(e, static_cast<char>(key));
  switch (key) {
    case kMouseLeftPress: case kMouseRightPress: case kMouseLeftDouble:
    case kMouseRightDouble: case kMouseLeftHeld: case kMouseRightHeld:
      return mouse_button(key);
    case kMouseLeftRelease: case kMouseRightRelease: case kMouseMoveLeft:
    case kMouseMoveRight: case kMouseMoveUp: case kMouseMoveDown:
      return;
    default:
      break;
  }
  for (const KeyAction& action : kKeyActions)
    if (action.key == key) return action.act(e);
  tone_refused();
}

// Reads keys until Enter, Esc or an exit key; returns the exit code.
std::uint16_t run_editor(Editor& e) {
  const bool path = prompt_state().path_prompt;
  for (;;) {
    if (path) show_mouse_cell(true);
    KeyCode key = get_event();
    if (path) show_mouse_cell(false);
    if (key == kKeyEnter) return 1;
    if (key == kKeyEsc) return 2;
    std::uint16_t bit = exit_bit(key);
    if (bit & e.exit_keys) return bit;
    handle_key(e, key);
  }
}

}  // namespace

std::optional<std::string> edit_line(int width, const char* text, int cursor,
                                     EditOptions* options) {
  PromptState& s = prompt_state();
  Editor e;
  e.row = position_row();
  e.column = position_column();
  e.width = std::clamp(width, 0, kMaxFieldWidth);
  e.history = !(options && (options->flags & kEditNoHistory));
  e.exit_keys = options ? options->exit_keys : 0;
  // The text may be the edit buffer itself, so copy it before refilling.
  std::string initial = text ? text : "";

  buffer().assign(static_cast<std::size_t>(e.width), ' ');
  copy_padded(buffer().data(), initial, static_cast<std::size_t>(e.width), ' ');
  if (e.history) {
    if (s.history.size() >= static_cast<std::size_t>(kHistorySize))
      s.history.erase(s.history.begin());
    s.history.push_back(initial);
    s.browse = static_cast<int>(s.history.size()) - 1;
  }

  cursor_show_at_position();
  put_string_keep_position(buffer());
  e.cursor = std::clamp(cursor, 0, e.width);
  place_cursor(e);

  std::uint16_t exit_code = run_editor(e);

  if (s.path_prompt) show_mouse_cell(false);
  cursor_hide();
  std::optional<std::string> result;
  if (exit_code == 2) {
    buffer().clear();
  } else {
    std::size_t end = buffer().find_last_not_of(' ');
    buffer().resize(end == std::string::npos ? 0 : end + 1);
    result = buffer();
  }
  if (e.history) {
    bool repeat = s.history.size() >= 2 && result && s.history[s.history.size() - 2] == *result;
    if (!result || result->empty() || repeat)
      s.history.pop_back();
    else
      s.history.back() = *result;
    s.browse = static_cast<int>(s.history.size()) - 1;
  }
  if (options) options->exit_code = exit_code;
  return result;
}

}  // namespace ui
