#include "ui/keyboard.h"

#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "platform/tty_input.h"
#include "ui/mouse.h"
#include "ui/screen.h"

namespace ui {
namespace {

// Scan codes 16..116 to key codes; 0 drops the key.
constexpr std::array<std::uint8_t, 117> kScanCodeKeys = [] {
  std::array<std::uint8_t, 117> t{};
  auto run = [&t](int first, std::initializer_list<int> codes) {
    for (int code : codes) t[static_cast<std::size_t>(first++)] = static_cast<std::uint8_t>(code);
  };
  run(16, {176, 182, 164, 177, 179, 184, 180, 168, 174, 175});  // Alt-Q..Alt-P
  run(30, {160, 178, 163, 165, 166, 167, 169, 170, 171});       // Alt-A..Alt-L
  run(44, {185, 183, 162, 181, 161, 173, 172});                 // Alt-Z..Alt-M
  for (int i = 0; i < 10; ++i) {
    t[static_cast<std::size_t>(59 + i)] = static_cast<std::uint8_t>(140 + i);  // F1..F10
    t[static_cast<std::size_t>(84 + i)] = static_cast<std::uint8_t>(200 + i);  // Shift-F
    t[static_cast<std::size_t>(94 + i)] = static_cast<std::uint8_t>(210 + i);  // Ctrl-F
    t[static_cast<std::size_t>(104 + i)] = static_cast<std::uint8_t>(190 + i); // Alt-F
  }
  run(71, {134, 130, 132});  // Home Up PgUp
  run(75, {128});
  run(77, {129});
  run(79, {135, 131, 133, 136, 137});  // End Down PgDn Ins Del
  run(115, {150, 151});                // Ctrl-Left Ctrl-Right
  return t;
}();

// Control characters 1..26 (Ctrl-A..Ctrl-Z) to key codes.
constexpr std::array<std::uint8_t, 27> kControlKeys = {
    0,   128, 0,   133, 129, 130, 129, 137, 8, 0, 0, 0, 0, 13,
    0,   0,   0,   0,   132, 128, 141, 0,   136, 152, 131, 0, 153};

void default_hangup() {
  term::terminal_restore();
  std::exit(1);
}

void configure(KeyboardState& k) {
  if (k.configured) return;
  k.configured = true;
  k.escape_delay_ms = term::escape_delay_ms();
  if (term::terminal_active()) {
    k.key_strings = key_strings_from_terminfo(term::terminfo_key_strings());
    k.eighth_bit_meta = term::terminal_info().eighth_bit_meta;
  }
}

// Decodes the waiting bytes into pairs and mouse reports while the pair
// buffer has room; a sequence still incomplete stays.
void decode_bytes(KeyboardState& k, bool timed_out) {
  std::size_t used = 0;
  while (used < k.byte_count && k.pair_count < kKeyBufferSize) {
    Decoded d = decode_input(std::span(k.bytes.data() + used, k.byte_count - used), timed_out,
                             k.key_strings, k.eighth_bit_meta);
    if (d.answer == DecodeAnswer::kNeedMore) break;
    used += d.length;
    if (d.answer == DecodeAnswer::kKey) {
      keyboard_put_pair(d.key);
    } else if (d.answer == DecodeAnswer::kText) {
      keyboard_put_text(d.text);
    } else if (d.answer == DecodeAnswer::kMouse) {
      mouse_driver_report(d.mouse);
    }
  }
  if (used == 0) return;
  k.byte_count -= used;
  std::memmove(k.bytes.data(), k.bytes.data() + used, k.byte_count);
}

void end_of_input(KeyboardState& k) {
  if (k.ended) return;
  k.ended = true;
  HangupHook hook = k.hangup != nullptr ? k.hangup : default_hangup;
  hook();
}

// The next pair, waiting for one as long as it takes.
KeyPair next_pair() {
  KeyboardState& k = keyboard();
  for (;;) {
    KeyPair pair;
    if (keyboard_take_pair(pair)) return pair;
    if (k.ended) return {27, kScanEsc};
    if (pump_input(0) == PumpResult::kKeys) continue;
    // Whatever was drawn must be on the terminal before we wait, and again
    // after a resize woke us, so it is repainted.
    screen_flush();
    pump_input(-1);
  }
}

// Whether the wait now may end for a change of the row count.
bool rows_change_ends_wait(const KeyboardState& k) { return k.rows_change_allowed && !k.in_help; }

// A pair that get_key would drop without a trace.
bool dropped_pair(KeyPair pair) {
  if (pair == kRowsChangePair) return !rows_change_ends_wait(keyboard());
  if (pair == kTextPair) return !keyboard().text_wanted;
  return pair.character == 0 && scan_code_key(pair.scan) == 0;
}

}  // namespace

KeyboardState& keyboard() {
  static KeyboardState the_keyboard_state;
  return the_keyboard_state;
}

void keyboard_reset() { keyboard() = KeyboardState{}; }

KeyCode scan_code_key(int scan_code) {
  if (scan_code < 16 || scan_code >= static_cast<int>(kScanCodeKeys.size())) return 0;
  return kScanCodeKeys[static_cast<std::size_t>(scan_code)];
}

KeyCode control_char_key(int character) {
  if (character < 1 || character > 26) return 0;
  return kControlKeys[static_cast<std::size_t>(character)];
}

bool keyboard_put_pair(KeyPair pair) {
  KeyboardState& k = keyboard();
  if (k.pair_count == kKeyBufferSize) return false;
  k.pairs[(k.first_pair + k.pair_count) % kKeyBufferSize] = pair;
  ++k.pair_count;
  return true;
}

bool keyboard_put_text(char32_t text) {
  KeyboardState& k = keyboard();
  if (k.pair_count == kKeyBufferSize) return false;
  k.texts[(k.first_pair + k.pair_count) % kKeyBufferSize] = text;
  return keyboard_put_pair(kTextPair);
}

TextInput::TextInput() : saved_(keyboard().text_wanted) { keyboard().text_wanted = true; }
TextInput::~TextInput() { keyboard().text_wanted = saved_; }

char32_t typed_text() { return keyboard().taken_text; }

bool keyboard_take_pair(KeyPair& pair) {
  KeyboardState& k = keyboard();
  if (k.pair_count == 0) return false;
  pair = k.pairs[k.first_pair];
  k.taken_text = k.texts[k.first_pair];
  k.first_pair = (k.first_pair + 1) % kKeyBufferSize;
  --k.pair_count;
  return true;
}

bool keyboard_ended() { return keyboard().ended; }

PumpResult pump_input(int timeout_ms) {
  KeyboardState& k = keyboard();
  configure(k);
  decode_bytes(k, false);
  if (k.pair_count > 0) return PumpResult::kKeys;
  if (k.ended) return PumpResult::kEnded;

  int wait = timeout_ms;
  bool escape_wait = false;
  if (k.byte_count > 0) {
    // The start of a sequence: if nothing follows within ESCDELAY it is
    // taken as it stands (a lone Esc is Esc).
    std::int64_t waited = platform::clock_milliseconds() - k.last_byte_ms;
    std::int64_t left = k.escape_delay_ms - waited;
    if (left <= 0) {
      decode_bytes(k, true);
      return k.pair_count > 0 ? PumpResult::kKeys : PumpResult::kNothing;
    }
    if (wait < 0 || wait >= left) {
      wait = static_cast<int>(left);
      escape_wait = true;
    }
  }
  term::ReadResult got = term::read_input(k.bytes.data() + k.byte_count,
                                          k.bytes.size() - k.byte_count, wait);
  switch (got.status) {
    case term::ReadStatus::kBytes:
      k.byte_count += got.count;
      k.last_byte_ms = platform::clock_milliseconds();
      decode_bytes(k, false);
      break;
    case term::ReadStatus::kTimeout:
      if (escape_wait) decode_bytes(k, true);
      break;
    case term::ReadStatus::kInterrupted:
      return PumpResult::kInterrupted;
    case term::ReadStatus::kEnd:
      end_of_input(k);
      return PumpResult::kEnded;
  }
  return k.pair_count > 0 ? PumpResult::kKeys : PumpResult::kNothing;
}

KeyCode get_key() {
  KeyboardState& k = keyboard();
  if (k.push_back != 0) {
    KeyCode code = k.push_back;
    k.push_back = 0;
    return code;
  }
  for (;;) {
    KeyPair pair = next_pair();
    if (pair == kRowsChangePair) {
      if (!rows_change_ends_wait(k)) continue;
      k.rows_change_taken = true;
      return kKeyNone;
    }
    if (pair == kTextPair) {
      if (!k.text_wanted) continue;
      return kKeyText;
    }
    if (pair.character >= 27) return pair.character;
    if (pair.character != 0) return control_char_key(pair.character);
    KeyCode code = scan_code_key(pair.scan);
    if (code == 0) continue;
    if (code == kKeyF1) {
      // Help opens wherever a key is read, but not inside itself.
      if (k.help != nullptr && !k.in_help) {
        // Help may end by abandoning the command (a damaged help file);
        // F1 must work again afterwards.
        struct InHelp {
          KeyboardState& k;
          explicit InHelp(KeyboardState& state) : k(state) { k.in_help = true; }
          ~InHelp() { k.in_help = false; }
        } in_help(k);
        k.help();
      }
      continue;
    }
    return code;
  }
}

bool keyboard_post_rows_change() {
  KeyboardState& k = keyboard();
  if (!rows_change_ends_wait(k)) return false;
  for (std::size_t i = 0; i < k.pair_count; ++i)
    if (k.pairs[(k.first_pair + i) % kKeyBufferSize] == kRowsChangePair) return true;
  return keyboard_put_pair(kRowsChangePair);
}

bool get_event_or_rows_change(KeyCode& code) {
  KeyboardState& k = keyboard();
  // Put back however the wait ends (help may abandon a command).
  struct Waiting {
    KeyboardState& k;
    explicit Waiting(KeyboardState& state) : k(state) {
      k.rows_change_allowed = true;
      k.rows_change_taken = false;
    }
    ~Waiting() { k.rows_change_allowed = false; }
  } waiting(k);
  const KeyCode got = get_event();
  if (k.rows_change_taken) {
    k.rows_change_taken = false;
    return false;
  }
  code = got;
  return true;
}

void push_back_key(KeyCode code) { keyboard().push_back = code; }

int peek_key(int& out) {
  KeyboardState& k = keyboard();
  if (k.push_back != 0) {
    out = k.push_back;
    return 1;
  }
  pump_input(0);
  // Keys get_key would drop are dropped here already, so they do not count
  // as waiting.
  while (k.pair_count > 0 && dropped_pair(k.pairs[k.first_pair])) {
    k.first_pair = (k.first_pair + 1) % kKeyBufferSize;
    --k.pair_count;
    if (k.pair_count == 0) pump_input(0);
  }
  if (k.pair_count == 0) return 0;
  out = k.pairs[k.first_pair].character;
  return 1;
}

void flush_keys() {
  KeyboardState& k = keyboard();
  configure(k);
  auto discard = [&k] {
    for (;;) {
      decode_bytes(k, false);
      bool full = k.pair_count == kKeyBufferSize;
      k.pair_count = 0;
      k.first_pair = 0;
      if (!full) return;
    }
  };
  // Take in what the terminal has already sent (a bounded number of reads,
  // so a running paste cannot keep us here); mouse reports still reach the
  // driver, only keystrokes are thrown away.
  for (int round = 0; round < 64 && !k.ended; ++round) {
    discard();
    term::ReadResult got = term::read_input(k.bytes.data() + k.byte_count,
                                            k.bytes.size() - k.byte_count, 0);
    if (got.status != term::ReadStatus::kBytes) break;
    k.byte_count += got.count;
    k.last_byte_ms = platform::clock_milliseconds();
  }
  discard();
}

void set_help_hook(HelpHook hook) { keyboard().help = hook; }
void set_hangup_hook(HangupHook hook) { keyboard().hangup = hook; }

}  // namespace ui
