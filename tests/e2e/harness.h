// End-to-end harness: runs a program in a pseudo-terminal behind a libvterm
// terminal emulator, so a test can type keys as a user's xterm sends them,
// read the screen the user would see, and check that the program gave the
// terminal back as it found it.
//
// Every wait polls the pty and returns as soon as its condition holds; the
// timeout is only the bound after which the test fails.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// Byte sequences of keys as xterm sends them (normal cursor-key mode).
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF4 = "\x1bOS";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF6 = "\x1b[17~";
inline constexpr std::string_view kF7 = "\x1b[18~";
inline constexpr std::string_view kF8 = "\x1b[19~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kF10 = "\x1b[21~";
// Alt-F1 and Alt-F2 as xterm sends them (the first user-defined keys).
inline constexpr std::string_view kAltF1 = "\x1b[1;3P";
inline constexpr std::string_view kAltF2 = "\x1b[1;3Q";
// Alt-letter: Esc followed by the letter.
std::string alt(char letter);
// Ctrl-letter: the control character (ctrl('c') is "\x03").
std::string ctrl(char letter);
// xterm SGR mouse reports at a 0-based screen cell.  Buttons: kMouseLeft,
// kMouseRight; add kMouseMotion for a move with that button held.
inline constexpr int kMouseLeft = 0;
inline constexpr int kMouseRight = 2;
inline constexpr int kMouseMotion = 32;
std::string mouse_press(int button, int row, int column);
std::string mouse_release(int button, int row, int column);
// Press and release of the left button on one cell.
std::string left_click(int row, int column);
}  // namespace keys

// "{root}" in the program, args, drives and env values stands for root() (the
// temporary directory of the run), so drives can point at fixtures.
struct LaunchOptions {
  std::string program;            // empty: the fm binary under test
  std::vector<std::string> args;  // after the program name
  int rows = 25;
  int columns = 80;
  std::string lang = "C.UTF-8";         // LANG; empty leaves it unset
  std::string term = "xterm-256color";  // TERM; empty leaves it unset
  std::string cwd;                      // working directory under the root; empty: work_dir()
  std::string drives;                   // FMDRIVES; empty leaves it unset
  std::vector<std::pair<std::string, std::string>> env;  // extra variables
  // Builds fixtures under the root before the program starts.
  std::function<void(const std::string& root)> prepare;
};

// How the program ended.
struct ExitStatus {
  bool finished = false;  // false: still running when the wait timed out
  int code = -1;          // exit code when it exited
  int signal = 0;         // the signal when it was killed by one
  long max_rss_kb = 0;    // peak resident memory of the process (ru_maxrss)
  std::string describe() const;
};

// What one screen cell shows.
struct CellInfo {
  std::string text;     // UTF-8, " " for an empty cell
  int foreground = -1;  // palette index, -1 the default colour
  int background = -1;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool blink = false;
};

class Terminal {
 public:
  // Starts the program with HOME and the working directory inside a fresh
  // temporary directory (home() and work_dir()).  Fails the test binary if
  // the pty or the process cannot be made.
  explicit Terminal(LaunchOptions options = {});
  ~Terminal();  // kills the program if it still runs, removes the files
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Input, written completely (the screen keeps being read meanwhile, so
  // a program that writes while we type never deadlocks us).
  void send(std::string_view bytes);

  // The screen.  row() is the row's text with trailing blanks removed;
  // text() the exact cells (each cell one character).
  std::string row(int n) const;
  std::string text(int row, int column, int count) const;
  std::string screen_text() const;  // every row, one per line, for messages
  CellInfo cell(int row, int column) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  void cursor(int& row, int& column) const;

  // Terminal modes the program has set.
  bool alternate_screen() const { return alt_screen_; }
  bool cursor_visible() const { return cursor_visible_; }
  int mouse_mode() const { return mouse_mode_; }  // 0 off
  // "" when the pty's termios equal those found before the start, else
  // a description of what differs.
  std::string termios_changes() const;
  // The three mode checks and the termios check together; "" when the
  // terminal was put back.
  std::string restoration_problems() const;

  // Waits until the condition holds; false when the timeout passes or the
  // program ended without it holding.
  bool wait_for(const std::function<bool()>& condition, int timeout_ms = 10000);
  bool wait_for_text(std::string_view text, int timeout_ms = 10000);
  bool wait_for_row(int row, std::string_view text, int timeout_ms = 10000);

  // Bytes sent that the program has not read yet.
  int unread_input() const;
  // Every byte the program has written to the terminal so far.
  const std::string& output() const { return output_; }

  ExitStatus wait_exit(int timeout_ms = 10000);
  bool running();
  void kill_with(int signal);
  // Closes our side of the pty, as when the terminal window is closed;
  // the screen stays as last seen.
  void hang_up();
  void resize(int rows, int columns);

  pid_t pid() const { return pid_; }
  const std::string& home() const { return home_; }
  const std::string& work_dir() const { return work_; }
  const std::string& root() const { return root_; }

 private:
  // Reads what the pty holds into the emulator, waiting at most
  // `timeout_ms` for the first byte; false when nothing came.
  bool pump(int timeout_ms);
  void reap(bool block);
  void prop_changed(int prop, const void* value);
  friend struct TerminalCallbacks;

  int rows_;
  int columns_;
  int master_ = -1;
  int slave_ = -1;
  int pidfd_ = -1;
  pid_t pid_ = -1;
  ExitStatus status_;
  struct termios initial_termios_ {};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;
  std::string root_, home_, work_;
  std::string output_;
};

}  // namespace e2e
