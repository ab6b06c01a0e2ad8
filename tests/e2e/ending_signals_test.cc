// Signals that end the program by their default action: every one of them
// puts the terminal back, removes a copy being written and then ends the
// process by the same signal, as SIGTERM does.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"
#include "platform/ending_signals.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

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

}  // namespace
