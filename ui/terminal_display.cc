// The back end that the screen layer calls to flush, leave and re-enter,
// and the notice shown while the terminal is too small.
#include "ui/terminal_display.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "platform/terminal.h"
#include "platform/tty_input.h"
#include "ui/keyboard.h"

namespace ui {
namespace {

constexpr std::uint8_t kScanAltQ = 16;
constexpr std::uint8_t kCtrlC = 3;

void backend_leave() {
  term::terminal_restore();
  display_invalidate(display());
}

void backend_reenter() {
  term::terminal_resume();
  display_invalidate(display());
}

constexpr ScreenBackend kTerminalBackend{display_flush, backend_leave, backend_reenter};

void read_geometry() {
  term::TerminalSize size = term::terminal_size();
  ScreenState& s = screen();
  s.display_rows = size.rows;
  s.display_columns = size.columns;
}

[[noreturn]] void quit_from_notice() {
  if (void (*hook)() = display().size_notice_quit) hook();
  term::terminal_restore();
  std::exit(1);
}

// Reads what the user types while the notice shows, until a resize (or
// another signal) ends the wait.  Every keystroke is dropped; the ones that
// end the program do so.
void drop_keys_until_signal() {
  std::uint8_t bytes[kMaxSequenceLength];
  std::size_t held = 0;
  for (;;) {
    bool partial = held > 0;
    term::ReadResult got = term::read_input(bytes + held, sizeof bytes - held,
                                            partial ? term::escape_delay_ms() : -1);
    if (got.status == term::ReadStatus::kInterrupted) return;
    if (got.status == term::ReadStatus::kEnd) quit_from_notice();
    if (got.status == term::ReadStatus::kTimeout && !partial) {
      if (term::resize_pending().load()) return;
      continue;
    }
    held += got.count;
    bool timed_out = got.status == term::ReadStatus::kTimeout;
    std::size_t at = 0;
    while (at < held) {
      Decoded decoded = decode_input(std::span<const std::uint8_t>(bytes + at, held - at), timed_out, {},
                                     term::terminal_info().eighth_bit_meta);
      if (decoded.answer == DecodeAnswer::kNeedMore) break;
      if (decoded.answer == DecodeAnswer::kKey && ends_size_notice(decoded.key)) quit_from_notice();
      at += decoded.length;
    }
    for (std::size_t i = at; i < held; ++i) bytes[i - at] = bytes[i];
    held -= at;
  }
}

}  // namespace

std::string display_size_notice(int rows) {
  return "Folimare needs a terminal of at least 80 x " + std::to_string(rows) + "; please enlarge it.";
}

std::vector<std::string> wrap_words(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void set_size_notice_quit_hook(void (*hook)()) { display().size_notice_quit = hook; }

bool ends_size_notice(const KeyPair& key) {
  if (key.character == 0) return key.scan == kScanAltQ;
  return key.character == 27 || key.character == kCtrlC || key.character == 'q' || key.character == 'Q';
}

DisplayStart display_start() {
  switch (term::terminal_open()) {
    case term::OpenResult::kOpened: break;
    case term::OpenResult::kNoTerminal: return DisplayStart::kNoTerminal;
    case term::OpenResult::kNotAddressable: return DisplayStart::kNotAddressable;
  }
  const term::TerminalInfo& info = term::terminal_info();
  display_reset();
  DisplayState& d = display();
  d.utf8 = info.utf8;
  d.acsc = info.acsc;
  d.enter_acs = info.enter_acs;
  d.exit_acs = info.exit_acs;
  d.cursor_styles = info.cursor_styles;
  d.bright_colours = info.colours >= 16;
  d.erase_keeps_background = info.erase_keeps_background;
  d.erase_characters = info.erase_characters;
  d.erase_line = info.erase_line;
  d.cursor_forward = info.cursor_forward;
  d.repeat_character = info.repeat_character;
  screen().display_colour = !info.no_color && info.colours >= 8;
  read_geometry();
  screen_attach_backend(&kTerminalBackend);
  return DisplayStart::kStarted;
}

void display_flush() {
  if (!term::terminal_active()) return;
  DisplayState& d = display();
  ScreenState& s = screen();
  for (;;) {
    if (term::resize_pending().exchange(false)) {
      read_geometry();
      display_invalidate(d);
    }
    const int minimum = screen_minimum_display_rows(s);
    if (s.display_columns >= kScreenColumns && s.display_rows >= minimum) break;
    // The notice in words that fit the terminal's width.
    std::string notice = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
    const std::vector<std::string> lines = wrap_words(display_size_notice(minimum), std::max(s.display_columns, 1));
    for (std::size_t k = 0; k < lines.size(); ++k) notice += (k ? "\r\n" : "") + lines[k];
    term::terminal_write(notice);
    display_invalidate(d);
    drop_keys_until_signal();
  }
  // Where the main loop waits, a row count of 24 or 25 that no longer
  // fits the terminal ends its wait, and it lays the screen out again;
  // until then the screen shows as far as the terminal reaches.
  if (screen_rows_for_display(s) != s.screen_rows) keyboard_post_rows_change();
  d.display_rows = s.display_rows;
  term::terminal_write(display_render(d, s));
}

}  // namespace ui
