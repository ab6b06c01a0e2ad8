/*
 * Runs a modal one-line editor that holds the name as whole Unicode characters, so cursor moves
 * and deletions never split a UTF-8 sequence. input_host_name decodes and filters the initial
 * text, lays out the box and feeds events to handle until that returns false. handle changes the
 * shared NameEditor, passing characters to type, and redraw paints the result. Only an accepted
 * text is encoded back to UTF-8.
 */
#include "ui/host_name_prompt.h"

#include <algorithm>

#include "ui/host_text.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace ui {
namespace {

constexpr int kWidth = kMaxFieldWidth;

struct NameEditor {
  const PopupBox* box = nullptr;
  int row = 0, column = 0;
  std::u32string text;
  // An index into text from 0 to text.size(); the upper end is the place after the last character.
  std::size_t cursor = 0;
  // Index of the character in the leftmost cell; redraw moves it so that the cursor stays inside
  // the field.
  std::size_t first_shown = 0;
  bool insert = false;
};

std::size_t utf8_size(const std::u32string& text) {
  std::size_t bytes = 0;
  for (char32_t c : text) bytes += utf8_of(c).size();
  return bytes;
}

void redraw(NameEditor& e) {
  if (e.cursor < e.first_shown) e.first_shown = e.cursor;
  // Scrolls just far enough to put the cursor in the last cell: with 76 cells and the cursor at
  // 80, first_shown becomes 5 and the cursor stands in cell 75.
  if (e.cursor >= e.first_shown + kWidth) e.first_shown = e.cursor - kWidth + 1;
  std::string cells;
  for (std::size_t k = e.first_shown; k < e.text.size() && cells.size() < kWidth; ++k)
    cells += static_cast<char>(shown_code(e.text[k]));
  // The blanks also wipe what a longer text left in the field.
  cells.resize(kWidth, ' ');
  box_put_string(*e.box, cells, e.row, e.column);
  box_set_position(*e.box, e.row, e.column + static_cast<int>(e.cursor - e.first_shown));
  cursor_to_position();
}

void type(NameEditor& e, char32_t c) {
  // At the end of the text there is nothing to overwrite, so the character is added in either
  // mode.
  const bool replaces = !e.insert && e.cursor < e.text.size();
  // The limit is in bytes, not characters, and is tested before anything changes. With 254 bytes
  // held, inserting a two-byte character makes 256 and is refused; typing it over a one-byte
  // character makes 255 and is taken.
  const std::size_t bytes =
      utf8_size(e.text) + utf8_of(c).size() - (replaces ? utf8_of(e.text[e.cursor]).size() : 0);
  if (c == '/' || !printable_character(c) || bytes > kHostNameBytes) return tone_refused();
  if (replaces)
    e.text[e.cursor] = c;
  else
    e.text.insert(e.cursor, 1, c);
  ++e.cursor;
  redraw(e);
}

// One key; false when it ends the editing (Enter or Esc, in `accepted`).
bool handle(NameEditor& e, KeyCode key, bool& accepted) {
  // Cases that break share the redraw at the end; those that return have drawn already or changed
  // no text.
  switch (key) {
    case kKeyEnter:
    case kMouseLeftPress:
    case kMouseLeftDouble: accepted = true; return false;
    case kKeyEsc:
    case kMouseRightPress:
    case kMouseRightDouble: accepted = false; return false;
    case kKeyText: type(e, typed_text()); return true;
    case kKeyBackspace:
      if (e.cursor == 0) return tone_refused(), true;
      e.text.erase(--e.cursor, 1);
      break;
    case kKeyDel:
      if (e.cursor >= e.text.size()) return tone_refused(), true;
      e.text.erase(e.cursor, 1);
      break;
    case kKeyLeft:
      if (e.cursor == 0) return tone_refused(), true;
      --e.cursor;
      break;
    case kKeyRight:
      if (e.cursor >= e.text.size()) return tone_refused(), true;
      ++e.cursor;
      break;
    case kKeyHome: e.cursor = 0; break;
    case kKeyEnd: e.cursor = e.text.size(); break;
    case kKeyIns:
      e.insert = !e.insert;
      if (e.insert)
        cursor_show_tall();
      else
        cursor_show();
      return true;
    // Ignored without the tone, so that letting go of a button or moving the mouse does not sound
    // like a refused key.
    case kMouseLeftRelease:
    case kMouseRightRelease:
    case kMouseLeftHeld:
    case kMouseRightHeld:
    case kMouseMoveLeft:
    case kMouseMoveRight:
    case kMouseMoveUp:
    case kMouseMoveDown: return true;
    default:
      if (key >= 32 && key <= 126)
        type(e, static_cast<char32_t>(key));
      else
        tone_refused();
      return true;
  }
  redraw(e);
  return true;
}

}  // namespace

std::optional<std::string> input_host_name(const char* title, std::string_view prompt,
                                           std::string_view initial) {
  NameEditor e;
  for (std::size_t at = 0; at < initial.size();) {
    const char32_t c = next_utf8(initial, at);
    if (c != kNotUtf8 && c != '/' && printable_character(c)) e.text += c;
  }
  while (utf8_size(e.text) > kHostNameBytes) e.text.pop_back();
  e.cursor = e.text.size();

  PopupBox box;
  InputField field;
  field.width = kWidth;
  // Fills in the row and column of the field, which are read just below.
  layout_prompt_box(box, &field, title, prompt, kInputFooter, kPromptTop, 0);
  e.box = &box;
  e.row = field.row;
  e.column = field.column;
  const TextInput text_input;
  select_role(kRoleHighlightedWindow);
  box_set_position(box, e.row, e.column);
  cursor_show_at_position();
  redraw(e);
  bool accepted = false;
  while (handle(e, get_event(), accepted)) {
  }
  cursor_hide();
  select_role(kRoleNormal);
  box_close(box);
  if (!accepted) return std::nullopt;
  // Enter on an empty field gives an empty string, which differs from the nullopt of Esc.
  std::string name;
  for (char32_t c : e.text) name += utf8_of(c);
  return name;
}

}  // namespace ui
