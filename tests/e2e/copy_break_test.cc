// A break during one large copy, through the terminal: Ctrl-C typed, or
// SIGINT sent, while a large file is being copied over an older one (the
// process stopped meanwhile, so the break always meets the copy
// unfinished).  The question comes while the copy is still unfinished (not
// after the file), and Y leaves the old target as it was and nothing else
// beside it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "e2e/copy_watch.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

TEST(CopyBreakE2E, BreakDuringALargeCopyStopsItWithTheOldTargetKept) {
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "Ctrl-C typed" : "SIGINT");
    Terminal t(e2e::long_copy_options("the old copy"));
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
    const fs::path sub = t.root() + "/work/sub";
    t.send(keys::alt('c'));
    ASSERT_TRUE(t.wait_for([&] { return e2e::shown(t, "Copy to where?"); })) << t.screen_text();
    t.send("sub\r");
    ASSERT_TRUE(t.wait_for([&] { return e2e::shown(t, "Overwrite BIG.DAT"); })) << t.screen_text();
    t.send("y");
    std::string copy;
    ASSERT_TRUE(
        t.wait_for([&] { return !(copy = e2e::copy_being_written(t.pid(), sub)).empty(); }, 30000))
        << t.screen_text();
    t.kill_with(SIGSTOP);
    if (typed)
      t.send(e2e::keys::ctrl('c'));
    else
      t.kill_with(SIGINT);
    t.kill_with(SIGCONT);
    ASSERT_TRUE(t.wait_for([&] { return e2e::shown(t, "Interrupt? (Y/n):"); }, 30000))
        << t.screen_text();
    // The program waits at the question: the copy stands where it stopped.
    EXPECT_GE(e2e::size_of(copy), 0);
    EXPECT_LT(e2e::size_of(copy), static_cast<long long>(e2e::kLongCopySize));
    t.send("y");
    ASSERT_TRUE(t.wait_for([&] {
      return e2e::ready(t) && e2e::copy_being_written(t.pid(), sub).empty();
    })) << t.screen_text();
    EXPECT_EQ(e2e::file_contents(sub / "big.dat"), "the old copy");
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 1);
    t.send(keys::alt('q'));
    const e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.code, 0) << status.describe();
    EXPECT_EQ(t.restoration_problems(), "");
  }
}

}  // namespace
