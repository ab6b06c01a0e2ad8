// What a long copy shows on the terminal while it runs: "copying " and the
// name as soon as the file's copy begins (the screen is read while the
// copy is still being written), and once the copy has taken more than half
// a second, the share done beside the name.
#include <gtest/gtest.h>

#include <signal.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/copy_watch.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

TEST(CopyProgressE2E, ALongCopyShowsItsNameAtOnceAndThenTheShareDone) {
  Terminal t(e2e::long_copy_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
  const std::string sub = t.root() + "/work/sub";
  const int status_row = t.rows() - 1;
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for_row(status_row, "copying BIG.DAT", 30000)) << t.screen_text();
  t.kill_with(SIGSTOP);
  // The name is there before the copy is done (if it has begun at all).
  EXPECT_FALSE(fs::exists(sub + "/big.dat"));
  const std::string copy = e2e::copy_being_written(t.pid(), sub);
  if (!copy.empty()) {
    EXPECT_LT(e2e::size_of(copy), static_cast<long long>(e2e::kLongCopySize));
  }

  // The copy takes longer than half a second: the process stays stopped
  // that long (the condition under test is the time the copy takes).
  const auto resume_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  t.wait_for([&] { return std::chrono::steady_clock::now() >= resume_at; }, 5000);
  t.kill_with(SIGCONT);
  // "copying BIG.DAT 42%": the share done, -1 while the row shows none.
  const auto share_shown = [&] {
    const std::string row = t.row(status_row);
    const std::string label = "copying BIG.DAT ";
    const std::size_t at = row.find(label);
    if (at == std::string::npos) return -1;
    std::size_t end = at + label.size();
    int percent = 0;
    bool digits = false;
    for (; end < row.size() && std::isdigit(static_cast<unsigned char>(row[end])); ++end) {
      percent = percent * 10 + (row[end] - '0');
      digits = true;
    }
    return digits && end < row.size() && row[end] == '%' ? percent : -1;
  };
  int share = -1;
  ASSERT_TRUE(t.wait_for([&] { return (share = share_shown()) >= 0; }, 30000)) << t.screen_text();
  t.kill_with(SIGSTOP);
  EXPECT_LT(share, 100);
  EXPECT_LT(e2e::size_of(e2e::copy_being_written(t.pid(), sub)),
            static_cast<long long>(e2e::kLongCopySize));
  t.kill_with(SIGCONT);

  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(sub + "/big.dat"); }, 30000))
      << t.screen_text();
  EXPECT_EQ(fs::file_size(sub + "/big.dat"), e2e::kLongCopySize);
  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

}  // namespace
