// The terminal taken over and given back, in a real pseudo-terminal: raw
// mode and the alternate screen, restoration at terminal_restore and after
// a fatal signal, SIGWINCH and SIGINT.  Each case runs in a child process
// whose controlling terminal is the pty; the parent reads what it wrote.
#include "platform/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>

#include "platform/unfinished_files.h"
#include "support/temp_dir.h"

namespace term {
namespace {

struct ChildRun {
  std::string output;
  int status = 0;
  struct termios after {};  // the pty's settings once the child is gone
};

// Runs `body` in a child on a fresh 24x80 pty; its return value is the
// exit code.
ChildRun run_in_pty(const std::function<int()>& body) {
  ChildRun run;
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) _exit(body());
  EXPECT_GT(pid, 0);
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO: the child's side is closed
  }
  waitpid(pid, &run.status, 0);
  tcgetattr(master, &run.after);
  close(master);
  return run;
}

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(TerminalTest, OpenTakesRawModeAndRestorePutsEverythingBack) {
  ChildRun run = run_in_pty([] {
    struct termios before {};
    tcgetattr(STDIN_FILENO, &before);
    if (terminal_open() != OpenResult::kOpened) return 10;
    struct termios raw {};
    tcgetattr(STDIN_FILENO, &raw);
    if (raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) return 11;
    if (raw.c_iflag & (IXON | ICRNL)) return 12;
    terminal_set_mouse_reporting(true);
    terminal_write("|body|");
    terminal_restore();
    terminal_restore();  // a second call does nothing
    struct termios after {};
    tcgetattr(STDIN_FILENO, &after);
    if (after.c_lflag != before.c_lflag || after.c_iflag != before.c_iflag ||
        after.c_oflag != before.c_oflag)
      return 13;
    return terminal_active() ? 14 : 0;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  std::size_t start = run.output.find("\x1b[?1049h");
  std::size_t body = run.output.find("|body|");
  std::size_t end = run.output.find("\x1b[?1049l");
  ASSERT_NE(start, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(start, body);
  EXPECT_LT(body, end);
  EXPECT_TRUE(contains(run.output.substr(0, body), "\x1b[?25l"));
  EXPECT_TRUE(contains(run.output.substr(0, body), "\x1b[?1003h\x1b[?1006h"));
  EXPECT_TRUE(contains(run.output.substr(body), "\x1b[?1003l\x1b[?1006l"));
  EXPECT_TRUE(contains(run.output.substr(body), "\x1b[?25h"));
  EXPECT_EQ(run.output.find("\x1b[?1049l", end + 1), std::string::npos);  // sent once
}

TEST(TerminalTest, FatalSignalRestoresTheTerminalAndDiesByTheSignal) {
  for (int signal_number : {SIGTERM, SIGHUP, SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal_number);
    ChildRun run = run_in_pty([signal_number] {
      if (terminal_open() != OpenResult::kOpened) return 10;
      terminal_write("|body|");
      raise(signal_number);
      return 20;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(run.status));
    EXPECT_EQ(WTERMSIG(run.status), signal_number);
    std::size_t body = run.output.find("|body|");
    ASSERT_NE(body, std::string::npos);
    EXPECT_TRUE(contains(run.output.substr(body), "\x1b[?1049l"));
    EXPECT_TRUE(run.after.c_lflag & ICANON);
    EXPECT_TRUE(run.after.c_lflag & ECHO);
  }
}

// A signal sent while a file is being made and marked ends the program
// once the hold is over, as any other: the marked file is removed and the
// terminal given back.  SIGKILL alone cannot be held.
TEST(TerminalTest, AnEndingSignalDuringAHoldEndsTheProgramWhenTheHoldEnds) {
  test::TempDir tmp;
  for (int signal_number : {SIGTERM, SIGHUP, SIGUSR1, SIGRTMIN}) {
    SCOPED_TRACE(signal_number);
    const std::string path = tmp.write_file("being-made", "part of a copy");
    ChildRun run = run_in_pty([signal_number, path] {
      if (terminal_open() != OpenResult::kOpened) return 10;
      {
        const dos::EndingSignalsHeld held;
        if (dos::mark_unfinished_path(path) < 0) return 11;
        raise(signal_number);
        terminal_write("|held|");
      }
      return 20;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status;
    EXPECT_EQ(WTERMSIG(run.status), signal_number);
    const std::size_t held = run.output.find("|held|");
    ASSERT_NE(held, std::string::npos);
    EXPECT_TRUE(contains(run.output.substr(held), "\x1b[?1049l"));
    EXPECT_TRUE(run.after.c_lflag & ECHO);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
  }
}

TEST(TerminalTest, ResumeTakesTheTerminalAgainAndFlagsARepaint) {
  ChildRun run = run_in_pty([] {
    if (terminal_open() != OpenResult::kOpened) return 10;
    resize_pending().store(false);
    terminal_restore();
    terminal_write("|child|");
    terminal_resume();
    if (!terminal_active()) return 11;
    struct termios raw {};
    tcgetattr(STDIN_FILENO, &raw);
    if (raw.c_lflag & ICANON) return 12;
    // A normal exit, so the exit handler runs.
    std::exit(resize_pending().load() ? 0 : 13);
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  std::size_t child = run.output.find("|child|");
  ASSERT_NE(child, std::string::npos);
  EXPECT_TRUE(contains(run.output.substr(child), "\x1b[?1049h"));
  // The exit handler gives the terminal back at the end.
  EXPECT_TRUE(contains(run.output.substr(child), "\x1b[?1049l"));
}

// The modes the terminal is taken with (xterm-256color's entry): the
// alternate screen, the hidden cursor, keypad transmit mode, Esc-prefixed
// Alt keys (its own setting saved first), mouse reporting.
constexpr const char* kTaken[] = {"\x1b[?1049h", "\x1b[?25l", "\x1b[?1h\x1b=", "\x1b[?1036s\x1b[?1036h",
                                  "\x1b[?1003h\x1b[?1006h"};
// What gives each back, in the reverse order; the screen in front is
// cleared before the user's own screen comes back.
constexpr const char* kGivenBack[] = {"\x1b[?1003l\x1b[?1006l", "\x1b[?1036r", "\x1b[?1l\x1b>",
                                      "\x1b[?25h", "\x1b[H\x1b[2J\x1b[?1049l"};

// Each piece in order in the output from `from` on; the position after
// the last, or npos when one is missing.
std::size_t find_in_order(const std::string& output, std::size_t from, std::span<const char* const> pieces) {
  for (const char* piece : pieces) {
    from = output.find(piece, from);
    if (from == std::string::npos) return from;
    from += std::strlen(piece);
  }
  return from;
}

int open_with_mouse() {
  setenv("TERM", "xterm-256color", 1);
  if (terminal_open() != OpenResult::kOpened) return 10;
  terminal_set_mouse_reporting(true);
  terminal_write("|body|");
  return 0;
}

// Every mode set when the terminal is taken comes from one table, and
// every way of letting the terminal go gives all of them back: the exit,
// a fatal signal, a child program and a stop.  Around a child and a stop
// the modes a child may leave on are switched off only once the alternate
// screen is in front, so the user's own screen keeps its cursor.
TEST(TerminalTest, EveryModeTakenIsGivenBackOnEveryWayOut) {
  struct WayOut {
    const char* name;
    int (*body)();
    bool taken_again;
  };
  const WayOut ways[] = {
      {"exit", [] { return open_with_mouse() ? 10 : (std::exit(0), 0); }, false},
      {"fatal signal", [] { return open_with_mouse() ? 10 : (raise(SIGTERM), 20); }, false},
      {"child",
       [] {
         if (open_with_mouse() != 0) return 10;
         terminal_restore();
         terminal_write("|child|");
         terminal_resume();
         terminal_write("|back|");
         terminal_restore();
         return 0;
       },
       true},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    ChildRun run = run_in_pty(way.body);
    const std::string& out = run.output;
    std::size_t body = out.find("|body|");
    ASSERT_NE(body, std::string::npos) << out;
    EXPECT_NE(find_in_order(out.substr(0, body), 0, kTaken), std::string::npos) << out;
    std::size_t back = find_in_order(out, body, kGivenBack);
    EXPECT_NE(back, std::string::npos) << out;
    if (!way.taken_again) continue;
    std::size_t child = out.find("|child|");
    std::size_t again = out.find("|back|");
    ASSERT_NE(child, std::string::npos);
    ASSERT_NE(again, std::string::npos);
    const std::string retake = out.substr(child, again - child);
    EXPECT_NE(find_in_order(retake, 0, kTaken), std::string::npos) << retake;
    // Origin mode and the scrolling region go home: inside the alternate
    // screen only.
    EXPECT_GT(retake.find("\x1b[?6l"), retake.find("\x1b[?1049h"));
    EXPECT_GT(retake.find("\x1b[r"), retake.find("\x1b[?1049h"));
    EXPECT_NE(find_in_order(out, again, kGivenBack), std::string::npos);
  }
}

// SIGTSTP from outside gives every mode back before the stop and takes
// them all again when the process continues.
TEST(TerminalTest, AStopGivesEveryModeBackAndTheContinueTakesThemAgain) {
  struct winsize size {};
  size.ws_row = 24;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (open_with_mouse() != 0) _exit(10);
    raise(SIGTSTP);
    terminal_write("|continued|");
    terminal_restore();
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  kill(pid, SIGCONT);
  std::string out;
  char buffer[4096];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  waitpid(pid, &status, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::size_t body = out.find("|body|");
  std::size_t continued = out.find("|continued|");
  ASSERT_NE(body, std::string::npos);
  ASSERT_NE(continued, std::string::npos);
  std::size_t stopped = find_in_order(out, body, kGivenBack);
  ASSERT_NE(stopped, std::string::npos) << out;
  ASSERT_LT(stopped, continued);
  const std::string retake = out.substr(stopped, continued - stopped);
  EXPECT_NE(find_in_order(retake, 0, kTaken), std::string::npos) << retake;
  EXPECT_GT(retake.find("\x1b[r"), retake.find("\x1b[?1049h"));
}

TEST(TerminalTest, ResizeWakesTheWaitAndInterruptIsCounted) {
  ChildRun run = run_in_pty([] {
    if (terminal_open() != OpenResult::kOpened) return 10;
    resize_pending().store(false);
    struct winsize size {};
    size.ws_row = 50;
    size.ws_col = 132;
    ioctl(STDIN_FILENO, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH
    terminal_wait_resize();
    TerminalSize now = terminal_size();
    if (now.rows != 50 || now.columns != 132) return 11;
    int before = interrupt_signals().load();
    raise(SIGINT);
    return interrupt_signals().load() == before + 1 ? 0 : 12;
  });
  ASSERT_TRUE(WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

}  // namespace
}  // namespace term
