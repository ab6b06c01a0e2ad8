// --print-dir FILE (-P FILE): at the end build/fm writes the directory it
// was left in, so that a shell function can change to it; and the shell
// function of the manual page doing so in a real shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"
#include "e2e/sbin_tool.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

// A floppy image made by mkfs.fat, as a user makes one.
void make_floppy_image(const std::string& path) {
  ASSERT_EQ(
      std::system((e2e::sbin("mkfs.fat") + " -C '" + path + "' 1440 >/dev/null 2>&1").c_str()), 0);
}

e2e::LaunchOptions options_with(std::vector<std::string> args) {
  e2e::LaunchOptions options;
  options.drives = "C={root}";
  options.args = std::move(args);
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    std::filesystem::create_directories(root + "/work/Sub Dir/deeper");
    e2e::write_settings_file(root + "/files", e2e::quick_settings());
  };
  return options;
}

// Enter on the cursor's directory, the only entry of C:\WORK.
void into_sub_dir(Terminal& t) {
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return t.text(2, 14, 9) == "C:\\WORK\\S"; })) << t.screen_text();
}

// Every normal way out writes the directory it leaves in: Alt-Q the
// window's, Quit's E the current one, Quit's R (or Enter) the original.
TEST(ExitDirectoryE2E, TheDirectoryLeftInIsWrittenIntoTheFile) {
  struct Case {
    const char* label;
    std::vector<std::string> keys;  // after entering C:\WORK\SUBDI~...
    bool current;                   // the directory entered, else the start one
  };
  const Case cases[] = {
      {"Alt-Q", {keys::alt('q')}, true},
      {"Quit, Exit to current", {std::string(keys::kEsc), "y", "e"}, true},
      {"Quit, Return to original", {std::string(keys::kEsc), "y", "r"}, false},
      {"Quit, Enter returns", {std::string(keys::kEsc), "y", std::string(keys::kEnter)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A relative file is taken from where fm was started, however far the
    // window moved since.
    Terminal t(options_with({"-P", "../dir.txt"}));
    into_sub_dir(t);
    for (const std::string& k : c.keys) {
      // Each answer once its question shows (Esc and a letter at once
      // would be an Alt key).
      if (k == "y") {
        ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
      } else if (k != c.keys.front()) {
        ASSERT_TRUE(t.wait_for_text("Exit to current directory, or Return to original? (e/R): "))
            << t.screen_text();
      }
      t.send(k);
    }
    e2e::expect_clean_exit(t);
    const std::string expected = c.current ? t.work_dir() + "/Sub Dir" : t.work_dir();
    EXPECT_EQ(e2e::file_contents(t.root() + "/dir.txt"), expected);
  }
}

// --print-dir=FILE and --print-dir FILE; a window on an image drive has no
// host directory: the file holds nothing.  Without the option nothing is
// written and Quit asks as always.
TEST(ExitDirectoryE2E, ImageDrivesLeaveTheFileEmptyAndNoOptionWritesNothing) {
  {
    e2e::LaunchOptions options = options_with({"--print-dir", "{root}/dir.txt", "A:\\"});
    options.drives = "C={root};A={root}/floppy.img";
    const auto prepare = options.prepare;
    options.prepare = [prepare](const std::string& root) {
      prepare(root);
      make_floppy_image(root + "/floppy.img");
    };
    Terminal t(options);
    std::ofstream(t.root() + "/dir.txt") << "stale";
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.text(2, 14, 4) == "A:\\ "; }))
        << t.screen_text();
    t.send(keys::alt('q'));
    e2e::expect_clean_exit(t);
    EXPECT_TRUE(std::filesystem::exists(t.root() + "/dir.txt"));
    EXPECT_EQ(e2e::file_contents(t.root() + "/dir.txt"), "");
  }
  {
    Terminal t(options_with({"--print-dir={root}/dir.txt"}));
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    t.send(keys::alt('q'));
    e2e::expect_clean_exit(t);
    EXPECT_EQ(e2e::file_contents(t.root() + "/dir.txt"), t.work_dir());
  }
  {
    Terminal t(options_with({}));
    into_sub_dir(t);
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
    t.send("y");
    ASSERT_TRUE(t.wait_for_text("Exit to current directory, or Return to original? (e/R): "))
        << t.screen_text();
    t.send("e");
    e2e::expect_clean_exit(t);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(t.root())) {
      (void)entry;
      ++files;
    }
    EXPECT_EQ(files, 6u);  // files/, FM.CFG, home/, work/, Sub Dir/, deeper/
  }
}

// A file that cannot be written is said, and the program still ends.
TEST(ExitDirectoryE2E, AFileThatCannotBeWrittenIsSaid) {
  Terminal t(options_with({"-P", "/etc/passwd/x"}));  // under a file
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  ASSERT_TRUE(
      t.wait_for_text("Can't write the directory into /etc/passwd/x: No such file or directory"))
      << t.screen_text();
  t.send(keys::kEsc);
  e2e::expect_clean_exit(t);
}

// The shell function of the manual page, in a real shell: after fm the
// shell is in the directory fm was left in.
TEST(ExitDirectoryE2E, TheShellFunctionChangesToIt) {
  const std::string function =
      "fmcd() { f=$(mktemp); \"$FM\" -P \"$f\" \"$@\"; d=$(cat \"$f\"); rm -f \"$f\"; "
      "[ -d \"$d\" ] && cd \"$d\"; }";
  e2e::LaunchOptions options =
      options_with({"-c", function + "; fmcd; printf '[%s]\\n' \"$PWD\"; sleep 5"});
  options.program = "/bin/sh";
  options.env.push_back({"FM", FM_BINARY});
  Terminal t(options);
  into_sub_dir(t);
  t.send(keys::alt('q'));
  const std::string expected = "[" + t.work_dir() + "/Sub Dir]";
  ASSERT_TRUE(t.wait_for_text(expected)) << t.screen_text();
}

}  // namespace
