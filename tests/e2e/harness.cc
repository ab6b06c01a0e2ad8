/*
 * Starts a program on the slave side of a pseudo-terminal, feeds what it writes to a libvterm
 * emulator, and answers questions about the resulting screen, modes and exit. Nothing runs in the
 * background: pump() moves bytes from the pty into the emulator and collects the child's end, and
 * send(), the waits, running() and hang_up() call it. The screen getters are const and read the
 * emulator as the last pump left it, so a test waits for a condition before it looks. The parent
 * keeps the slave open as well, to inspect termios and pending input from outside the program.
 */
#include "e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef FM_BINARY
#define FM_BINARY "fm"
#endif

namespace e2e {

namespace keys {
std::string alt(char letter) { return std::string("\x1b") + letter; }
std::string ctrl(char letter) {
  // Keeps the low five bits, so either case gives the same control character: 'c' is 0x63 and 'C'
  // is 0x43, and both become 0x03.
  return std::string(1, static_cast<char>(letter & 0x1F));
}
namespace {
// SGR reports give the column before the row and count from 1, hence the swap and the additions:
// button 0 at row 6, column 10 becomes ESC [<0;11;7 and then the final letter, 'M' for a press or
// 'm' for a release.
std::string sgr_mouse(int button, int row, int column, char final) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
         std::to_string(row + 1) + final;
}
}  // namespace
std::string mouse_press(int button, int row, int column) {
  return sgr_mouse(button, row, column, 'M');
}
std::string mouse_release(int button, int row, int column) {
  return sgr_mouse(button, row, column, 'm');
}
std::string left_click(int row, int column) {
  return mouse_press(kMouseLeft, row, column) + mouse_release(kMouseLeft, row, column);
}
}  // namespace keys

std::string ExitStatus::describe() const {
  if (!finished) return "still running";
  if (signal != 0) return "killed by signal " + std::to_string(signal);
  return "exit code " + std::to_string(code);
}

namespace {

// Ends the whole test binary, not just one test. It prints errno, so call it directly after the
// failing call, before anything else can change that value.
[[noreturn]] void die(const char* what) {
  std::fprintf(stderr, "e2e harness: %s: %s\n", what, std::strerror(errno));
  std::abort();
}

// Encodes one code point in one to four bytes, the lead byte carrying the top bits and each later
// byte six more. U+2500 takes the three-byte branch: 0xE2, 0x94, 0x80.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Only palette colours have an index. The default colours are tested first because libvterm marks
// them with flags beside the colour type; an RGB colour also gives -1, so callers cannot tell it
// from the default.
int colour_index(const VTermColor& colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -1;
}

using Clock = std::chrono::steady_clock;

constexpr int kRecheckMs = 5;

// Never negative, because poll() takes a negative timeout as waiting without end. Fractions are
// cut off, so less than a millisecond left counts as expired.
int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// The descriptor is read through the pointer at each call, so a reply after hang_up() sees -1 and
// its write simply fails. The master is non-blocking: when it has no room, the rest of the reply
// is dropped and the test does not stall.
void write_reply(const char* bytes, size_t len, void* user) {
  // Answers to the program's queries (device status and the like).
  int fd = *static_cast<int*>(user);
  while (len > 0) {
    ssize_t n = ::write(fd, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<size_t>(n);
  }
}

std::string describe_termios_difference(const termios& a, const termios& b) {
  std::string out;
  auto flag = [&](const char* name, tcflag_t x, tcflag_t y) {
    if (x != y) {
      char line[96];
      std::snprintf(line, sizeof line, "%s %#o -> %#o; ", name, static_cast<unsigned>(x),
                    static_cast<unsigned>(y));
      out += line;
    }
  };
  flag("c_iflag", a.c_iflag, b.c_iflag);
  flag("c_oflag", a.c_oflag, b.c_oflag);
  flag("c_cflag", a.c_cflag, b.c_cflag);
  flag("c_lflag", a.c_lflag, b.c_lflag);
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) out += "c_cc[" + std::to_string(i) + "] differs; ";
  }
  return out;
}

}  // namespace

