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
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ending_signals.h"
#include "platform/unfinished_files.h"

// The three terminfo calls we use, declared here rather than through
// <term.h>, whose macros (lines, columns, ...) would collide with our names.
extern "C" {
int setupterm(const char* term, int fd, int* errret);
int tigetflag(const char* capname);
int tigetnum(const char* capname);
char* tigetstr(const char* capname);
}

namespace term {
namespace {

constexpr const char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1003l\x1b[?1006l";
// What a child program may have left on and we do not use: every mouse
// reporting mode, focus events, bracketed paste, insert mode, origin mode,
// a scrolling region, another character set in G0; autowrap back on.
constexpr const char kChildModesOff[] =
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1004l\x1b[?2004l\x1b[4l\x1b[?6l\x1b[?7h\x1b[r\x1b(B\x1b[0m";

// The colours of an xterm, which a TERM without a terminfo entry is
// taken to be.
constexpr int kUnknownTermColours = 16;

struct TerminalState {
  bool info_ready = false;
  bool addressable = false;
  TerminalInfo info;
  std::string acsc, enter_acs, exit_acs, keypad_on, keypad_off, enable_acs;

  bool handlers_installed = false;
  bool mouse = false;
  struct termios saved {};
  // Written as they are by the signal handler.
  char reset[256] = {};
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

// The entry of TERM, or xterm's when TERM names none.  False when TERM
// is unset, empty or "dumb", or when its entry cannot address the cursor.
bool load_terminfo(const char* term_name, TerminalState& t) {
  if (term_name == nullptr || *term_name == '\0' || std::strcmp(term_name, "dumb") == 0) return false;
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
  if (known) {
    t.acsc = capability("acsc");
    t.enter_acs = capability("smacs");
    t.exit_acs = capability("rmacs");
    t.enable_acs = capability("enacs");
    t.keypad_on = capability("smkx");
    t.keypad_off = capability("rmkx");
    t.info.erase_keeps_background = flag("bce");
    t.info.erase_characters = !capability("ech").empty();
    t.info.repeat_character = !capability("rep").empty();
  }
  return true;
}

void load_info() {
  TerminalState& t = g_terminal;
  if (t.info_ready) return;
  t.info_ready = true;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  t.info.utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  const char* no_color = std::getenv("NO_COLOR");
  t.info.no_color = no_color && *no_color;
  const char* term_name = std::getenv("TERM");
  t.info.cursor_styles = !(term_name && std::strncmp(term_name, "linux", 5) == 0);
  t.addressable = load_terminfo(term_name, t);
  // The alternate set is usable only when it can be entered and left.
  if (t.enter_acs.empty() || t.exit_acs.empty()) t.acsc.clear();
  t.info.acsc = t.acsc.c_str();
  t.info.enter_acs = t.enter_acs.c_str();
  t.info.exit_acs = t.exit_acs.c_str();
}

void prepare_reset() {
  TerminalState& t = g_terminal;
  std::string reset = "\x1b[0m";
  reset += t.exit_acs;
  reset += kMouseOff;
  reset += t.keypad_off;
  if (t.info.cursor_styles) reset += "\x1b[0 q";
  reset += "\x1b[?25h\x1b[?1049l";
  std::size_t length = std::min(reset.size(), sizeof t.reset);
  std::memcpy(t.reset, reset.data(), length);
  t.reset_length = length;
}

// Raw mode and the program's modes; async-signal-safe, as the stop
// handler calls it when the process continues.  Keys typed ahead are
// dropped at the start; after a child or a stop they stay for us, as DOS
// leaves unread keys in the keyboard buffer.
void enter(bool drop_typed_keys) {
  TerminalState& t = g_terminal;
  struct termios raw = t.saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, drop_typed_keys ? TCSAFLUSH : TCSADRAIN, &raw);
  static constexpr char kStart[] = "\x1b[?1049h\x1b[?25l";
  write_all(kStart, sizeof kStart - 1);
  write_all(t.keypad_on.data(), t.keypad_on.size());
  write_all(t.enable_acs.data(), t.enable_acs.size());
  if (t.mouse) write_all(kMouseOn, sizeof kMouseOn - 1);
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
    enter(false);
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
  prepare_reset();
  install_handlers();
  enter(true);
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
  write_all(kChildModesOff, sizeof kChildModesOff - 1);
  enter(false);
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
