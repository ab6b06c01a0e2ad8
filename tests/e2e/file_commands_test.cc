// build/fm's file commands through a terminal: copy, rename and erase
// reached by their shortcuts, with the files on disk checked afterwards.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// Drive C: over a working directory with three files and an empty SUB.
e2e::LaunchOptions work_options() {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/sub");
    std::ofstream(root + "/work/alpha.txt") << "first file";
    std::ofstream(root + "/work/beta.txt") << "second file";
    std::ofstream(root + "/work/gamma.txt") << "third file";
  };
  return options;
}

void quit(Terminal& t) {
  t.send(keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe() << "\n" << t.screen_text();
  EXPECT_EQ(t.restoration_problems(), "");
}

TEST(FileCommandsE2E, CopyCurrentAndTaggedFilesByShortcut) {
  Terminal t(work_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  const std::string work = t.root() + "/work";
  ASSERT_TRUE(e2e::cursor_on(t, "ALPHA.TXT")) << t.screen_text();

  // Alt-C: the current file, to a directory typed in lower case.
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Copy to where?"); })) << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(work + "/sub/alpha.txt"); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(work + "/sub/alpha.txt"), "first file");

  // "+" tags BETA.TXT and GAMMA.TXT in turn; Alt-K copies both.
  t.send(keys::kDown);
  t.send("++");
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 2); })) << t.screen_text();
  t.send(keys::alt('k'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Copy to which dir?"); })) << t.screen_text();
  t.send("SUB\r");
  ASSERT_TRUE(t.wait_for([&] {
    return e2e::ready(t) && fs::exists(work + "/sub/beta.txt") && fs::exists(work + "/sub/gamma.txt");
  })) << t.screen_text();
  EXPECT_EQ(e2e::file_contents(work + "/sub/gamma.txt"), "third file");
  // Nothing else was written beside the copies.
  EXPECT_EQ(std::distance(fs::directory_iterator(work + "/sub"), fs::directory_iterator()), 3);
  quit(t);
}

TEST(FileCommandsE2E, RenameThenEraseAfterTheQuestion) {
  Terminal t(work_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  const std::string work = t.root() + "/work";

  t.send(keys::alt('r'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Enter new file name or directory name for"); }))
      << t.screen_text();
  t.send("omega.txt\r");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(work + "/omega.txt"); }))
      << t.screen_text();
  EXPECT_FALSE(fs::exists(work + "/alpha.txt"));
  EXPECT_EQ(e2e::file_contents(work + "/omega.txt"), "first file");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "OMEGA.TXT"); })) << t.screen_text();

  // The cursor is on BETA.TXT now that ALPHA.TXT has gone; "n" keeps it.
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "BETA.TXT"); })) << t.screen_text();
  t.send(keys::alt('e'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Erase BETA.TXT ? (y/N):"); })) << t.screen_text();
  t.send("n");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Erase BETA.TXT"); }));
  EXPECT_TRUE(fs::exists(work + "/beta.txt"));
  t.send(keys::alt('e'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Erase BETA.TXT ? (y/N):"); })) << t.screen_text();
  t.send("y");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !fs::exists(work + "/beta.txt"); }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return !shown(t, "BETA.TXT"); })) << t.screen_text();
  quit(t);
}

// Dir > Update Target Directory copies what the target lacks or holds in
// an older form; with Dir > Update existing files only, nothing new.
TEST(FileCommandsE2E, UpdateTargetDirectoryFromTheDirMenu) {
  Terminal t(work_options());
  const std::string work = t.root() + "/work";
  std::ofstream(work + "/sub/beta.txt") << "old second";
  std::ofstream(work + "/sub/gamma.txt") << "newer third";
  const auto now = fs::last_write_time(work + "/beta.txt");
  fs::last_write_time(work + "/sub/beta.txt", now - std::chrono::hours(48));
  fs::last_write_time(work + "/sub/gamma.txt", now + std::chrono::hours(48));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();

  t.send("du");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Update which target drive/dir?"); }))
      << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(work + "/sub/alpha.txt"); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(work + "/sub/alpha.txt"), "first file");
  EXPECT_EQ(e2e::file_contents(work + "/sub/beta.txt"), "second file");   // older copy replaced
  EXPECT_EQ(e2e::file_contents(work + "/sub/gamma.txt"), "newer third");  // newer copy kept

  // Update existing files only: a file the target lacks stays out.
  std::ofstream(work + "/delta.txt") << "fourth file";
  t.send(keys::alt('n'));  // Reread Current Dir
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "DELTA.TXT"); })) << t.screen_text();
  t.send("dx");  // the toggle leaves the pull-down open
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Update existing files only"); }))
      << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return !shown(t, "Update existing files only"); }))
      << t.screen_text();
  t.send("du");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Update which target drive/dir?"); }))
      << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Update which"); }))
      << t.screen_text();
  EXPECT_FALSE(fs::exists(work + "/sub/delta.txt"));
  quit(t);
}

// A copy stopped by a fatal signal (here SIGTERM while the new file is
// being written) leaves no partial file behind.  The source is a sparse
// file of 16 GiB, which takes no room on disk but seconds to copy, and the
// process is stopped as soon as the copy appears, so the signal always
// meets the copy unfinished.
TEST(FileCommandsE2E, ACopyEndedBySignalLeavesNoPartialFile) {
  constexpr std::uintmax_t kSize = std::uintmax_t{16} << 30;
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/sub");
    std::ofstream(root + "/work/big.dat", std::ios::binary).close();
    fs::resize_file(root + "/work/big.dat", kSize);
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
  const std::string copy = t.root() + "/work/sub/big.dat";
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Copy to where?"); })) << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(copy); }, 30000)) << t.screen_text();
  t.kill_with(SIGSTOP);
  std::error_code ignored;
  ASSERT_LT(fs::file_size(copy, ignored), kSize);
  t.kill_with(SIGTERM);
  t.kill_with(SIGCONT);
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.signal, SIGTERM) << status.describe();
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(std::distance(fs::directory_iterator(t.root() + "/work/sub"), fs::directory_iterator()), 0);
  EXPECT_EQ(fs::file_size(t.root() + "/work/big.dat"), kSize);
  EXPECT_EQ(t.restoration_problems(), "");
}

}  // namespace
