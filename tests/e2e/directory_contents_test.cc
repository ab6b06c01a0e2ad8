// build/fm on directories that strain the file window: one that cannot be
// read, one too large for the window, a tree with a link loop and more
// directories than Show All Dirs keeps, and names no DOS name can hold.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::quit;
using e2e::Terminal;
namespace fs = std::filesystem;
namespace keys = e2e::keys;

e2e::LaunchOptions drive_c(std::function<void(const std::string& c)> fill) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [fill](const std::string& root) { fill(root + "/work"); };
  return options;
}

void touch(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << path;
  ::close(fd);
}

// The first cell of the cursor entry, reading row by row; false if none.
bool highlight(const Terminal& t, int& row, int& column) {
  for (row = e2e::kFirstEntryRow; row < t.rows() - 1; ++row)
    for (column = 1; column < t.columns() - 1; ++column)
      if (t.cell(row, column).background == e2e::kCursorBackground && t.cell(row, column).text != " ")
        return true;
  return false;
}

bool no_files_shown(const Terminal& t) {
  return t.screen_text().find("No files!") != std::string::npos && e2e::ready(t);
}

// Permission bits do not stop root, so the directory is taken from under
// the window: removed, or replaced by a file of the same name.  Its
// search then fails as an unreadable one does.
TEST(DirectoryContentsE2E, ADirectoryThatCannotBeReadShowsNoFiles) {
  for (bool replace_by_file : {false, true}) {
    SCOPED_TRACE(replace_by_file ? "replaced by a file" : "removed");
    Terminal t(drive_c([](const std::string& c) {
      fs::create_directories(c + "/SUB");
      touch(c + "/SUB/INNER.TXT");
      touch(c + "/KEEP.TXT");
    }));
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    t.send(keys::kEnd);
    ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "SUB\\"); })) << t.screen_text();
    t.send(keys::kEnter);
    ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "INNER.TXT"); })) << t.screen_text();

    fs::remove_all(t.work_dir() + "/SUB");
    if (replace_by_file) touch(t.work_dir() + "/SUB");
    t.send(keys::alt('n'));  // Reread Current Dir
    ASSERT_TRUE(t.wait_for([&] { return no_files_shown(t); })) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("INNER.TXT"), std::string::npos) << t.screen_text();
    EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), 0) << t.screen_text();
    // An empty window ignores the cursor keys and goes on working.
    t.send(keys::kRight);
    // Back to the parent, with the cursor on the name left if it is there.
    t.send(keys::kF3);
    const char* left = replace_by_file ? "SUB" : "KEEP.TXT";
    ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, left); })) << t.screen_text();
    EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), replace_by_file ? 2 : 1) << t.screen_text();
    quit(t);
  }
}

TEST(DirectoryContentsE2E, HundredThousandFilesFillTheWindowToItsCapacity) {
  Terminal t(drive_c([](const std::string& c) {
    char name[32];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(name, sizeof name, "/F%05d.TXT", i);
      touch(c + name);
    }
  }));
  ASSERT_TRUE(t.wait_for([&] { return t.row(11).find("\u2580\u2580\u2580") != std::string::npos; }))
      << t.screen_text();
  t.send("x");  // past the start-up screen
  ASSERT_TRUE(t.wait_for([&] {
    return t.screen_text().find("Max # files per window reached, some file names skipped") !=
           std::string::npos;
  }, 60000)) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }, 30000)) << t.screen_text();
  EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), 1000) << t.screen_text();
  // Every entry row holds five names.
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r) {
    std::string text = t.row(r);
    int names = 0;
    for (std::size_t at = text.find(".TXT"); at != std::string::npos; at = text.find(".TXT", at + 1))
      ++names;
    EXPECT_EQ(names, 5) << "row " << r << "\n" << t.screen_text();
  }

  int row = 0, column = 0;
  ASSERT_TRUE(highlight(t, row, column)) << t.screen_text();
  EXPECT_EQ(row, e2e::kFirstEntryRow);
  t.send(keys::kRight);
  ASSERT_TRUE(t.wait_for([&] {
    int r = 0, c = 0;
    return highlight(t, r, c) && r == row && c > column;
  })) << t.screen_text();
  // End: the last of the thousand, on a page further on.
  const std::string first_shown = t.text(e2e::kFirstEntryRow, 3, 10);
  t.send(keys::kEnd);
  ASSERT_TRUE(t.wait_for([&] {
    int r = 0, c = 0;
    return t.text(e2e::kFirstEntryRow, 3, 10) != first_shown && highlight(t, r, c);
  })) << t.screen_text();
  quit(t);
}