// Bridges libvterm's C callback to the private prop_changed(). It must stay outside the unnamed
// namespace, or it would no longer be the type that Terminal names as its friend.
struct TerminalCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    static_cast<Terminal*>(user)->prop_changed(prop, value);
    return 1;
  }
};

namespace {
// The initialisers are positional: settermprop has to stay in the fourth slot. libvterm keeps the
// pointer to this table, so it needs static lifetime.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, &TerminalCallbacks::settermprop, nullptr, nullptr, nullptr, nullptr,
};
}  // namespace

void Terminal::prop_changed(int prop, const void* value) {
  const auto* v = static_cast<const VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN: alt_screen_ = v->boolean; break;
    case VTERM_PROP_CURSORVISIBLE: cursor_visible_ = v->boolean; break;
    case VTERM_PROP_MOUSE: mouse_mode_ = v->number; break;
    default: break;
  }
}

Terminal::Terminal(LaunchOptions options) : rows_(options.rows), columns_(options.columns) {
  char pattern[] = "/tmp/fm-e2e-XXXXXX";
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    root_ = std::string(tmp) + "/fm-e2e-XXXXXX";
  } else {
    root_ = pattern;
  }
  // mkdtemp() replaces the X characters in place, so it needs a writable buffer ending in a null
  // byte; the finished name is copied back into root_.
  std::vector<char> templ(root_.begin(), root_.end());
  templ.push_back('\0');
  if (!::mkdtemp(templ.data())) die("mkdtemp");
  root_ = templ.data();
  home_ = root_ + "/home";
  work_ = root_ + "/work";
  std::filesystem::create_directories(home_);
  std::filesystem::create_directories(work_);
  if (options.prepare) options.prepare(root_);
  // Replaces each "{root}", six characters long, starting the search again after every
  // replacement: with root_ "/tmp/x", "C={root}" becomes "C=/tmp/x".
  auto expand = [&](std::string text) {
    for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root_);
    return text;
  };

  struct winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The size is set before the program exists, so its first size query already matches the
  // emulator.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) die("openpty");
  // The baseline for termios_changes(); it has to be taken before the fork, while no program can
  // have altered the modes.
  if (::tcgetattr(slave_, &initial_termios_) != 0) die("tcgetattr");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

  // Everything the child needs is built before fork: after it only
  // async-signal-safe calls are made.
  std::string program = options.program.empty() ? FM_BINARY : expand(options.program);
  std::vector<std::string> argv_text{program};
  for (const std::string& arg : options.args) argv_text.push_back(expand(arg));
  std::string cwd = options.cwd.empty() ? work_ : root_ + "/" + options.cwd;
  // The environment is built from nothing, so variables of the shell or test runner do not reach
  // the program unless options.env lists them.
  std::vector<std::string> env_text{"HOME=" + home_, "PATH=/usr/local/bin:/usr/bin:/bin", "PWD=" + cwd};
  if (!options.term.empty()) env_text.push_back("TERM=" + options.term);
  if (!options.lang.empty()) env_text.push_back("LANG=" + options.lang);
  if (!options.drives.empty()) env_text.push_back("FMDRIVES=" + expand(options.drives));
  for (const auto& [name, value] : options.env) env_text.push_back(name + "=" + expand(value));
  std::vector<char*> argv, envp;
  // These pointers refer into the strings of argv_text and env_text, so neither vector may change
  // from here until execve().
  for (auto& s : argv_text) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  const char* work = cwd.c_str();
  pid_t parent = ::getpid();

  pid_ = ::fork();
  if (pid_ < 0) die("fork");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent could have died before prctl() took effect, and then no death signal would come;
    // a changed parent id reveals that. Exit code 126 marks a failed setup step and 127 a failed
    // execve().
    if (::getppid() != parent) ::_exit(126);
    // login_tty closes the slave after making it the controlling terminal
    // and standard input, output and error.
    if (::login_tty(::dup(slave_)) != 0) ::_exit(126);
    ::close(slave_);
    ::close(master_);
    if (::chdir(work) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // The descriptor becomes readable when the child ends, which lets pump() wait for output and
  // exit together. If the call fails it holds -1 and pump() falls back to short waits.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));

  // Creating the emulator after the fork loses nothing: early output stays in the pty until the
  // first pump().
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  // Passes the address of master_, not its value; this relies on Terminal being neither copied nor
  // moved.
  vterm_output_set_callback(vt_, &write_reply, &master_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

Terminal::~Terminal() {
  if (!status_.finished && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Blocks until the killed child is collected, so it leaves no zombie and is gone before its
    // directory is removed.
    reap(true);
  }
  if (pidfd_ >= 0) ::close(pidfd_);
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  if (vt_) vterm_free(vt_);
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void Terminal::reap(bool block) {
  // Once collected, the process id may belong to another process, so it must not be waited for
  // again.
  if (status_.finished) return;
  int raw = 0;
  struct rusage usage{};
  pid_t got;
  do {
    got = ::wait4(pid_, &raw, block ? 0 : WNOHANG, &usage);
  } while (got < 0 && errno == EINTR);
  // Without blocking, wait4() returns 0 while the child runs, and the status stays untouched.
  // After the end, either code or signal is set and the other keeps its initial value.
  if (got != pid_) return;
  status_.finished = true;
  status_.max_rss_kb = usage.ru_maxrss;
  if (WIFEXITED(raw)) status_.code = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) status_.signal = WTERMSIG(raw);
}

bool Terminal::pump(int timeout_ms) {
  pollfd fds[2] = {{master_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
  // The process descriptor stays readable after the child's end and would make every later poll
  // return at once, so it is left out once the status is known. It stands second in the array so
  // that a count of 1 drops it.
  nfds_t count = pidfd_ >= 0 && !status_.finished ? 2 : 1;
  // Without a process descriptor the child's end is noticed on a short
  // poll cycle instead.
  int wait = timeout_ms;
  if (pidfd_ < 0 && !status_.finished && wait > 20) wait = 20;
  if (master_ < 0) {
    // Hung up: only the end of the process is left to wait for.
    if (pidfd_ >= 0 && !status_.finished && ::poll(&fds[1], 1, wait) < 0 && errno != EINTR) die("poll");
    if (pidfd_ < 0 && !status_.finished) ::poll(nullptr, 0, wait);
    reap(false);
    return false;
  }
  int ready = ::poll(fds, count, wait);
  if (ready < 0 && errno != EINTR) die("poll");
  bool got = false;
  char buffer[8192];
  // Reads until the non-blocking master has no more, so one call takes in everything available,
  // however many buffers that needs.
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      vterm_input_write(vt_, buffer, static_cast<size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  if (got) vterm_screen_flush_damage(screen_);
  reap(false);
  return got;
}

void Terminal::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) die("write to pty");
    // The program has not read what we typed yet: keep reading its output
    // while we wait for room.
    pollfd fds[1] = {{master_, POLLOUT | POLLIN, 0}};
    if (::poll(fds, 1, 1000) < 0 && errno != EINTR) die("poll");
    pump(0);
    // A program that has ended will never make room, so the remaining bytes are given up. After
    // hang_up() the loop does not start at all.
    if (status_.finished) return;
  }
}

bool Terminal::wait_for(const std::function<bool()>& condition, int timeout_ms) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  pump(0);
  for (;;) {
    // Tested before the deadline, so a timeout of 0 still gets one pump and one look.
    if (condition()) return true;
    if (status_.finished) {
      // Whatever it wrote before ending is still in the pty.
      while (pump(0)) {}
      return condition();
    }
    int left = remaining_ms(deadline);
    if (left == 0) return false;
    // Some conditions change without output (input read, the process
    // gone), so they are looked at again every few milliseconds.
    pump(left < kRecheckMs ? left : kRecheckMs);
  }
}

bool Terminal::wait_for_text(std::string_view wanted, int timeout_ms) {
  // Rows are joined by line breaks after their trailing blanks are cut, so text that wraps from
  // one row to the next is not found.
  return wait_for([&] { return screen_text().find(wanted) != std::string::npos; }, timeout_ms);
}

bool Terminal::wait_for_row(int n, std::string_view wanted, int timeout_ms) {
  return wait_for([&] { return row(n).find(wanted) != std::string::npos; }, timeout_ms);
}

ExitStatus Terminal::wait_exit(int timeout_ms) {
  // The result is not needed: after a timeout the returned copy has finished false, and the
  // program is left running.
  wait_for([&] { return status_.finished; }, timeout_ms);
  return status_;
}

int Terminal::unread_input() const {
  int count = 0;
  if (::ioctl(slave_, FIONREAD, &count) != 0) die("FIONREAD");
  return count;
}

bool Terminal::running() {
  pump(0);
  return !status_.finished;
}

void Terminal::kill_with(int signal) {
  // The check keeps a signal from reaching a stranger that has taken over the id of a collected
  // child. The effect shows in the status only after a later pump().
  if (!status_.finished) ::kill(pid_, signal);
}

void Terminal::hang_up() {
  // Takes in the last output first, since nothing can be read once the master is closed. The -1
  // then tells send() and pump() that the terminal is gone.
  pump(0);
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

void Terminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator changes size before the kernel tells the program, so the redraw that follows is
  // interpreted at the new size.
  vterm_set_size(vt_, rows, columns);
  struct winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the pty's foreground process group.
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) die("TIOCSWINSZ");
}

