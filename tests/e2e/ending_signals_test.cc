// Signals that end the program by their default action: every one of them
// puts the terminal back, removes a copy being written and then ends the
// process by the same signal, as SIGTERM does.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"
#include "platform/ending_signals.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// Every signal of the program's own list (platform/ending_signals.h):
// SIGTERM, SIGHUP, SIGQUIT, the faults SIGSEGV, SIGBUS, SIGFPE, SIGILL and
// SIGABRT, the ones nobody expects (SIGUSR1, SIGALRM, SIGXCPU, SIGPWR, ...)
// and every real-time signal.
std::vector<int> every_ending_signal() {
  const dos::SignalList& list = dos::ending_signals();
  return std::vector<int>(list.numbers, list.numbers + list.count);
}

class EndingSignalsE2E : public ::testing::TestWithParam<int> {};

TEST_P(EndingSignalsE2E, EachSignalGivesTheTerminalBackAndEndsByItself) {
  const int signal_number = GetParam();
  SCOPED_TRACE(strsignal(signal_number));
  Terminal t;
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(t.alternate_screen());
  t.kill_with(signal_number);
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.signal, signal_number) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

INSTANTIATE_TEST_SUITE_P(All, EndingSignalsE2E, ::testing::ValuesIn(every_ending_signal()),
                         [](const ::testing::TestParamInfo<int>& signal) {
                           const char* name = sigabbrev_np(signal.param);
                           return name ? std::string(name) : "RT" + std::to_string(signal.param);
                         });

// A file size limit stops the copy part way with SIGXFSZ, while the new
// file is open under its final name: it must not be left truncated.
TEST(EndingSignalsCopyE2E, ACopyStoppedByTheFileSizeLimitLeavesNoTruncatedFile) {
  ASSERT_TRUE(fs::exists("/usr/bin/prlimit"));
  constexpr std::uintmax_t kSize = std::uintmax_t{8} << 20;
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/sub");
    std::ofstream big(root + "/work/big.dat", std::ios::binary);
    const std::string block(1 << 20, 'b');
    for (std::uintmax_t k = 0; k < (kSize >> 20); ++k) big << block;
  };
  options.program = "/usr/bin/prlimit";
  options.args = {"--fsize=2097152", FM_BINARY};
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("sub\r");
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.signal, SIGXFSZ) << status.describe();
  EXPECT_FALSE(fs::exists(t.root() + "/work/sub/big.dat"));
  EXPECT_TRUE(fs::is_empty(t.root() + "/work/sub"));
  EXPECT_EQ(fs::file_size(t.root() + "/work/big.dat"), kSize);
  EXPECT_EQ(t.restoration_problems(), "");
}

}  // namespace
