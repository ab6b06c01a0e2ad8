// The keyboard side of the key reader: the BIOS keyboard buffer of
// (character, scan code) pairs, fed from the terminal through the input
// decoder, and the bytes of a sequence not yet complete.
//
// Both buffers are bounded.  When the pair buffer is full no more bytes
// are read from the terminal, so a huge paste waits in the terminal
// rather than in memory and nothing typed is lost.  Mouse reports found
// among the bytes go straight to the mouse driver (ui/mouse.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/input_decoder.h"
#include "ui/keys.h"

namespace ui {

constexpr std::size_t kKeyBufferSize = 32;
constexpr std::size_t kInputBytesSize = 256;

struct KeyboardState {
  KeyCode push_back = 0;  // 0 = empty

  std::array<KeyPair, kKeyBufferSize> pairs{};
  std::size_t first_pair = 0;
  std::size_t pair_count = 0;
  // The character of each text pair (kTextPair), in the same slots.
  std::array<char32_t, kKeyBufferSize> texts{};
  char32_t taken_text = 0;   // of the text pair taken last
  bool text_wanted = false;  // a TextInput lives

  // Bytes received but not yet decoded: the start of a sequence.
  std::array<std::uint8_t, kInputBytesSize> bytes{};
  std::size_t byte_count = 0;
  std::int64_t last_byte_ms = 0;  // when bytes last arrived, for ESCDELAY

  bool configured = false;  // ESCDELAY, the terminfo key strings and the meta form read
  int escape_delay_ms = 25;
  std::vector<KeyString> key_strings;
  bool eighth_bit_meta = false;  // a byte above 127 is Alt (input_decoder.h)

  HelpHook help = nullptr;
  bool in_help = false;
  // While the main loop waits (get_event_or_rows_change), a change of the
  // display's row count ends the wait: the display puts the pair below in
  // the buffer, and get_key takes it as the end of the wait.
  bool rows_change_allowed = false;
  bool rows_change_taken = false;
  HangupHook hangup = nullptr;  // nullptr: restore the terminal and exit
  bool ended = false;           // input has ended

  // Tones sound only while the Sound Effects setting is on.
  bool sound_effects = true;
};

// The pair that stands for a change of the display's row count; no key
// has its scan code.
inline constexpr KeyPair kRowsChangePair{0, 0xFF};
// The pair that stands for a character beyond ASCII (texts holds it); no
// key has its scan code either.
inline constexpr KeyPair kTextPair{0, 0xFE};
// Puts a character beyond ASCII in the buffer; false when it is full.
bool keyboard_put_text(char32_t text);
// Puts that pair in the buffer, once, while a wait may end for it (the
// main loop's, not inside help); false otherwise.
bool keyboard_post_rows_change();

KeyboardState& keyboard();
// Empties both buffers and the push-back slot, forgets the hooks and the
// end of input; the configuration is read again on the next use.
void keyboard_reset();

enum class PumpResult : std::uint8_t { kKeys, kNothing, kInterrupted, kEnded };

// Decodes what has arrived and, when no pair is waiting, reads from the
// terminal for at most `timeout_ms` (negative: without limit), cut short
// when a pending Esc has waited out ESCDELAY.  kKeys when a pair waits.
PumpResult pump_input(int timeout_ms);

// Puts a pair into the keyboard buffer as if it had been typed; false when
// the buffer is full.
bool keyboard_put_pair(KeyPair pair);
// Takes the oldest waiting pair; false when none waits.
bool keyboard_take_pair(KeyPair& pair);

bool keyboard_ended();

}  // namespace ui
