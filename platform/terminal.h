// The controlling terminal, as the screen back end and the key reader use
// it: raw mode, the alternate screen, output bytes, its size and the
// signals that concern it.  Input bytes are read through tty_input.h.
//
// `terminal_open` takes the terminal over (raw mode, then one table of
// modes: the alternate screen, the cursor hidden, keypad transmit mode,
// Esc-prefixed Alt keys, mouse reporting when asked, the line-drawing set)
// and arranges that it is put back exactly as found at a normal exit, a
// fatal error and a fatal signal (every signal of ending_signals.h:
// unfinished files removed, the terminal restored, then death by the
// signal).  Every give-back sends the resets of the same table; the screen
// in front is cleared just before the alternate screen is left, so a
// terminal without one is left cleared, as DOS leaves the display.
//
// SIGTSTP from outside (Ctrl-Z itself is a key: the terminal's signal
// characters are off) gives the terminal back as at exit and stops the
// process; when it continues the terminal is taken again and
// resize_pending is raised, so the next flush repaints everything.
//
// The terminal's description comes from terminfo.  A TERM that has no
// entry is driven as an xterm with 16 colours; TERM unset, "dumb", or an
// entry without cursor addressing cannot run the program at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace term {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

struct TerminalInfo {
  bool utf8 = false;        // the locale's character set is UTF-8
  // The locale's character set is ASCII (the C locale): a byte above 127
  // from the keyboard is no character, but a key with Alt (Meta) held.
  bool eighth_bit_meta = false;
  int colours = 0;          // terminfo colours; 0 when none, 16 for an unknown TERM
  bool no_color = false;    // NO_COLOR is set
  const char* acsc = "";    // terminfo acsc pairs, "" when none
  const char* enter_acs = "";  // terminfo smacs / rmacs, "" when none
  const char* exit_acs = "";
  bool cursor_styles = true;  // takes DECSCUSR (the Linux console does not)
  // What the output may use beyond cursor addressing and colours, each
  // only where the entry has it (and, inside GNU screen, screen's own
  // entry too).
  bool erase_keeps_background = false;  // bce: erased cells take the colours
  bool erase_characters = false;        // ech (CSI n X)
  bool erase_line = false;              // el (CSI K)
  bool cursor_forward = false;          // cuf (CSI n C)
  bool repeat_character = false;        // rep (CSI n b)
  // smcup: the program draws on a screen of its own, and the user's
  // screen comes back at exit; without one the screen is cleared at exit.
  bool alternate_screen = false;
};

enum class OpenResult : std::uint8_t {
  kOpened,
  kNoTerminal,      // standard input or output is not a terminal
  kNotAddressable,  // TERM unset, "dumb", or without cursor addressing
};

// Takes the terminal over; nothing is written to it unless kOpened.  The
// alternate character set is enabled (terminfo enacs) each time the
// terminal is taken.
OpenResult terminal_open();
// Puts the terminal back as found; safe to call more than once and from
// the fatal-signal path.
void terminal_restore();
// Takes the terminal again after terminal_restore (around child programs):
// raw mode, the alternate screen, then the modes a child may have left on
// (mouse reporting, bracketed paste, a scrolling region, ...) switched off
// on it, never on the user's own screen, then our own modes as at
// terminal_open, whatever the child left in the termios.  Keys typed while the child ran and not read
// by it stay to be read.  A resize is flagged, since the child may have
// seen one.
void terminal_resume();
bool terminal_active();

TerminalSize terminal_size();
const TerminalInfo& terminal_info();

// Writes every byte (retrying on EINTR and short writes).
void terminal_write(std::string_view bytes);

// Turns xterm SGR mouse reporting with motion tracking on or off; put back
// off by terminal_restore.
void terminal_set_mouse_reporting(bool on);

// Set by SIGWINCH; the screen back end clears it when it has redrawn.
std::atomic<bool>& resize_pending();
// Sleeps until a SIGWINCH has arrived (resize_pending is set); returns at
// once when it already is.
void terminal_wait_resize();
// Raised by SIGINT; the break handling takes the count.
std::atomic<int>& interrupt_signals();

}  // namespace term
