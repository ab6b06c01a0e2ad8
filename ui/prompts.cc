// Prompt boxes: their layout, the message box, the one-key question and the
// input prompt around the line editor (ui/line_editor.cc).
#include "ui/prompts.h"

#include <algorithm>

#include "platform/dos.h"

namespace ui {
namespace {

PromptState g_prompts;

// In code page 437, 18h and 19h are the up and down arrows, so the buttons take seven cells.
constexpr std::string_view kPathButtons = " T \x18 \x19 ";

}  // namespace

PromptState& prompt_state() { return g_prompts; }

void prompts_reset() { g_prompts = PromptState{}; }

void set_path_prompt(bool on) { g_prompts.path_prompt = on; }
void set_window_path_hook(WindowPathHook hook) { g_prompts.window_path_hook = hook; }
void set_tree_pick_hook(TreePickHook hook) { g_prompts.tree_pick_hook = hook; }

// Opens the box and leaves it open with kRoleWindow selected; the caller closes it and picks the
// next role. The field's row and column are filled in here, so they are valid only after this
// call. A 30-character text, a 60-wide field and a 17-character footer do not fit on one line: the
// field goes to row 3, and the box gets height 7, width 62 and left 9.
void layout_prompt_box(PopupBox& box, InputField* field, const char* title,
                       std::string_view text, std::string_view footer, int top, int left) {
  // Longer texts would run past the frame and off the row.
  text = text.substr(0, kMaxFieldWidth);
  footer = footer.substr(0, kMaxFieldWidth);
  int field_width = field ? std::min<int>(field->width, kMaxFieldWidth) : 0;
  int text_length = static_cast<int>(text.size());

  box.title = title;
  box.flags = kBoxSave;
  box.top = static_cast<std::uint8_t>(top);
  int height = 3;
  int content;
  if (text_length + field_width <= kMaxFieldWidth) {
    if (field) {
      field->row = 1;
      field->column = static_cast<std::uint8_t>(text_length + 1);
    }
    content = text_length + field_width;
  } else {
    height += 2;
    if (field) {
      field->row = 3;
      field->column = 1;
    }
    content = std::max(text_length, field_width);
  }
  if (!footer.empty()) {
    height += 2;
    content = std::max(content, static_cast<int>(footer.size()));
  }
  // One blank column on each side; the widest box is 78, which centred leaves columns 0 and 79 for
  // the frame.
  int width = content + 2;
  box.height = static_cast<std::uint8_t>(height);
  box.width = static_cast<std::uint8_t>(width);
  // A left of 0 means centred, so column 0 itself cannot be asked for.
  box.left = static_cast<std::uint8_t>(left != 0 ? left : (kScreenColumns - width) / 2);

  select_role(kRoleWindow);
  box_open(box);
  box_put_string(box, text, 1, 1);
  if (!footer.empty())
    box_put_string(box, footer, height - 1, (width - static_cast<int>(footer.size())) / 2);
}

void message_box(int flags, int abandon_code, std::initializer_list<std::string_view> parts) {
  std::string text;
  // The parts and the system's text share one limit of 76, the most that layout_prompt_box shows.
  for (std::string_view part : parts) append_limited(text, part, kMaxFieldWidth);
  if (flags & kMessageSystemError) {
    const int error = dos::dos_last_error();
    if (has_system_message(error)) append_limited(text, error_message(error), kMaxFieldWidth);
  }
  PopupBox box;
  layout_prompt_box(box, nullptr, nullptr, text, kMessageFooter, kPromptTop, 0);
  select_role(kRoleNormal);
  if (!(flags & kMessageQuiet)) tone_message();
  // Other keys and mouse events are read and discarded here, so none of them reaches the caller
  // later.
  for (;;) {
    KeyCode key = get_event();
    if (key == kKeyEsc || key == kMouseRightPress) break;
  }
  box_close(box);
  if (abandon_code != 0) throw AbandonCommand{abandon_code};
}

// Passes 0 to message_box so that it returns instead of throwing; the throw here then happens for
// every `code`, even 0, as [[noreturn]] requires.
void abandon_command(int flags, std::initializer_list<std::string_view> parts, int code) {
  message_box(flags, 0, parts);
  throw AbandonCommand{code};
}

KeyCode ask_key(std::string_view question, KeyCode mouse_answer) {
  return ask_key_at(question, mouse_answer, kPromptTop, 0);
}

KeyCode ask_key_at(std::string_view question, KeyCode mouse_answer, int top, int left) {
  PopupBox box;
  InputField field;
  field.width = 1;
  layout_prompt_box(box, &field, nullptr, question, {}, top, left);
  select_role(kRoleHighlightedWindow);
  // The blank paints the one-cell field in the highlighted colour. Writing it moves the output
  // position on, so the position is set again before the cursor is shown there.
  box_set_position(box, field.row, field.column);
  put_char(' ');
  box_set_position(box, field.row, field.column);
  cursor_show_at_position();
  KeyCode answer;
  for (;;) {
    KeyCode key = get_event();
    if (key == kMouseLeftPress || key == kMouseLeftDouble) {
      answer = mouse_answer;
    } else if (key == kMouseRightPress || key == kMouseRightDouble) {
      answer = kKeyEsc;
    } else if (key == kMouseLeftRelease || key == kMouseLeftHeld ||
               (key >= kMouseMoveLeft && key <= kMouseMoveDown)) {
      continue;
    } else {
      answer = key;
    }
    break;
  }
  cursor_hide();
  select_role(kRoleNormal);
  box_close(box);
  return answer;
}

std::optional<std::string> edit_field(PopupBox& box, const InputField& field,
                                      EditOptions* options) {
  box_set_position(box, field.row, field.column);
  return edit_line(field.width, field.text, field.cursor, options);
}

std::optional<std::string> input_line(const char* title, std::string_view prompt,
                                      const char* default_text, int cursor, int width,
                                      EditOptions* options) {
  // Limits the width before it is narrowed to a byte: 300 becomes 76 rather than wrapping to 44.
  // The cursor is then held within the limited width.
  width = std::clamp(width, 0, kMaxFieldWidth);
  std::string_view initial = default_text ? default_text : "";
  g_prompts.edit_buffer.assign(initial.substr(0, kMaxFieldWidth));

  PopupBox box;
  InputField field;
  field.width = static_cast<std::uint8_t>(width);
  field.cursor = static_cast<std::uint8_t>(std::clamp(cursor, 0, width));
  field.text = g_prompts.edit_buffer.c_str();
  layout_prompt_box(box, &field, title, prompt, kInputFooter, kPromptTop, 0);
  if (g_prompts.path_prompt) {
    // The buttons go on the top edge, just above the first inner row. With left 9 and width 62
    // they fill columns 63 to 69, short of the right frame at 71.
    g_prompts.button_row = box.top - 1;
    g_prompts.button_column = std::max(0, box.left + box.width - 8);
    put_string_at(kPathButtons, g_prompts.button_row, g_prompts.button_column);
  }
  select_role(kRoleHighlightedWindow);
  // The editor refills the buffer, so it starts from a copy of the default.
  std::string start = g_prompts.edit_buffer;
  field.text = start.c_str();
  std::optional<std::string> result = edit_field(box, field, options);
  select_role(kRoleNormal);
  box_close(box);
  // Reached after Enter and Esc alike, so the setting serves one prompt only; -1 marks that no
  // buttons are on the screen.
  g_prompts.path_prompt = false;
  g_prompts.button_row = g_prompts.button_column = -1;
  return result;
}

}  // namespace ui
