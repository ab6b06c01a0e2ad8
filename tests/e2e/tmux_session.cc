/*
 * Runs a program inside a private tmux server and lets a test type into it, resize it and read its
 * screen. Each operation starts a short-lived tmux client that finds the server through a socket
 * in the session's own temporary directory, and what the client prints is the answer. Screen reads
 * go through one capture that turns tmux's escaped text into plain rows. Nothing is cached between
 * calls, so tests poll with a condition until the screen has settled.
 */
#include "e2e/tmux_session.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace e2e {
namespace {

constexpr const char* kTmux = "/usr/bin/tmux";

// Runs the program with its standard output read back; the status is
// waitpid's.
std::string run_and_read(const std::vector<std::string>& argv, int& status) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    status = -1;
    return {};
  }
  // execve wants writable char pointers, so they point into a copy that must stay alive and
  // unchanged until the call. The closing null ends the list.
  std::vector<char*> pointers;
  std::vector<std::string> copy = argv;
  for (std::string& a : copy) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  // tmux inside tmux refuses to nest; our server is our own.
  static char kNoTmux[] = "TMUX=";
  static char kLang[] = "LANG=C.UTF-8";
  char* env[] = {kNoTmux, kLang, nullptr};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    ::execve(pointers[0], pointers.data(), env);
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  std::string out;
  char buffer[4096];
  // Reads to end of file before waiting: a child with more output than the pipe holds would block
  // in its write and never exit if the wait came first.
  for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipe_ends[0]);
  ::waitpid(pid, &status, 0);
  return out;
}

// The argument as one word for the shell tmux runs the command with.
std::string shell_word(const std::string& text) {
  // A single quote can't stand inside single quotes, so it closes the word, adds an escaped quote
  // and reopens: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The DEC line-drawing set as Unicode, for 60h to 7Eh, as terminals show
// it (and the libvterm harness reads it).
constexpr const char* kLineDrawing[] = {
    "\u25c6", "\u2592", "\u2409", "\u240c", "\u240d", "\u240a", "\u00b0", "\u00b1",
    "\u2424", "\u240b", "\u2518", "\u2510", "\u250c", "\u2514", "\u253c", "\u23ba",
    "\u23bb", "\u2500", "\u23bc", "\u23bd", "\u251c", "\u2524", "\u2534", "\u252c",
    "\u2502", "\u2264", "\u2265", "\u03c0", "\u2260", "\u00a3", "\u00b7"};

// capture-pane -e's text as the cells show: the colour sequences left out,
// the letters between SO and SI (the line-drawing set) as their glyphs.
std::string shown_text(const std::string& escaped) {
  std::string out;
  bool line_drawing = false;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c == '\x1b' && i + 1 < escaped.size() && escaped[i + 1] == '[') {
      // Steps over the '[' first, since it lies in the range of final bytes and would end the scan
      // at once. The scan stops on the final byte, which the outer loop's increment then skips.
      i += 2;
      while (i < escaped.size() && !(escaped[i] >= 0x40 && escaped[i] <= 0x7e)) ++i;
    } else if (c == '\x0e' || c == '\x0f') {
      line_drawing = c == '\x0e';
    } else if (line_drawing && c >= 0x60 && c <= 0x7e) {
      // For example 'q' is 71h, index 17, the horizontal line U+2500.
      out += kLineDrawing[c - 0x60];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool tmux_installed() { return ::access(kTmux, X_OK) == 0; }

std::string without_digits(std::string text) {
  for (char& c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) c = '#';
  return text;
}

TmuxSession::TmuxSession(const std::vector<std::string>& argv,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& directory, int rows, int columns) {
  char pattern[] = "/tmp/fm-tmux-XXXXXX";
  if (!::mkdtemp(pattern)) ADD_FAILURE() << "mkdtemp";
  directory_ = pattern;
  socket_ = directory_ + "/socket";
  // The exec leaves no shell between tmux and the program, and env -i gives it only the variables
  // passed in.
  std::string command = "exec env -i";
  for (const auto& [name, value] : env) command += " " + shell_word(name + "=" + value);
  for (const std::string& a : argv) command += " " + shell_word(a);
  int status = 0;
  tmux({"-f", "/dev/null", "new-session", "-d", "-s", "fm", "-c", directory, "-x", std::to_string(columns),
        "-y", std::to_string(rows), command},
       &status);
  EXPECT_EQ(status, 0) << "tmux new-session";
  // The window keeps the size asked for, whatever clients come and go.
  tmux({"set-option", "-g", "window-size", "manual"});
  // Keeps the pane after the program ends, so its last screen can still be captured and running()
  // can ask whether it is dead.
  tmux({"set-option", "-g", "remain-on-exit", "on"});
}

TmuxSession::~TmuxSession() {
  // The server goes first, because its socket lies in the directory removed next.
  tmux({"kill-server"});
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments, int* status) const {
  std::vector<std::string> argv{kTmux, "-S", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int ignored = 0;
  return run_and_read(argv, status ? *status : ignored);
}

std::vector<std::string> TmuxSession::capture() const {
  std::string text = shown_text(tmux({"capture-pane", "-p", "-e", "-t", "fm"}));
  std::vector<std::string> rows;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    // For a row of blanks alone the search gives npos, and adding 1 wraps to 0, so the whole row
    // is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
    start = end + 1;
  }
  return rows;
}

std::string TmuxSession::row(int n) const {
  std::vector<std::string> rows = capture();
  return n >= 0 && n < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(n)] : "";
}

std::string TmuxSession::screen_text() const {
  std::string out;
  for (const std::string& row : capture()) out += row + "\n";
  return out;
}

void TmuxSession::send(const std::string& bytes) const {
  std::vector<std::string> arguments{"send-keys", "-t", "fm", "-H"};
  // Unsigned, so a byte such as E4h prints as two digits and isn't sign-extended.
  for (unsigned char c : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    arguments.emplace_back(hex);
  }
  tmux(arguments);
}

void TmuxSession::resize(int rows, int columns) const {
  tmux({"resize-window", "-t", "fm", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

bool TmuxSession::running() const {
  return tmux({"display-message", "-p", "-t", "fm", "#{pane_dead}"}) == "0\n";
}

bool TmuxSession::wait_for(const std::function<bool()>& condition, int timeout_ms) const {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Tested before the deadline, so the condition runs at least once even with a timeout of 0.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace e2e
