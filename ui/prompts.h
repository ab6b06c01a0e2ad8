// Message boxes, one-key questions and the one-line input prompt with its
// line editor.
//
// A message box given a non-zero abandon code ends the running command:
// after closing its box it throws `AbandonCommand`, which only the
// recovery point of the start-up sequence catches.  The recovery point
// closes whatever boxes and saved screens are still open (screen_unwind_to)
// so every box is closed and nothing leaks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {

struct AbandonCommand {
  int code = 0;
};

struct InputField {
  std::uint8_t row = 0;     // relative to the box's top
  std::uint8_t column = 0;  // relative to the box's left
  std::uint8_t width = 0;   // at most 76
  std::uint8_t cursor = 0;  // initial cursor offset, 0..width
  const char* text = nullptr;
};

struct EditOptions {
  std::uint16_t exit_keys = 0;  // bit 2 PgUp, 3 PgDn, 4 F5, 5 F6
  std::uint16_t exit_code = 0;  // set by the editor: 1 Enter, 2 Esc, or the exit key's bit
  std::uint16_t flags = 0;      // bit 0: no history
};
enum : std::uint16_t {
  kExitPgUp = 4,
  kExitPgDn = 8,
  kExitF5 = 16,
  kExitF6 = 32,
  kEditNoHistory = 1,
};

// Flags of message_box.
enum : int {
  kMessageSystemError = 1,  // append the text of the last error number
  kMessageQuiet = 2,        // no tone
};

// The system's message for an error number: the table's for 0 to 37 (""
// for numbers without text), the DOS layer's own for its numbers
// (dos::kErrNotEmpty), "Unknown error" for any other number, which
// message_box does not append.
const char* error_message(int error_number);
// Whether message_box appends a message for the number.
bool has_system_message(int error_number);

void layout_prompt_box(PopupBox& box, InputField* field, const char* title,
                       std::string_view text, std::string_view footer, int top, int left);
void message_box(int flags, int abandon_code, std::initializer_list<std::string_view> parts);
// The message box, then the running command ends: control goes back to the
// recovery point of the start-up sequence (AbandonCommand carrying `code`).
[[noreturn]] void abandon_command(int flags, std::initializer_list<std::string_view> parts,
                                  int code = 1);
KeyCode ask_key(std::string_view question, KeyCode mouse_answer);
KeyCode ask_key_at(std::string_view question, KeyCode mouse_answer, int top, int left);
// The edited text, or nothing after Esc.
std::optional<std::string> input_line(const char* title, std::string_view prompt,
                                      const char* default_text, int cursor, int width,
                                      EditOptions* options);
std::optional<std::string> edit_field(PopupBox& box, const InputField& field, EditOptions* options);
std::optional<std::string> edit_line(int width, const char* text, int cursor, EditOptions* options);

// Set before an input prompt for a directory or target path; cleared by it.
void set_path_prompt(bool on);

// Hooks wired by later subsystems: the window-path cycling of PgUp/PgDn
// (direction -1 previous, +1 next) and the tree picker of Alt-T.  Each
// returns the path to put in the field, or nothing.
using WindowPathHook = std::optional<std::string> (*)(int direction);
using TreePickHook = std::optional<std::string> (*)();
void set_window_path_hook(WindowPathHook hook);
void set_tree_pick_hook(TreePickHook hook);

// String helpers of the prompts.
void append_limited(std::string& text, std::string_view addition, std::size_t limit);
void copy_padded(char* destination, std::string_view source, std::size_t width, char pad);
// A path named in a message that ends with the system's text for the last
// error: when the whole message would pass the width of a message, the
// path keeps only its end, behind "...", so that the reason still shows.
// `around` counts the message's other characters.
std::string path_for_error_message(std::string_view path, std::size_t around);

// Longest field, and the number of earlier answers kept.
constexpr int kMaxFieldWidth = 76;
constexpr int kHistorySize = 11;

// The footers of the message boxes and of the input prompts, and the row
// the boxes stand on.
constexpr std::string_view kMessageFooter = "Press ESC to continue";
constexpr std::string_view kInputFooter = "Press ESC to quit";
constexpr int kPromptTop = 11;

// The state of the prompts, kept for the whole run.
struct PromptState {
  std::string edit_buffer;           // the field padded to its width
  std::vector<std::string> history;  // earlier answers, oldest first
  int browse = 0;                    // history entry shown by Up/Down
  bool path_prompt = false;
  // First cell of the " T ^ v " buttons of a path prompt's top edge.
  int button_row = -1;
  int button_column = -1;
  WindowPathHook window_path_hook = nullptr;
  TreePickHook tree_pick_hook = nullptr;
};
PromptState& prompt_state();
// Empties the history and the edit buffer and drops the hooks, for tests.
void prompts_reset();

}  // namespace ui
