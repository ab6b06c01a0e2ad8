// build/fm's directory tree through a terminal: opening it, every key and
// the mouse bar, clicks, Mkdir, Rmdir and its refusals, Write, leaving with
// and without the drive in the always-write list, Login, the /T start and
// the directory picker of the copy prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::quit;
using e2e::Terminal;
namespace fs = std::filesystem;
namespace keys = e2e::keys;

constexpr int kPathRow = 2;
constexpr int kFirstTreeRow = 4;

// Drive C: over the work directory: ALPHA (with ONE), BETA, GAMMA and a
// file.
e2e::LaunchOptions tree_options(std::vector<std::string> args = {}) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.args = std::move(args);
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/alpha/one");
    fs::create_directories(root + "/work/beta");
    fs::create_directories(root + "/work/gamma");
    std::ofstream(root + "/work/alpha/one/inside.txt") << "x";
    std::ofstream(root + "/work/readme.txt") << "hello";
  };
  return options;
}

std::string path_shown(const Terminal& t) { return t.text(kPathRow, 14, 30); }

bool path_is(Terminal& t, const std::string& path) {
  return t.wait_for([&] { return path_shown(t).rfind(path + " ", 0) == 0; });
}

bool open_tree(Terminal& t) {
  if (!e2e::start_past_logo(t)) return false;
  t.send(keys::alt('t'));
  return t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; });
}

bool box_shows(Terminal& t, const std::string& text) { return t.wait_for_text(text); }

TEST(TreeE2E, EveryKeyAndTheMouseMoveTheHighlight) {
  Terminal t(tree_options());
  ASSERT_TRUE(open_tree(t)) << t.screen_text();
  EXPECT_NE(t.row(kFirstTreeRow).find("C:\\ "), std::string::npos) << t.screen_text();
  EXPECT_NE(t.row(kFirstTreeRow).find("ALPHA"), std::string::npos);
  EXPECT_NE(t.row(kFirstTreeRow).find("ONE"), std::string::npos);
  ASSERT_TRUE(path_is(t, "C:\\"));

  struct Step {
    std::string key;
    const char* path;
  } steps[] = {
      {std::string(keys::kRight), "C:\\ALPHA"},    {std::string(keys::kRight), "C:\\ALPHA\\ONE"},
      {std::string(keys::kLeft), "C:\\ALPHA"},     {std::string(keys::kDown), "C:\\BETA"},
      {keys::ctrl('z'), "C:\\GAMMA"},              {std::string(keys::kUp), "C:\\BETA"},
      {keys::ctrl('w'), "C:\\ALPHA"},              {std::string(keys::kEnd), "C:\\GAMMA"},
      {std::string(keys::kHome), "C:\\"},          {std::string(keys::kPageDown), "C:\\GAMMA"},
      {std::string(keys::kPageUp), "C:\\"},        {"\x1b[1;5C", "C:\\ALPHA"},  // Ctrl-Right
      {"\x1b[1;5C", "C:\\ALPHA\\ONE"},             {std::string(keys::kF3), "C:\\ALPHA"},
      {"\x1b[1;5D", "C:\\"},                       // Ctrl-Left
  };
  for (const Step& s : steps) {
    t.send(s.key);
    ASSERT_TRUE(path_is(t, s.path)) << s.path << "\n" << t.screen_text();
  }

  // A click on BETA, then the mouse bar's arrows and Parent.
  int row = 0, column = 0;
  ASSERT_TRUE(e2e::find_entry(t, "BETA", row, column, kFirstTreeRow)) << t.screen_text();
  t.send(keys::left_click(row, column + 1));
  ASSERT_TRUE(path_is(t, "C:\\BETA")) << t.screen_text();
  const std::string bar = t.row(3);
  const auto button = [&](const std::string& label) {
    return e2e::column_of(bar, bar.find(label));
  };
  ASSERT_NE(bar.find("Parent"), std::string::npos) << bar;
  ASSERT_TRUE(e2e::wait_click_interval(t, row, column + 1));
  t.send(keys::left_click(3, button("Parent")));
  ASSERT_TRUE(path_is(t, "C:\\")) << t.screen_text();
  ASSERT_TRUE(e2e::wait_click_interval(t, 3, button("Parent")));
  t.send(keys::left_click(3, button("\u2192")));  // the right arrow
  ASSERT_TRUE(path_is(t, "C:\\ALPHA")) << t.screen_text();

  // Esc leaves the tree for the file window and the main bar.
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Dir  Files") != std::string::npos; }));
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }));
  quit(t);
}