CellInfo Terminal::cell(int row, int column) const {
  CellInfo info;
  VTermScreenCell c{};
  // A position off the screen gives a blank cell with default colours instead of an error, so
  // text() always covers the count it was asked for.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_ ||
      !vterm_screen_get_cell(screen_, VTermPos{row, column}, &c)) {
    info.text = " ";
    return info;
  }
  if (c.chars[0] == 0) {
    info.text = " ";
  } else {
    // A cell can hold a base character followed by combining ones; all go into the one string.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) append_utf8(info.text, c.chars[i]);
  }
  info.foreground = colour_index(c.fg);
  info.background = colour_index(c.bg);
  info.bold = c.attrs.bold;
  info.underline = c.attrs.underline != 0;
  info.reverse = c.attrs.reverse;
  info.blink = c.attrs.blink;
  return info;
}

std::string Terminal::text(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count; ++c) out += cell(row, c).text;
  return out;
}

std::string Terminal::row(int n) const {
  std::string out = text(n, 0, columns_);
  // For a blank row find_last_not_of() returns npos, and npos + 1 wraps to 0, so the whole row is
  // erased and the result is empty.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::string Terminal::screen_text() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) out += row(r) + "\n";
  return out;
}

void Terminal::cursor(int& row, int& column) const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  row = pos.row;
  column = pos.col;
}

std::string Terminal::termios_changes() const {
  termios now{};
  // A failed query returns a message, not "", so restoration_problems() reports it too and it
  // cannot pass for an unchanged terminal.
  if (::tcgetattr(slave_, &now) != 0) return std::string("tcgetattr: ") + std::strerror(errno);
  return describe_termios_difference(initial_termios_, now);
}

std::string Terminal::restoration_problems() const {
  std::string out;
  // The three modes are as of the last pump(), while termios is asked of the pty now; call this
  // after the program's final output has been read.
  if (alt_screen_) out += "alternate screen still on; ";
  if (!cursor_visible_) out += "cursor still hidden; ";
  if (mouse_mode_ != 0) out += "mouse reporting still on; ";
  out += termios_changes();
  return out;
}

}  // namespace e2e
