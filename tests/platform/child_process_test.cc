// Children run with default signal handling in the directory asked for,
// this process ignores the keyboard's signals only while one runs, and
// failed starts come back as DOS error numbers.
#include "platform/child_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/ending_signals.h"
#include "support/environment.h"
#include "support/temp_dir.h"

namespace dos {
namespace {

std::atomic<int> g_caught{0};
void count_signal(int) { g_caught.fetch_add(1); }

ChildOutcome sh(const std::string& script, const std::string& directory = "/",
                std::vector<std::pair<std::string, std::string>> environment = {}) {
  ChildCommand command;
  command.argv = {"/bin/sh", "-c", script};
  command.directory = directory;
  command.environment = std::move(environment);
  return run_child(command);
}

TEST(ChildProcess, TheChildGetsDefaultSignalsTheDirectoryAndTheVariables) {
  test::TempDir tmp;
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGTERM, &ignore, &previous);
  sigset_t blocked, old_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &old_mask);
    // pwd and printf run in the shell; grep replaces it, so its status shows
  // what the shell was given.
  ChildOutcome outcome = sh("pwd > where; printf %s \"$FM_A\" > a; "
                            "exec grep -E '^Sig(Ign|Blk)' /proc/self/status > status",
                            tmp.path(), {{"FM_A", "one two"}});
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  sigaction(SIGTERM, &previous, nullptr);
  ASSERT_TRUE(outcome.started);
  EXPECT_EQ(outcome.exit_code, 0);
  // Signals 1 to 31 (the C library keeps two real-time ones for itself).
  const std::string status = tmp.read_file("status");
  const std::size_t blocked_at = status.find("SigBlk:\t"), ignored_at = status.find("SigIgn:\t");
  ASSERT_NE(blocked_at, std::string::npos);
  ASSERT_NE(ignored_at, std::string::npos);
  EXPECT_EQ(std::strtoull(status.c_str() + blocked_at + 8, nullptr, 16) & 0x7FFFFFFFu, 0u) << status;
  EXPECT_EQ(std::strtoull(status.c_str() + ignored_at + 8, nullptr, 16) & 0x7FFFFFFFu, 0u) << status;
  EXPECT_EQ(tmp.read_file("where"), tmp.path() + "\n");
  EXPECT_EQ(tmp.read_file("a"), "one two");
}

// The program ignores SIGXFSZ (a write past ulimit -f fails instead of
// ending it); a child finds it as the program was started with it.
TEST(ChildProcess, TheChildFindsTheFileSizeSignalAsTheProgramFoundIt) {
  test::TempDir tmp;
  const unsigned long long xfsz_bit = 1ull << (SIGXFSZ - 1);
  for (const bool found_ignored : {false, true}) {
    SCOPED_TRACE(found_ignored ? "found ignored" : "found at its default");
    struct sigaction found {
    }, previous{};
    found.sa_handler = found_ignored ? SIG_IGN : SIG_DFL;
    sigaction(SIGXFSZ, &found, &previous);
    ignore_file_size_signal();
    struct sigaction now {};
    sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ChildOutcome outcome = sh("exec grep -E '^SigIgn' /proc/self/status > status", tmp.path());
    ASSERT_TRUE(outcome.started);
    const std::string status = tmp.read_file("status");
    const std::size_t at = status.find("SigIgn:\t");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ((std::strtoull(status.c_str() + at + 8, nullptr, 16) & xfsz_bit) != 0, found_ignored)
        << status;
    file_size_signal_reset();
    sigaction(SIGXFSZ, nullptr, &now);
    EXPECT_EQ(now.sa_handler, found.sa_handler);
    sigaction(SIGXFSZ, &previous, nullptr);
  }
}

TEST(ChildProcess, CtrlCReachesTheChildAndNotUs) {
  struct sigaction counting {}, previous {};
  counting.sa_handler = count_signal;
  sigaction(SIGINT, &counting, &previous);
  g_caught = 0;
  // The child sends SIGINT to its parent, as the terminal sends it to the
  // whole foreground group, then to itself.
  ChildOutcome outcome = sh("kill -INT $PPID; kill -INT $$");
  EXPECT_TRUE(outcome.started);
  EXPECT_TRUE(outcome.interrupted);
  EXPECT_EQ(outcome.signal, SIGINT);
  EXPECT_EQ(g_caught.load(), 0);
  // Our handler is back afterwards.
  ::raise(SIGINT);
  EXPECT_EQ(g_caught.load(), 1);
  sigaction(SIGINT, &previous, nullptr);

  ChildOutcome exited = sh("exit 3");
  EXPECT_EQ(exited.exit_code, 3);
  EXPECT_FALSE(exited.interrupted);
}

TEST(ChildProcess, FailedStartsGiveDosErrorNumbers) {
  test::TempDir tmp;
  std::string plain = tmp.write_file("plain", "#!/bin/sh\n");
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"/no/such/program"}, 2},
      {{plain}, 13},
      {{tmp.path()}, 13},
      {{}, 2},
  };
  for (const auto& [argv, error] : cases) {
    ChildCommand command;
    command.argv = argv;
    command.directory = "/";
    ChildOutcome outcome = run_child(command);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.error, error) << (argv.empty() ? "(none)" : argv[0]);
  }
  EXPECT_FALSE(sh("true", tmp.path() + "/missing").started);
  // No directory named: nothing starts in whatever directory we are in.
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(tmp.path());
  const ChildOutcome nowhere = sh("echo ran > ran", "");
  std::filesystem::current_path(saved);
  EXPECT_FALSE(nowhere.started);
  EXPECT_EQ(nowhere.error, 2);
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "/ran"));
}

TEST(ChildProcess, TheInterpreterIsComspecThenShellThenBinSh) {
  test::set_variable(&platform::Environment::comspec, "/usr/bin/dash");
  test::set_variable(&platform::Environment::shell, "/bin/bash");
  EXPECT_EQ(command_interpreter(), "/usr/bin/dash");
  test::set_variable(&platform::Environment::comspec, "");
  EXPECT_EQ(command_interpreter(), "/bin/bash");
  test::set_variable(&platform::Environment::comspec, std::nullopt);
  test::set_variable(&platform::Environment::shell, std::nullopt);
  EXPECT_EQ(command_interpreter(), "/bin/sh");
  platform::environment_reset();

  const std::pair<const char*, const char*> switches[] = {
      {"/bin/sh", "-c"},           {"C:\\DOS\\COMMAND.COM", "/c"}, {"/opt/dos/command.com", "/c"},
      {"cmd.exe", "/c"},           {"/usr/bin/zsh", "-c"},        {"commander", "-c"},
  };
  for (const auto& [interpreter, expected] : switches)
    EXPECT_EQ(interpreter_command_switch(interpreter), expected) << interpreter;
  EXPECT_TRUE(interpreter_is_posix("/bin/sh"));
  EXPECT_FALSE(interpreter_is_posix("COMMAND.COM"));
}

TEST(ChildProcess, ExecutableFilesAreRegularFilesWithAnExecuteBit) {
  test::TempDir tmp;
  std::string script = tmp.write_file("run.sh", "#!/bin/sh\n");
  std::string text = tmp.write_file("text", "x");
  ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
  EXPECT_TRUE(host_file_executable(script));
  EXPECT_FALSE(host_file_executable(text));
  EXPECT_FALSE(host_file_executable(tmp.path()));
  EXPECT_FALSE(host_file_executable(tmp.path() + "/missing"));
}

}  // namespace
}  // namespace dos
