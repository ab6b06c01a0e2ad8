// The controlling terminal: raw mode, the alternate screen, the signals,
// and putting everything back as found.
//
// What the terminal must get back is prepared as one string when it is
// taken, so the fatal-signal handler can send it with a single write and
// reset the saved termios, both async-signal-safe, before the process dies
// by the same signal.  Files left unfinished are removed first.  The
// stop handler uses the same string, and takes the terminal again after
// the stop with the prepared pieces of the start sequence.
#include "platform/terminal.h"

#include <errno.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ending_signals.h"
#include "platform/environment.h"
#include "platform/unfinished_files.h"

// The terminfo calls we use, declared here rather than through <term.h>,
// whose macros (lines, columns, ...) would collide with our names; its
// TERMINAL record (struct term, the name of our namespace) is only passed
// along, as an opaque pointer.
extern "C" {
int setupterm(const char* term, int fd, int* errret);
void* set_curterm(void* terminal);
int del_curterm(void* terminal);
int tigetflag(const char* capname);
int tigetnum(const char* capname);
char* tigetstr(const char* capname);
}

namespace term {
namespace {

constexpr const char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1003l\x1b[?1006l";
// What a child program (or whatever ran while we were stopped) may have
// left on and we do not use: every mouse reporting mode, focus events,
// bracketed paste, insert mode, origin mode, a scrolling region, another
// character set in G0; autowrap back on.  Sent only once the alternate
// screen is in front: origin mode and the scrolling region move the
// cursor home, which on the user's own screen would be the position the
// alternate screen saves and gives back.
constexpr const char kChildModesOff[] =
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1004l\x1b[?2004l\x1b[4l\x1b[?6l\x1b[?7h\x1b[r\x1b(B\x1b[0m";
// xterm's alternate screen, for a TERM whose entry cannot be read at all.
constexpr const char kXtermAlternateOn[] = "\x1b[?1049h";
constexpr const char kXtermAlternateOff[] = "\x1b[?1049l";
// Alt-letter as Esc and the letter (xterm's metaSendsEscape, off in a
// stock xterm, which then sends the letter with its eighth bit set).  The
// terminal's own setting is saved first and put back (XTSAVE, XTRESTORE),
// so a user who has it on keeps it on.
constexpr const char kMetaEscapeOn[] = "\x1b[?1036s\x1b[?1036h";
constexpr const char kMetaEscapeOff[] = "\x1b[?1036r";
// Given back on every terminal, whether or not it has an alternate
// screen: the screen in front is cleared, in the default colours, with
// the cursor at the top left.  Where the alternate screen is in front this
// is never seen; where there is none (the Linux console, GNU screen
// without altscreen) it is how the display is left, as on a DOS machine.
constexpr const char kClearScreen[] = "\x1b[H\x1b[2J";

// The colours of an xterm, which a TERM without a terminfo entry is
// taken to be.
constexpr int kUnknownTermColours = 16;

// The modes the program sets when it takes the terminal, in the order they
// are set; they are given back in the reverse order.
enum TerminalModeIndex : std::size_t {
  kModeScreen,        // the alternate screen
  kModeCursor,        // the cursor hidden (the renderer shows it where asked)
  kModeKeypad,        // keypad transmit mode, so the cursor keys send terminfo's strings
  kModeMetaEscape,    // Alt-letter as Esc and the letter
  kModeMouse,         // mouse reporting, while it is asked for
  kModeCharacterSet,  // the line-drawing set enabled (enacs), the pen
  kModeCount
};

struct TerminalMode {
  std::string set;     // sent when the terminal is taken
  std::string reset;   // sent when it is given back
  bool mouse = false;  // set only while mouse reporting is on
};

struct TerminalState {
  bool info_ready = false;
  bool addressable = false;
  TerminalInfo info;
  std::string acsc, enter_acs, exit_acs, keypad_on, keypad_off, enable_acs;
  std::string alternate_on, alternate_off;  // smcup, rmcup; empty where there is none
  std::array<TerminalMode, kModeCount> modes;

  bool handlers_installed = false;
  bool mouse = false;
  struct termios saved {};
  // Written as they are by the signal handler.
  char reset[512] = {};
  std::size_t reset_length = 0;
};

// Plain globals: the signal handlers read them.
TerminalState g_terminal;
volatile sig_atomic_t g_active = 0;
volatile sig_atomic_t g_stopped_active = 0;
std::atomic<bool> g_resize{false};
std::atomic<int> g_interrupts{0};

void write_all(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, length);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// A terminfo string without its padding ("$<5>"), which is for tputs and
// would otherwise reach the terminal as text.
std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close) {
        p = close;
        continue;
      }
    }
    text += *p;
  }
  return text;
}

bool flag(const char* name) { return tigetflag(name) > 0; }

// The shortcuts of the renderer that an entry has.
struct Shortcuts {
  bool erase_keeps_background = false;
  bool erase_characters = false;
  bool erase_line = false;
  bool cursor_forward = false;
  bool repeat_character = false;
};

Shortcuts shortcuts_of_entry() {
  Shortcuts s;
  s.erase_keeps_background = flag("bce");
  s.erase_characters = !capability("ech").empty();
  s.erase_line = !capability("el").empty();
  s.cursor_forward = !capability("cuf").empty();
  s.repeat_character = !capability("rep").empty();
  return s;
}

// Inside GNU screen the terminal that takes our bytes is screen, whatever
// TERM says (users often set xterm-256color there): it repeats no
// character (REP) and erases in the default colours unless its own bce is
// on.  The shortcuts allowed there are those of its own entry; without
// one, all but those two.  Outside screen every shortcut is allowed.
Shortcuts allowed_by_gnu_screen(const char* term_name) {
  Shortcuts all{true, true, true, true, true};
  const std::optional<std::string>& session = platform::environment().sty;
  if (!session || session->empty()) return all;
  if (term_name != nullptr && std::strncmp(term_name, "screen", 6) == 0) return all;
  int error = 0;
  if (setupterm("screen", STDOUT_FILENO, &error) != 0) {
    all.erase_keeps_background = false;
    all.repeat_character = false;
    return all;
  }
  const Shortcuts own = shortcuts_of_entry();
  del_curterm(set_curterm(nullptr));
  return own;
}

// The entry of TERM, or xterm's when TERM names none.  False when TERM
// is unset, empty or "dumb", or when its entry cannot address the cursor.
bool load_terminfo(const char* term_name, TerminalState& t) {
  if (term_name == nullptr || *term_name == '\0' || std::strcmp(term_name, "dumb") == 0) return false;
  // Read before TERM's entry is set up, which stays the current one.
  const Shortcuts screen = allowed_by_gnu_screen(term_name);
  int error = 0;
  bool known = setupterm(term_name, STDOUT_FILENO, &error) == 0;
  if (known) {
    if (capability("cup").empty()) return false;
    int colours = tigetnum("colors");
    t.info.colours = colours > 0 ? colours : 0;
  } else {
    // Most terminals today speak xterm's sequences.
    error = 0;
    known = setupterm("xterm", STDOUT_FILENO, &error) == 0;
    t.info.colours = kUnknownTermColours;
  }
  if (!known) {
    t.alternate_on = kXtermAlternateOn;
    t.alternate_off = kXtermAlternateOff;
    return true;
  }
  t.acsc = capability("acsc");
  t.enter_acs = capability("smacs");
  t.exit_acs = capability("rmacs");
  t.enable_acs = capability("enacs");
  t.keypad_on = capability("smkx");
  t.keypad_off = capability("rmkx");
  t.alternate_on = capability("smcup");
  t.alternate_off = capability("rmcup");
  const Shortcuts own = shortcuts_of_entry();
  t.info.erase_keeps_background = own.erase_keeps_background && screen.erase_keeps_background;
  t.info.erase_characters = own.erase_characters && screen.erase_characters;
  t.info.erase_line = own.erase_line && screen.erase_line;
  t.info.cursor_forward = own.cursor_forward && screen.cursor_forward;
  t.info.repeat_character = own.repeat_character && screen.repeat_character;
  return true;
}

void load_info() {
  TerminalState& t = g_terminal;
  if (t.info_ready) return;
  t.info_ready = true;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  t.info.utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  t.info.eighth_bit_meta = codeset && (std::strcmp(codeset, "ANSI_X3.4-1968") == 0 ||
                                       std::strcmp(codeset, "ASCII") == 0 || std::strcmp(codeset, "US-ASCII") == 0);
  const platform::Environment& environment = platform::environment();
  t.info.no_color = environment.no_color && !environment.no_color->empty();
  const char* term_name = environment.term ? environment.term->c_str() : nullptr;
  t.info.cursor_styles = !(term_name && std::strncmp(term_name, "linux", 5) == 0);
  t.addressable = load_terminfo(term_name, t);
  // The alternate set is usable only when it can be entered and left.
  if (t.enter_acs.empty() || t.exit_acs.empty()) t.acsc.clear();
  t.info.acsc = t.acsc.c_str();
  t.info.enter_acs = t.enter_acs.c_str();
  t.info.exit_acs = t.exit_acs.c_str();
  t.info.alternate_screen = !t.alternate_on.empty();
}

// The table of modes, from the terminal's description.
void prepare_modes() {
  TerminalState& t = g_terminal;
  auto& m = t.modes;
  m[kModeScreen] = {t.alternate_on, std::string("\x1b[0m") + kClearScreen + t.alternate_off, false};
  m[kModeCursor] = {"\x1b[?25l", std::string(t.info.cursor_styles ? "\x1b[0 q" : "") + "\x1b[?25h", false};
  m[kModeKeypad] = {t.keypad_on, t.keypad_off, false};
  m[kModeMetaEscape] = {kMetaEscapeOn, kMetaEscapeOff, false};
  m[kModeMouse] = {kMouseOn, kMouseOff, true};
  m[kModeCharacterSet] = {t.enable_acs, "\x1b[0m" + t.exit_acs, false};
}

// What gives the terminal back: every mode's reset, the last set first.
void prepare_reset() {
  TerminalState& t = g_terminal;
  std::string reset;
  for (std::size_t k = kModeCount; k-- > 0;) reset += t.modes[k].reset;
  std::size_t length = std::min(reset.size(), sizeof t.reset);
  std::memcpy(t.reset, reset.data(), length);
  t.reset_length = length;
}

// Raw mode and the program's modes; async-signal-safe, as the stop
// handler calls it when the process continues.  Keys typed ahead are
// dropped at the start; after a child or a stop they stay for us, as DOS
// leaves unread keys in the keyboard buffer, and what the child may have
// left on is switched off once the alternate screen is in front.
void enter(bool resuming) {
  TerminalState& t = g_terminal;
  struct termios raw = t.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, resuming ? TCSADRAIN : TCSAFLUSH, &raw);
  for (std::size_t k = 0; k < kModeCount; ++k) {
    const TerminalMode& mode = t.modes[k];
    if (!mode.mouse || t.mouse) write_all(mode.set.data(), mode.set.size());
    if (k == kModeScreen && resuming) write_all(kChildModesOff, sizeof kChildModesOff - 1);
  }
  g_active = 1;
}

// Gives the terminal back as at exit; async-signal-safe.
void leave() {
  write_all(g_terminal.reset, g_terminal.reset_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_terminal.saved);
  g_active = 0;
}

void install(int signal_number, void (*handler)(int), int flags);

void on_fatal_signal(int signal_number) {
  // A file is being made and marked: the signal ends us once it is.
  if (dos::defer_ending_signal(signal_number)) {
    install(signal_number, on_fatal_signal, SA_RESETHAND | SA_RESTART);
    return;
  }
  dos::remove_unfinished_files();
  if (g_active) {
    write_all(g_terminal.reset, g_terminal.reset_length);
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.saved);
    g_active = 0;
  }
  // SA_RESETHAND has put the default action back; the signal is blocked
  // until this handler returns, and then it ends the process.
  raise(signal_number);
}

void on_resize(int) { g_resize.store(true); }

void on_stop_request(int);

// SIGTSTP: the terminal goes back to the shell, then the process stops.
// SIGSTOP is used for the stop itself, as a stop signal with its default
// action is discarded in an orphaned process group (a program started by
// a terminal emulator or a test harness rather than a job-control shell).
// When the process continues, the shell may have changed the terminal's
// settings: they are saved afresh before raw mode is set again.
void on_stop_request(int) {
  int saved_errno = errno;
  bool was_active = g_active != 0;
  if (was_active) leave();
  g_stopped_active = was_active ? 1 : 0;
  kill(getpid(), SIGSTOP);
  if (g_stopped_active) {
    g_stopped_active = 0;
    tcgetattr(STDIN_FILENO, &g_terminal.saved);
    enter(true);
  }
  g_resize.store(true);
  errno = saved_errno;
}

// SIGCONT after a stop that no handler saw (SIGSTOP): the terminal kept its
// modes but the screen may have been drawn over.
void on_continue(int) { g_resize.store(true); }
void on_interrupt(int) { g_interrupts.fetch_add(1); }

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

void install_handlers() {
  TerminalState& t = g_terminal;
  if (t.handlers_installed) return;
  t.handlers_installed = true;
  // Every signal whose default action ends the process takes the same
  // path, the ones nobody sends on purpose (SIGUSR1, SIGXCPU, ...) too.
  const dos::SignalList& ending = dos::ending_signals();
  for (int k = 0; k < ending.count; ++k)
    install(ending.numbers[k], on_fatal_signal, SA_RESETHAND | SA_RESTART);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGINT, on_interrupt, SA_RESTART);
  install(SIGTSTP, on_stop_request, SA_RESTART);
  install(SIGCONT, on_continue, SA_RESTART);
  // A write past the file-size limit fails (EFBIG) rather than ending us.
  dos::ignore_file_size_signal();
  std::atexit(terminal_restore);
}

}  // namespace

OpenResult terminal_open() {
  if (g_active) return OpenResult::kOpened;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return OpenResult::kNoTerminal;
  load_info();
  if (!g_terminal.addressable) return OpenResult::kNotAddressable;
  if (tcgetattr(STDIN_FILENO, &g_terminal.saved) != 0) return OpenResult::kNoTerminal;
  prepare_modes();
  prepare_reset();
  install_handlers();
  enter(false);
  return OpenResult::kOpened;
}

void terminal_restore() {
  if (!g_active) return;
  // The stop handler must not take the terminal back from a child.
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTSTP);
  sigprocmask(SIG_BLOCK, &block, &previous);
  leave();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void terminal_resume() {
  if (g_active || !g_terminal.handlers_installed) return;
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGTSTP);
  sigprocmask(SIG_BLOCK, &block, &previous);
  enter(true);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  // The child may have resized the terminal; the back end checks again.
  g_resize.store(true);
}

bool terminal_active() { return g_active != 0; }

TerminalSize terminal_size() {
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 && ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0)
    return {};
  return TerminalSize{size.ws_row, size.ws_col};
}

const TerminalInfo& terminal_info() {
  load_info();
  return g_terminal.info;
}

void terminal_write(std::string_view bytes) { write_all(bytes.data(), bytes.size()); }

void terminal_set_mouse_reporting(bool on) {
  g_terminal.mouse = on;
  if (g_active) terminal_write(on ? kMouseOn : kMouseOff);
}

std::atomic<bool>& resize_pending() { return g_resize; }
std::atomic<int>& interrupt_signals() { return g_interrupts; }

void terminal_wait_resize() {
  if (!g_terminal.handlers_installed) return;
  sigset_t block, previous;
  sigemptyset(&block);
  sigaddset(&block, SIGWINCH);
  sigprocmask(SIG_BLOCK, &block, &previous);
  // Blocked between the test and the wait, so no signal slips through.
  while (!g_resize.load()) {
    sigset_t waiting = previous;
    sigdelset(&waiting, SIGWINCH);
    sigsuspend(&waiting);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace term
