// build/fm's file commands through a terminal: copy, rename and erase
// reached by their shortcuts, with the files on disk checked afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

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

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool shown(const Terminal& t, const std::string& text) {
  return t.screen_text().find(text) != std::string::npos;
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
  EXPECT_EQ(contents(work + "/sub/alpha.txt"), "first file");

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
  EXPECT_EQ(contents(work + "/sub/gamma.txt"), "third file");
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
  EXPECT_EQ(contents(work + "/omega.txt"), "first file");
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

}  // namespace
