// build/fm's file commands through a terminal: copy, rename and erase
// reached by their shortcuts, with the files on disk checked afterwards.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/copy_watch.h"
#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;

using e2e::quit;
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
    return e2e::ready(t) && fs::exists(work + "/sub/beta.txt") &&
           fs::exists(work + "/sub/gamma.txt");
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

// A large file for the copies stopped part way: long enough to copy that
// the process is always stopped (SIGSTOP) while the copy is being written.
// Starts the copy of BIG.DAT into SUB (over the older copy, when there is
// one), and stops the process while the copy is being written; the file
// being written, "" when that failed.
std::string stop_mid_copy(Terminal& t, bool over_older) {
  if (!e2e::start_past_logo(t) || !e2e::cursor_on(t, "BIG.DAT")) return {};
  t.send(keys::alt('c'));
  if (!t.wait_for([&] { return shown(t, "Copy to where?"); })) return {};
  t.send("sub\r");
  if (over_older) {
    if (!t.wait_for([&] { return shown(t, "Overwrite BIG.DAT"); })) return {};
    t.send("y");
  }
  const std::string sub = t.root() + "/work/sub";
  std::string copy;
  if (!t.wait_for([&] { return !(copy = e2e::copy_being_written(t.pid(), sub)).empty(); }, 30000))
    return {};
  t.kill_with(SIGSTOP);
  const long long size = e2e::size_of(copy);
  EXPECT_GE(size, 0);
  EXPECT_LT(size, static_cast<long long>(e2e::kLongCopySize));
  return copy;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// A copy stopped by a fatal signal (here SIGTERM while the new file is
// being written) leaves no partial file behind.
TEST(FileCommandsE2E, ACopyEndedBySignalLeavesNoPartialFile) {
  Terminal t(e2e::long_copy_options(nullptr));
  ASSERT_FALSE(stop_mid_copy(t, false).empty()) << t.screen_text();
  t.kill_with(SIGTERM);
  t.kill_with(SIGCONT);
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.signal, SIGTERM) << status.describe();
  EXPECT_TRUE(names_in(t.root() + "/work/sub").empty());
  EXPECT_EQ(fs::file_size(t.root() + "/work/big.dat"), e2e::kLongCopySize);
  EXPECT_EQ(t.restoration_problems(), "");
}

// SIGKILL, which no program can catch, mid-copy: no file holds the copy's
// name half written.  A new copy leaves nothing; one over an older copy
// leaves the older copy whole.
TEST(FileCommandsE2E, ACopyKilledMidWayNeverLeavesAHalfFileUnderItsName) {
  for (const char* older : {static_cast<const char*>(nullptr), "the older copy"}) {
    SCOPED_TRACE(older ? "over an older copy" : "a new copy");
    Terminal t(e2e::long_copy_options(older));
    ASSERT_FALSE(stop_mid_copy(t, older != nullptr).empty()) << t.screen_text();
    t.kill_with(SIGKILL);
    const e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.signal, SIGKILL) << status.describe();
    const std::string sub = t.root() + "/work/sub";
    if (older) {
      EXPECT_EQ(names_in(sub), std::vector<std::string>{"big.dat"});
      EXPECT_EQ(e2e::file_contents(sub + "/big.dat"), older);
    } else {
      EXPECT_TRUE(names_in(sub).empty());
    }
  }
}

// The same on a host file system that makes no unnamed files: the copy is
// then a file of its own temporary name beside the target (~fm12345.tmp).
// SIGTERM, whose handler removes files marked unfinished, leaves nothing
// of it; SIGKILL may leave that file, never one under the copy's name.
// The program runs with a /proc of its own that is empty, so that it can
// neither reopen nor link an unnamed file and makes the named one.
TEST(FileCommandsE2E, WithoutUnnamedFilesACopyEndedMidWayLeavesOnlyItsTemporaryName) {
  if (std::system("unshare -m sh -c 'mount -t tmpfs none /proc' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no mount namespace to run the program in";
  const auto temporary = [](const std::string& name) {
    return name.size() == 12 && name.rfind("~fm", 0) == 0 && name.substr(8) == ".tmp";
  };
  for (const int ending : {SIGTERM, SIGKILL}) {
    for (const char* older : {static_cast<const char*>(nullptr), "the older copy"}) {
      SCOPED_TRACE(std::string(strsignal(ending)) + (older ? ", over an older copy" : ""));
      e2e::LaunchOptions options = e2e::long_copy_options(older);
      options.program = "/usr/bin/unshare";
      options.args = {"-m", "sh", "-c", "mount -t tmpfs none /proc && exec \"$0\"", FM_BINARY};
      Terminal t(options);
      const std::string copy = stop_mid_copy(t, older != nullptr);
      ASSERT_FALSE(copy.empty()) << t.screen_text();
      // The file being written has a name, and it is not the copy's.
      const std::string sub = t.root() + "/work/sub";
      std::vector<std::string> during = names_in(sub);
      std::erase(during, std::string("big.dat"));
      ASSERT_EQ(during.size(), 1u);
      EXPECT_TRUE(temporary(during[0])) << during[0];
      t.kill_with(ending);
      t.kill_with(SIGCONT);
      const e2e::ExitStatus status = t.wait_exit();
      EXPECT_EQ(status.signal, ending) << status.describe();
      std::vector<std::string> left = names_in(sub);
      if (older) {
        EXPECT_EQ(e2e::file_contents(sub + "/big.dat"), older);
        std::erase(left, std::string("big.dat"));
      }
      if (ending == SIGTERM)
        EXPECT_TRUE(left.empty()) << left.front();
      else
        EXPECT_EQ(left, during);
    }
  }
}

}  // namespace
