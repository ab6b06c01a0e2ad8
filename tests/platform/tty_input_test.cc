/*
 * Checks how the escape delay is read from the environment, then how input reads behave on a pipe
 * that is empty, holds more than the buffer, and is closed.
 */
#include "platform/tty_input.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include "support/environment.h"

namespace term {
namespace {

TEST(TtyInput, EscapeDelayFromTheEnvironment) {
  // 0 and 10000 are the accepted ends; 10001 and -1 give 25 instead of being clamped, and 12ms is
  // not cut to 12.
  const std::pair<const char*, int> cases[] = {
      {nullptr, 25}, {"", 25},   {"0", 0},     {"100", 100}, {"10000", 10000},
      {"10001", 25}, {"-1", 25}, {"12ms", 25}, {"abc", 25},
  };
  for (const auto& [value, expected] : cases) {
    test::set_variable(&platform::Environment::escdelay,
                       value ? std::optional<std::string>(value) : std::nullopt);
    EXPECT_EQ(escape_delay_ms(), expected) << (value ? value : "(unset)");
  }
  platform::environment_reset();
}

// Standard input replaced by a pipe for the length of a test.
class TtyInputStdin : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    saved_ = dup(STDIN_FILENO);
    ASSERT_GE(saved_, 0);
    ASSERT_EQ(dup2(fds_[0], STDIN_FILENO), STDIN_FILENO);
    close(fds_[0]);
    set_input_source(nullptr);
  }
  void TearDown() override {
    if (fds_[1] >= 0) close(fds_[1]);
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(TtyInputStdin, ReadsWhatIsThereAndSeesTheEnd) {
  std::uint8_t buffer[8];
  EXPECT_EQ(read_input(buffer, sizeof buffer, 0).status, ReadStatus::kTimeout);
  ASSERT_EQ(write(fds_[1], "abcdefghij", 10), 10);
  // Ten bytes meet an eight-byte buffer: this read fills it, and the last two wait for the next.
  ReadResult got = read_input(buffer, sizeof buffer, 0);
  ASSERT_EQ(got.status, ReadStatus::kBytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got.count), "abcdefgh");
  got = read_input(buffer, sizeof buffer, -1);
  ASSERT_EQ(got.status, ReadStatus::kBytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), got.count), "ij");
  // This was the last write end, so the pipe now reports its end; the -1 below keeps TearDown from
  // closing the descriptor again.
  close(fds_[1]);
  fds_[1] = -1;
  EXPECT_EQ(read_input(buffer, sizeof buffer, -1).status, ReadStatus::kEnd);
  EXPECT_EQ(read_input(buffer, sizeof buffer, 0).status, ReadStatus::kEnd);
}

}  // namespace
}  // namespace term
