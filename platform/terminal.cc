// The controlling terminal: raw mode, the alternate screen, the signals,
// and putting everything back as found.
//
// What the terminal must get back is prepared as one string when it is
// taken, so the fatal-signal handler can send it with a single write and
// reset the saved termios, both async-signal-safe, before the process dies
// by the same signal.  Files left unfinished are removed first.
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

struct TerminalState {
  bool info_ready = false;
  TerminalInfo info;
  std::string acsc, enter_acs, exit_acs, keypad_on, keypad_off;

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

std::string capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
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
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) == 0) {
    int colours = tigetnum("colors");
    t.info.colours = colours > 0 ? colours : 0;
    t.acsc = capability("acsc");
    t.enter_acs = capability("smacs");
    t.exit_acs = capability("rmacs");
    t.keypad_on = capability("smkx");
    t.keypad_off = capability("rmkx");
  }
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

// Keys typed ahead are dropped at the start; after a child they stay for
// us, as DOS leaves unread keys in the keyboard buffer.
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
  std::string start = "\x1b[?1049h\x1b[?25l";
  start += t.keypad_on;
  if (t.mouse) start += kMouseOn;
  write_all(start.data(), start.size());
  g_active = 1;
}

void on_fatal_signal(int signal_number) {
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
    install(ending.numbers[k], on_fatal_signal, SA_RESETHAND);
  install(SIGWINCH, on_resize, SA_RESTART);
  install(SIGINT, on_interrupt, SA_RESTART);
  std::atexit(terminal_restore);
}

}  // namespace

bool terminal_open() {
  if (g_active) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  load_info();
  if (tcgetattr(STDIN_FILENO, &g_terminal.saved) != 0) return false;
  prepare_reset();
  install_handlers();
  enter(true);
  return true;
}

void terminal_restore() {
  if (!g_active) return;
  g_active = 0;
  write_all(g_terminal.reset, g_terminal.reset_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_terminal.saved);
}

void terminal_resume() {
  if (g_active || !g_terminal.handlers_installed) return;
  write_all(kChildModesOff, sizeof kChildModesOff - 1);
  enter(false);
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
