// The harness checked on /bin/sh, so a failing end-to-end test points at
// the program and not at the harness.
#include "e2e/harness.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

namespace {

// Arguments that a test appends after the script become $0, $1 and so on inside it.
e2e::LaunchOptions shell(std::string script) {
  e2e::LaunchOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", std::move(script)};
  return options;
}

TEST(HarnessSelfTest, ScreenRowsAndExitCode) {
  e2e::Terminal t(shell("printf 'first\\r\\nsecond \\033[1;31mred\\033[m\\r\\n'; exit 3"));
  ASSERT_TRUE(t.wait_for_row(1, "red")) << t.screen_text();
  EXPECT_EQ(t.row(0), "first");
  EXPECT_EQ(t.row(1), "second red");
  // "second " fills columns 0 to 6, so "red" starts at column 7. SGR 31 selects palette index 1,
  // and the 1 before it sets bold.
  EXPECT_EQ(t.text(1, 7, 3), "red");
  e2e::CellInfo red = t.cell(1, 7);
  EXPECT_TRUE(red.bold);
  EXPECT_EQ(red.foreground, 1);
  EXPECT_EQ(t.cell(1, 0).foreground, -1);
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_TRUE(status.finished);
  EXPECT_EQ(status.code, 3);
  EXPECT_EQ(status.signal, 0);
}

TEST(HarnessSelfTest, UnicodeCellsComeBackAsUtf8) {
  e2e::Terminal t(shell("printf '\\342\\224\\214\\342\\226\\210x'"));
  // The code stays -1 after a timeout or a signal, so comparing with 0 also proves that the shell
  // ended by itself.
  ASSERT_EQ(t.wait_exit().code, 0);
  ASSERT_TRUE(t.wait_for_row(0, "x"));
  // The octal bytes 342 224 214 and 342 226 210 are the UTF-8 forms of these two characters; each
  // fills one cell, which puts the block at column 1.
  EXPECT_EQ(t.row(0), "\u250c\u2588x");
  EXPECT_EQ(t.cell(0, 1).text, "\u2588");
}

TEST(HarnessSelfTest, EnvironmentAndWorkingDirectoryAreControlled) {
  e2e::LaunchOptions options =
      shell("printf '%s|%s|%s|%s\\r\\n' \"$TERM\" \"$LANG\" \"$FMDRIVES\" \"$EXTRA\"; pwd; "
            "[ \"$HOME\" = \"$(cd ~ && pwd)\" ] && echo home-ok");
  options.lang = "C";
  options.drives = "C=/tmp";
  options.env = {{"EXTRA", "42"}};
  e2e::Terminal t(options);
  ASSERT_EQ(t.wait_exit().code, 0);
  ASSERT_TRUE(t.wait_for_text("home-ok")) << t.screen_text();
  EXPECT_EQ(t.row(0), "xterm-256color|C|C=/tmp|42");
  // The shell's pwd trusts a PWD that names the current directory, so the path matches even where
  // the temporary directory is reached through a symbolic link.
  EXPECT_EQ(t.row(1), t.work_dir());
  // rfind() from position 0 can match only at the start, so this checks that home lies under root.
  EXPECT_EQ(t.home().rfind(t.root(), 0), 0u);
}

TEST(HarnessSelfTest, FixturesAndRootPlaceholder) {
  e2e::LaunchOptions options = shell("cat \"$1\"/data/note.txt; printf '|%s' \"$FMDRIVES\"");
  // Takes the place of $0, so that the expanded root becomes $1.
  options.args.push_back("sh");
  options.args.push_back("{root}");
  options.drives = "C={root}/data";
  options.prepare = [](const std::string& root) {
    std::filesystem::create_directories(root + "/data");
    std::ofstream(root + "/data/note.txt") << "fixture";
  };
  e2e::Terminal t(options);
  ASSERT_EQ(t.wait_exit().code, 0);
  ASSERT_TRUE(t.wait_for_text("fixture"));
  EXPECT_EQ(t.row(0), "fixture|C=" + t.root() + "/data");
}

TEST(HarnessSelfTest, TypedKeysReachTheProgram) {
  e2e::Terminal t(shell("read line; printf '<%s>' \"$line\""));
  t.send("abc");
  t.send(e2e::keys::kEnter);
  // The terminal echoes the typed "abc" too; the angle brackets can come only from the shell's
  // printf.
  ASSERT_TRUE(t.wait_for_text("<abc>")) << t.screen_text();
  EXPECT_EQ(t.wait_exit().code, 0);
}

TEST(HarnessSelfTest, UnreadInputCountsWhatTheProgramHasNotRead) {
  // The shell waits on a fifo, not on the terminal, until we let it go.
  e2e::Terminal t(shell("stty raw -echo; mkfifo go; echo ready; read x < go; "
                        "head -c 5 >/dev/null; echo done"));
  // "ready" is printed after stty and mkfifo, so raw mode is on and the fifo exists from here.
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.send("12345");
  // Raw mode makes the bytes count without a line end, and nothing reads them while the shell is
  // held at the fifo.
  EXPECT_TRUE(t.wait_for([&] { return t.unread_input() == 5; })) << t.unread_input();
  // Opening the fifo for writing releases the shell's redirection, and the newline completes its
  // read.
  std::ofstream(t.work_dir() + "/go") << "\n";
  EXPECT_TRUE(t.wait_for_text("done"));
  EXPECT_EQ(t.unread_input(), 0);
}

TEST(HarnessSelfTest, KeyByteSequences) {
  EXPECT_EQ(e2e::keys::alt('q'), "\x1bq");
  EXPECT_EQ(e2e::keys::ctrl('c'), "\x03");
  // 'Z' is 0x5A, and its low five bits are 0x1A.
  EXPECT_EQ(e2e::keys::ctrl('Z'), "\x1a");
}

TEST(HarnessSelfTest, BigInputIsWrittenWhileTheProgramKeepsWriting) {
  // More than the pty holds: send() has to wait for the reader.
  e2e::Terminal t(shell("stty raw -echo; echo ready; head -c 200000 | wc -c"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.send(std::string(200000, 'x'));
  // Echo is off, so the count printed by wc is the only source of this text; a lost byte would
  // change it.
  ASSERT_TRUE(t.wait_for_text("200000")) << t.screen_text();
  EXPECT_EQ(t.wait_exit().code, 0);
}

TEST(HarnessSelfTest, TerminalModesAreTracked) {
  e2e::Terminal t(shell("printf '\\033[?1049h\\033[?25l\\033[?1003h'; stty raw -echo; "
                        "echo set; read x"));
  // The mode sequences come before "set" in the output, so the emulator has handled them once it
  // shows. The final read keeps the shell alive during the checks.
  ASSERT_TRUE(t.wait_for_text("set"));
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_FALSE(t.cursor_visible());
  EXPECT_NE(t.mouse_mode(), 0);
  EXPECT_NE(t.termios_changes(), "");
  std::string problems = t.restoration_problems();
  EXPECT_NE(problems.find("alternate screen"), std::string::npos) << problems;
  EXPECT_NE(problems.find("mouse"), std::string::npos) << problems;
}

TEST(HarnessSelfTest, ARestoringProgramLeavesNoProblems) {
  e2e::Terminal t(shell("saved=$(stty -g); printf '\\033[?1049h\\033[?25l\\033[?1003h'; "
                        "stty raw -echo; printf '\\033[?1003l\\033[?25h\\033[?1049l'; "
                        "stty \"$saved\"; echo done"));
  EXPECT_EQ(t.wait_exit().code, 0);
  ASSERT_TRUE(t.wait_for_text("done"));
  // The harness still holds the slave, so the restored termios can be read after the shell has
  // ended.
  EXPECT_EQ(t.restoration_problems(), "");
}

TEST(HarnessSelfTest, ResizeReachesTheProgram) {
  e2e::Terminal t(shell("trap 'stty size' WINCH; echo ready; "
                        "while :; do read x && break; done"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.resize(30, 100);
  EXPECT_EQ(t.rows(), 30);
  // Printed by the WINCH trap, so it shows both that the signal arrived and that the kernel had
  // the new size.
  ASSERT_TRUE(t.wait_for_text("30 100")) << t.screen_text();
  // Completes a read, which breaks the loop; a read that fails only starts the next round.
  t.send("\r");
  EXPECT_EQ(t.wait_exit().code, 0);
}

TEST(HarnessSelfTest, SignalEndIsReported) {
  e2e::Terminal t(shell("echo ready; read x"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  EXPECT_TRUE(t.running());
  t.kill_with(SIGTERM);
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_TRUE(status.finished);
  EXPECT_EQ(status.signal, SIGTERM);
}

TEST(HarnessSelfTest, HangUpReachesTheProgram) {
  e2e::Terminal t(shell("echo ready; read x"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  t.hang_up();
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_TRUE(status.finished);
  EXPECT_EQ(status.signal, SIGHUP) << status.describe();
  // Hanging up closes the descriptor but keeps the emulator, so the last screen is still readable.
  EXPECT_EQ(t.row(0), "ready");
}

TEST(HarnessSelfTest, WaitsFailAtTheirTimeout) {
  e2e::Terminal t(shell("echo ready; read x"));
  ASSERT_TRUE(t.wait_for_text("ready"));
  EXPECT_FALSE(t.wait_for_text("never shown", 200));
  // The shell is still blocked in read, so the status comes back unfinished; the destructor then
  // kills it.
  e2e::ExitStatus status = t.wait_exit(200);
  EXPECT_FALSE(status.finished);
  EXPECT_EQ(status.describe(), "still running");
}

TEST(HarnessSelfTest, WaitEndsEarlyWhenTheProgramEnds) {
  e2e::Terminal t(shell("echo bye"));
  // The condition can never hold; the wait must notice the end rather
  // than run into its bound.
  EXPECT_FALSE(t.wait_for_text("never shown", 60000));
  // A timeout of 0 is enough because the previous wait already collected the exit.
  EXPECT_TRUE(t.wait_exit(0).finished);
}

}  // namespace
