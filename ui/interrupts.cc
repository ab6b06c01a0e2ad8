#include "ui/interrupts.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace ui {
namespace {

InterruptState g_interrupts;

// Indexed by the low four bits of the device error code.
constexpr const char* kDeviceErrors[16] = {
    "Write protected disk",      "Invalid Drive given", "Drive not ready",
    "Unknown command",           "CRC error",           "Bad request struct length",
    "Seek error",                "Unknown media type",  "Sector not found",
    "Printer out of paper",      "Write fault",         "Read error",
    "General failure",           "Unknown error",       "Unknown error",
    "Unknown error",
};

// SIGINT counts like Ctrl-Break, but only while the handlers are in.
void take_signals() {
  // Fetching and zeroing in one step loses no signal that lands in between; counts taken while
  // uninstalled are discarded.
  int signals = term::interrupt_signals().exchange(0);
  if (g_interrupts.installed && signals > 0)
    g_interrupts.breaks = static_cast<std::uint16_t>(g_interrupts.breaks + signals);
}

void write_error_line(const PopupBox& box, const dos::CriticalError& error) {
  const char* text = kDeviceErrors[error.code & 0x0F];
  if (!(error.device_word & 0x8000)) {
    std::string head = "Error accessing drive ";
    head.push_back(static_cast<char>('A' + (error.device_word & 0xFF) % 26));
    box_put_string(box, head, 1, 1);
    box_put_string(box, ": - ", 1, 24);
    box_put_string(box, text, 1, 28);
  } else if (!error.device_name.empty()) {
    std::string_view name = error.device_name;
    name = name.substr(0, std::min<std::size_t>(name.find(' '), 8));
    box_put_string(box, name, 1, 1);
    put_string(" device error - ");
    // The name starts at column 1 and the phrase is 16 characters long, so a name of 3 puts the
    // text at 20.
    box_put_string(box, text, 1, static_cast<int>(name.size()) + 17);
  } else {
    box_put_string(box, "Invalid memory FAT image - BIG TROUBLE!", 1, 1);
  }
}

// The next typed character straight from the keyboard buffer, as the BIOS
// gives it: no push-back slot, no translation, no help key (0 for an
// extended key).  When the terminal has gone there is no one to answer,
// and the answer is Abort.
int read_plain_char() {
  for (;;) {
    KeyPair pair;
    if (keyboard_take_pair(pair)) return pair.character;
    if (keyboard_ended()) return 'A';
    screen_flush();
    pump_input(-1);
  }
}

}  // namespace

InterruptState& interrupt_state() { return g_interrupts; }

void interrupts_reset() {
  // Removal needs saved_hook, which the next line wipes.
  if (g_interrupts.installed) remove_handlers();
  g_interrupts = InterruptState{};
  term::interrupt_signals().store(0);
}

void install_handlers() {
  // A second install would save our own handler as the previous hook, and removal could not bring
  // the original back.
  if (g_interrupts.installed) return;
  g_interrupts.saved_hook = dos::critical_error_hook();
  dos::set_critical_error_hook(critical_error_handler);
  term::interrupt_signals().store(0);  // breaks from before do not count
  g_interrupts.installed = true;
}

void remove_handlers() {
  if (!g_interrupts.installed) return;
  // Must come before installed is cleared, or signals still pending would be dropped.
  take_signals();
  dos::set_critical_error_hook(g_interrupts.saved_hook);
  g_interrupts.saved_hook = nullptr;
  g_interrupts.installed = false;
}

void set_abort_hook(void (*hook)()) { g_interrupts.abort_hook = hook; }

dos::CriticalAnswer critical_error_handler(const dos::CriticalError& error) {
  int previous_role = select_role(kRoleWindow);
  PopupBox box;
  box.top = 10;
  box.left = 10;
  box.height = 8;
  box.width = 54;
  box.flags = kBoxSave;
  box.title = "Critical Error Handler";
  box_open(box);
  write_error_line(box, error);
  box_put_string(box, "Correct the problem and enter R to Retry or", 3, 5);
  box_put_string(box, "enter A to Abort Folimare and return to DOS.", 4, 5);
  box_put_string(box, "Retry or Abort? ", 6, 19);
  // The prompt's 16 characters from column 19 end just before 35, where this highlighted blank
  // marks the answer cell.
  select_role(kRoleHighlightedWindow);
  put_char(' ');
  select_role(kRoleWindow);
  box_set_position(box, 6, 35);
  cursor_show_at_position();

  int answer;
  do {
    answer = read_plain_char();
  } while (answer != 'R' && answer != 'r' && answer != 'A' && answer != 'a');

  cursor_hide();
  select_role(previous_role);
  box_close(box);
  if (answer == 'R' || answer == 'r') return dos::CriticalAnswer::kRetry;
  if (g_interrupts.abort_hook) g_interrupts.abort_hook();
  // Reached without a hook, or should the hook return, so Abort never goes back to the failed
  // call.
  std::exit(1);
}

void break_handler() { ++g_interrupts.breaks; }

std::uint16_t break_count() {
  take_signals();
  return g_interrupts.breaks;
}

void clear_breaks() {
  take_signals();
  g_interrupts.breaks = 0;
  g_interrupts.stop_confirmed = false;
}

namespace {

// Ctrl-C, Ctrl-U and Esc typed ahead ask for a stop like Ctrl-Break.
bool break_key_waiting() {
  int waiting = 0;
  return peek_key(waiting) && (waiting == 3 || waiting == 21 || waiting == kKeyEsc);
}

// The same, with keys already read looked at every time and the terminal
// only every kKeyLookInterval milliseconds: a long operation asks between
// every two files (or blocks) at no cost.
bool typed_break_waiting() {
  KeyboardState& k = keyboard();
  const std::int64_t now = platform::clock_milliseconds();
  const std::int64_t last = g_interrupts.last_key_look_ms;
  if (k.pair_count == 0 && k.push_back == 0 && last >= 0 && now >= last &&
      now - last < kKeyLookInterval)
    return false;
  g_interrupts.last_key_look_ms = now;
  return break_key_waiting();
}

}  // namespace

int check_interrupt() {
  if (g_interrupts.stop_confirmed) {
    g_interrupts.stop_confirmed = false;
    return 1;
  }
  if (typed_break_waiting()) {
    get_key();
    break_handler();
  }
  if (break_count() == 0) return 0;
  clear_breaks();
  flush_keys();
  KeyCode answer = ask_key("Interrupt? (Y/n): ", 'Y');
  return (answer == 'N' || answer == 'n') ? 0 : 1;
}

bool break_waiting() { return break_count() != 0 || typed_break_waiting(); }

bool stop_within_file() {
  if (!break_waiting() || check_interrupt() == 0) return false;
  g_interrupts.stop_confirmed = true;
  return true;
}

}  // namespace ui
