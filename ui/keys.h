// Key codes, the keyboard, the mouse, the tick counter and tones.
//
// Every loop that waits for the user reads one `KeyCode` through
// `get_event` (keyboard and mouse) or `get_key` (keyboard only).  Terminal
// input is decoded into the BIOS (character, scan code) pairs of the
// keyboard buffer (ui/input_decoder.h) and then through the scan-code and
// control-character tables into key codes.  Mouse reports feed an emulated
// mouse driver whose buttons and mickey counters `get_event` polls.
#pragma once

#include <cstdint>

namespace ui {

using KeyCode = int;  // 0..255

enum : KeyCode {
  kKeyNone = 0,
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyLeft = 128,
  kKeyRight = 129,
  kKeyUp = 130,
  kKeyDown = 131,
  kKeyPgUp = 132,
  kKeyPgDn = 133,
  kKeyHome = 134,
  kKeyEnd = 135,
  kKeyIns = 136,
  kKeyDel = 137,
  kKeyRoot = 138,  // the Root button of the mouse bar
  kKeyF1 = 140,    // F1..F10 = 140..149
  kKeyF2 = 141,
  kKeyF3 = 142,
  kKeyF4 = 143,
  kKeyF5 = 144,
  kKeyF6 = 145,
  kKeyCtrlLeft = 150,
  kKeyCtrlRight = 151,
  kKeyCtrlW = 152,
  kKeyCtrlZ = 153,
  kKeyAltA = 160,  // Alt-A..Alt-Z = 160..185
  kKeyAltQ = 176,
  kKeyAltT = 179,
  kKeyAltF1 = 190,    // ..199
  kKeyShiftF1 = 200,  // ..209
  kKeyCtrlF1 = 210,   // ..219
  kMouseLeftPress = 230,
  kMouseRightPress = 231,
  kMouseLeftDouble = 232,
  kMouseRightDouble = 233,
  kMouseLeftRelease = 234,
  kMouseRightRelease = 235,
  kMouseLeftHeld = 236,
  kMouseRightHeld = 237,
  kMouseBothPress = 238,
  kMouseBothHeld = 239,
  kMouseMoveLeft = 240,
  kMouseMoveRight = 241,
  kMouseMoveUp = 242,
  kMouseMoveDown = 243,
  // A printable character beyond ASCII (ui::typed_text tells which), given
  // only to a reader that takes text (TextInput); dropped for every other.
  kKeyText = 250,
};

// The two translation tables.
KeyCode scan_code_key(int scan_code);     // 0 when the scan code is dropped
KeyCode control_char_key(int character);  // for characters 1..26

KeyCode get_event();
// get_event for the main loop's wait, which also ends when the display's
// row count calls for another layout (screen_rows_for_display, ui/screen.h):
// then false, and `code` is not set.
bool get_event_or_rows_change(KeyCode& code);
KeyCode get_key();
// While one lives, get_key and get_event give kKeyText for a character
// beyond ASCII typed or pasted as UTF-8, and typed_text() tells it: for
// the field that takes a host name.
class TextInput {
 public:
  TextInput();
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

 private:
  bool saved_;
};
// The character of the last kKeyText.
char32_t typed_text();
void push_back_key(KeyCode code);
// 1 and the waiting character (0 for an extended key) without taking it.
int peek_key(int& out);
void flush_keys();

// The help viewer, opened by F1 inside get_key; null until it exists.
using HelpHook = void (*)();
void set_help_hook(HelpHook hook);

// Called once when the terminal's input ends (it went away).  The default
// puts the terminal back and ends the process with exit code 1; start-up
// may install the program's shutdown.  Should the hook return, get_key
// returns Esc from then on without waiting, so loops can unwind.
using HangupHook = void (*)();
void set_hangup_hook(HangupHook hook);

bool mouse_init();
void show_mouse_cell(bool on);
void set_mouse_cell(int row, int column);
void get_mouse_cell(int& row, int& column);

// The timer divisor and the length in ticks; rings the terminal bell when
// Sound Effects is on.
void play_tone(int divisor, int ticks);
void set_sound_effects(bool on);
// Common tones.
inline void tone_refused() { play_tone(11932, 5); }
inline void tone_message() { play_tone(5966, 6); }
inline void tone_question() { play_tone(15909, 3); }
inline void tone_fatal() { play_tone(3977, 10); }

// 18.2 ticks per second since the start, from the monotonic clock.
std::uint32_t tick_count();

// Whether the Use mouse (if available) setting is on; get_event then polls
// the mouse.
void set_use_mouse(bool on);

}  // namespace ui