TEST(TreeE2E, MkdirRmdirWriteAndLeaving) {
  Terminal t(tree_options());
  ASSERT_TRUE(open_tree(t)) << t.screen_text();
  const std::string work = t.root() + "/work";

  // Mkdir of a lower-case name below the root.
  t.send("m");
  ASSERT_TRUE(box_shows(t, "Enter the new subdirectory name:")) << t.screen_text();
  t.send("newdir\r");
  ASSERT_TRUE(t.wait_for_text("NEWDIR")) << t.screen_text();
  EXPECT_TRUE(fs::is_directory(work + "/newdir"));

  // Rmdir refuses the root, the current directory and a full directory.
  t.send("r");
  ASSERT_TRUE(box_shows(t, "You can't delete the root directory!")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("You can't") == std::string::npos; }));
  t.send(std::string(keys::kRight) + std::string(keys::kRight));
  ASSERT_TRUE(path_is(t, "C:\\ALPHA\\ONE"));
  t.send("r");
  ASSERT_TRUE(box_shows(t, "Unable to remove dir: Directory not empty")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Unable to remove") == std::string::npos; }));
  EXPECT_TRUE(fs::is_directory(work + "/alpha/one"));

  // NEWDIR goes, the highlight moves to its previous sibling.
  t.send(std::string(keys::kEnd));
  ASSERT_TRUE(path_is(t, "C:\\NEWDIR")) << t.screen_text();
  t.send("r");
  ASSERT_TRUE(path_is(t, "C:\\GAMMA")) << t.screen_text();
  EXPECT_FALSE(fs::exists(work + "/newdir"));
  EXPECT_EQ(t.screen_text().find("NEWDIR"), std::string::npos);

  // Write puts the tree file in the root.
  t.send("w");
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(work + "/fm.dir"); }));
  fs::remove(work + "/fm.dir");

  // With no drive to write always and no prompt, leaving writes nothing
  // (SECOND is made below the highlighted GAMMA).
  t.send("m");
  ASSERT_TRUE(box_shows(t, "Enter the new subdirectory name:"));
  t.send("second\r");
  ASSERT_TRUE(t.wait_for_text("SECOND"));
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Dir  Files") != std::string::npos; }));
  EXPECT_FALSE(fs::exists(work + "/fm.dir"));

  // C: in the always-write list: leaving after a change writes the file
  // without a question.
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }));
  t.send("o");
  ASSERT_TRUE(t.wait_for_text("Select Drives to Always Write")) << t.screen_text();
  t.send("d");
  ASSERT_TRUE(box_shows(t, "Enter Drives to always write DIR TREE data to:")) << t.screen_text();
  t.send("c\r");
  ASSERT_TRUE(box_shows(t, "Write changed parameters to disk? (y/N):")) << t.screen_text();
  t.send("n");
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Write changed") == std::string::npos; }));
  // The pull-down closed with its command.
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Prompt to Write") == std::string::npos; }));
  t.send(std::string(keys::kEnd));
  ASSERT_TRUE(path_is(t, "C:\\GAMMA\\SECOND")) << t.screen_text();
  t.send("r");
  ASSERT_TRUE(path_is(t, "C:\\GAMMA")) << t.screen_text();  // an only child: its parent
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(work + "/fm.dir"); })) << t.screen_text();
  EXPECT_EQ(t.screen_text().find("Directory structure changed"), std::string::npos);
  quit(t);
}

TEST(TreeE2E, LoginByEnterAndByDoubleClick) {
  Terminal t(tree_options());
  ASSERT_TRUE(open_tree(t)) << t.screen_text();
  t.send(std::string(keys::kRight) + std::string(keys::kRight));
  ASSERT_TRUE(path_is(t, "C:\\ALPHA\\ONE"));
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Dir  Files") != std::string::npos; }));
  ASSERT_TRUE(t.wait_for_text("INSIDE.TXT")) << t.screen_text();
  EXPECT_TRUE(path_is(t, "C:\\ALPHA\\ONE"));

  // Back in the tree the highlight starts on the window's directory,
  // which Rmdir refuses to remove.
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }));
  ASSERT_TRUE(path_is(t, "C:\\ALPHA\\ONE"));
  t.send("r");
  ASSERT_TRUE(box_shows(t, "You can't delete the current directory!")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("You can't") == std::string::npos; }));
  int row = 0, column = 0;
  ASSERT_TRUE(e2e::find_entry(t, "GAMMA", row, column, kFirstTreeRow)) << t.screen_text();
  t.send(keys::left_click(row, column) + keys::left_click(row, column));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Dir  Files") != std::string::npos; }))
      << t.screen_text();
  EXPECT_TRUE(path_is(t, "C:\\GAMMA")) << t.screen_text();
  quit(t);
}

TEST(TreeE2E, OptionTStartsInTheTree) {
  Terminal t(tree_options({"/T"}));
  ASSERT_TRUE(t.wait_for([&] { return t.row(11).find("\u2580\u2580\u2580") != std::string::npos; }));
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }))
      << t.screen_text();
  EXPECT_NE(t.row(kFirstTreeRow).find("ALPHA"), std::string::npos) << t.screen_text();
  EXPECT_TRUE(path_is(t, "C:\\"));
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for_text("README.TXT")) << t.screen_text();
  quit(t);
}

TEST(TreeE2E, ThePickerFillsTheCopyPrompt) {
  Terminal t(tree_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(std::string(keys::kEnd));  // the cursor on README.TXT
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.text(kFirstTreeRow, 33, 6) == "  C:\\ "; })) << t.screen_text();
  t.send(std::string(keys::kDown));  // stays: the root has no level-mates
  t.send(std::string(keys::kRight) + std::string(keys::kDown));
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for_text("C:\\BETA")) << t.screen_text();
  EXPECT_EQ(t.text(kFirstTreeRow, 33, 6).find("C:\\"), std::string::npos) << "the box is closed";
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }));
  quit(t);
}

}  // namespace