// 300 directories under the root, each with one file, and a link back to
// the root.  Show All Dirs keeps 256 directory paths: the root and 255 of
// the others, so it lists the 301 entries of the root and 255 files.
TEST(DirectoryContentsE2E, ShowAllDirsStopsAt256DirectoriesAndSkipsTheLinkLoop) {
  Terminal t(drive_c([](const std::string& c) {
    char name[32];
    for (int i = 0; i < 300; ++i) {
      std::snprintf(name, sizeof name, "/D%03d", i);
      fs::create_directories(c + name);
      std::snprintf(name, sizeof name, "/D%03d/X%03d.TXT", i, i);
      touch(c + name);
    }
    fs::create_directory_symlink(".", c + "/LOOP");
  }));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), 301) << t.screen_text();

  t.send("d");
  ASSERT_TRUE(t.wait_for_text("Show All Dirs")) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::frame_count(t, "SELECTED:") != 301; }))
      << t.screen_text();
  EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), 301 + 255) << t.screen_text();
  // The title line above the entries names the tree.
  EXPECT_EQ(t.row(e2e::kFirstEntryRow).rfind("\u255e\u2561 C:\\... \u255e", 0), 0u)
      << t.screen_text();

  // Show All Dirs again leaves the mode: the root alone once more.
  t.send("d");
  ASSERT_TRUE(t.wait_for_text("Show All Dirs")) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::frame_count(t, "SELECTED:") == 301; }))
      << t.screen_text();
  quit(t);
}

// Names with a newline, escape sequences, a bell and bytes that are no
// UTF-8; each with the raw bytes that must never reach the terminal.
struct OddName {
  std::string name;
  std::string raw;
};

TEST(DirectoryContentsE2E, OddBytesInNamesShowAsAliasesAndNeverReachTheTerminalRaw) {
  const std::vector<OddName> odd = {
      {"a\nline.txt", "a\nline"},         {"e\x1b[2Jwipe", "\x1b[2Jwipe"},
      {"\x1b]0;pwned\a", "\x1b]0;pwned"}, {"\xff\xfe\x80.txt", "\xff\xfe"},
      {"bell\a.txt", "bell\a"},
  };
  Terminal t(drive_c([&](const std::string& c) {
    for (const OddName& o : odd) touch(c + "/" + o.name);
    touch(c + "/PLAIN.TXT");
  }));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  EXPECT_EQ(e2e::frame_count(t, "SELECTED:"), 6) << t.screen_text();
  int aliases = 0;
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r) {
    std::string text = t.row(r);
    for (std::size_t at = text.find('~'); at != std::string::npos; at = text.find('~', at + 1))
      ++aliases;
  }
  EXPECT_EQ(aliases, static_cast<int>(odd.size())) << t.screen_text();
  // Walking over every entry redraws each name highlighted and plain.
  for (int k = 0; k < 5; ++k) t.send(keys::kRight);
  t.send(keys::alt('i'));  // one name a row, with its details
  ASSERT_TRUE(t.wait_for([&] { return t.row(7).find("NAME") != std::string::npos; }))
      << t.screen_text();
  t.send(keys::kHome);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.unread_input() == 0; }));

  for (const OddName& o : odd)
    EXPECT_EQ(t.output().find(o.raw), std::string::npos) << testing::PrintToString(o.name);
  // The frame is whole: borders, menu bar and status line where they belong.
  EXPECT_EQ(t.row(0).rfind(" Dir  Files  Help", 0), 0u) << t.screen_text();
  EXPECT_EQ(t.cell(t.rows() - 1, 0).text, "\u2558") << t.screen_text();
  for (int r = e2e::kFirstEntryRow + 1; r < t.rows() - 1; ++r) {
    EXPECT_EQ(t.cell(r, 0).text, "\u2502") << r << "\n" << t.screen_text();
    EXPECT_EQ(t.cell(r, t.columns() - 1).text, "\u2502") << r << "\n" << t.screen_text();
  }
  quit(t);
}

}  // namespace

namespace {

// A heap that runs out while a huge directory is indexed ends the program
// with the out-of-memory message and exit code 4, the terminal put back.
// The address-space limit would stop the sanitizers' own mappings.
TEST(DirectoryContentsE2E, AnExhaustedHeapEndsWithTheMessageAndCodeFour) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit leaves no room for AddressSanitizer";
#else
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "prlimit is not installed";
  e2e::LaunchOptions options = drive_c([](const std::string& c) {
    // Long names: the index holds every one (an alias depends on all of
    // them), 100,000 of them more than the limit leaves room for.
    const std::string tail(200, 'x');
    char name[32];
    for (int i = 0; i < 100000; ++i) {
      std::snprintf(name, sizeof name, "/F%05d", i);
      touch(c + name + tail + ".TXT");
    }
  });
  options.program = "/usr/bin/prlimit";
  options.args = {"--as=30000000", FM_BINARY};
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return t.row(11).find("\u2580\u2580\u2580") != std::string::npos; }))
      << t.screen_text();
  t.send("x");
  // The memory held back at start is what lets the message be shown.
  ASSERT_TRUE(t.wait_for([&] {
    return t.screen_text().find("Folimare ran out of memory!") != std::string::npos ||
           t.wait_exit(0).finished;
  }, 60000)) << t.screen_text();
  EXPECT_NE(t.screen_text().find("Folimare ran out of memory!"), std::string::npos)
      << t.screen_text();
  t.send(keys::kEsc);
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 4) << status.describe() << "\n" << t.screen_text();
  EXPECT_EQ(t.restoration_problems(), "");
#endif
}

}  // namespace
