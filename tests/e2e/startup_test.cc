// build/fm from its start to its end in a pseudo-terminal: the start-up
// screen, the ways out, and the terminal given back each time.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/fm_screen.h"

#include "e2e/harness.h"

namespace {

using e2e::Terminal;

std::string repeated(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// The start-up screen once its animation has finished: the logo's lower
// band is the last thing drawn.
bool startup_screen_shown(const Terminal& t) {
  return t.text(11, 1, 79) == repeated("\u2580", 79) && t.text(4, 1, 1) == "\u2584";
}

// Past the start-up screen the main loop waits; Alt-Q ends it with 0.
void expect_ready_then_alt_q(Terminal& t) {
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

e2e::LaunchOptions in_root(std::vector<std::string> args = {}) {
  e2e::LaunchOptions options;
  options.drives = "C={root}";
  options.args = std::move(args);
  return options;
}

TEST(StartupE2E, InformationScreenThenAKeyLeadsToTheFileWindow) {
  Terminal t(in_root());
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_EQ(t.cell(0, 25).text, "\u2554");
  EXPECT_EQ(t.cell(24, 55).text, "\u255d");
  EXPECT_NE(t.row(1).find("Folimare 286 1.1"), std::string::npos);
  EXPECT_EQ(t.text(5, 9, 7), repeated("\u2588", 7));  // the bar of the F
  EXPECT_NE(t.screen_text().find("(c) 2026 the Folimare"), std::string::npos);

  t.send("x");
  expect_ready_then_alt_q(t);
}

TEST(StartupE2E, SigtermWhileWaitingRestoresTheTerminalAndDiesBySigterm) {
  Terminal t(in_root());
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.kill_with(SIGTERM);
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.signal, SIGTERM) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

TEST(StartupE2E, ClosedTerminalEndsTheProgram) {
  Terminal t(in_root());
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.hang_up();
  // (The pty is gone with it, so its modes can no longer be read.)
  e2e::ExitStatus status = t.wait_exit();
  ASSERT_TRUE(status.finished) << "still waiting on a closed terminal";
  EXPECT_TRUE(status.signal == SIGHUP || status.code == 1) << status.describe();
}

TEST(StartupE2E, BadOptionIsReportedAndSkipped) {
  Terminal t(in_root({"/X"}));
  ASSERT_TRUE(t.wait_for_text("Bad command option: /X -- skipped!")) << t.screen_text();
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send(e2e::keys::kEnter);
  expect_ready_then_alt_q(t);
}

TEST(StartupE2E, HelpAndVersionAnswerWithoutTakingTheTerminal) {
  struct Case {
    const char* option;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"--help",
       {"Usage: fm", "/M mask", "/T", "FMDRIVES", "FMFILES", "FMLINES", "FMDOSMEM", "FMEMSPAGES",
        "ESCDELAY", "NO_COLOR"}},
      {"-h", {"Usage: fm", "TERM", "/home/user/proj", "-P FILE, --print-dir FILE", "fmcd()"}},
      {"--version", {"Folimare 1.1"}},
      {"-V", {"Folimare 1.1"}},
  };
  for (const Case& c : cases) {
    e2e::LaunchOptions options;
    options.rows = 50;  // room for the whole usage text
    options.args = {c.option};
    Terminal t(options);
    e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.code, 0) << c.option << ": " << status.describe();
    for (const std::string& text : c.expected) {
      EXPECT_TRUE(t.wait_for_text(text, 2000)) << c.option << " lacks " << text << "\n"
                                               << t.screen_text();
    }
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_EQ(t.restoration_problems(), "");
    // Written for users: no record of the code is named.
    EXPECT_EQ(t.output().find("app::"), std::string::npos) << c.option;
  }
}

TEST(StartupE2E, StartDirectoryThatCannotBeEnteredIsReported) {
  Terminal t(in_root({"C:\\NOPE"}));
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Can't switch to C:\\NOPE: No such file or directory"))
      << t.screen_text();
  t.send(e2e::keys::kEsc);
  expect_ready_then_alt_q(t);
}

TEST(StartupE2E, GarbageAndAHugePasteLeaveItRunningWithTheScreenIntact) {
  // The message box of a bad start directory waits for Esc and ignores
  // every other key, so everything below must be swallowed.
  Terminal t(in_root({"C:\\NOPE"}));
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for_text("Can't switch to")) << t.screen_text();
  std::string before = t.screen_text();

  t.send("\x80\xff\xfe\xc3(\x01\x02\x07\x10\x1a");  // bad UTF-8, control characters
  t.send("\x1b[99;99;99~\x1b[12x\x1b[<0;5x\x1b[?1;2c\x1b[1;99Z");  // unknown sequences
  t.send("\x1b[1;");  // a sequence cut between two reads...
  ASSERT_TRUE(t.wait_for([&] { return t.unread_input() == 0; }));
  t.send("5D");  // ...and its end
  std::string paste = "\x1b[200~";
  for (int i = 0; i < 4000; ++i) paste += "pasted text, line " + std::to_string(i) + "\r";
  paste += "\x1b[201~";
  t.send(paste);

  // Once the program has read every byte, it must still be in the box.
  ASSERT_TRUE(t.wait_for([&] { return t.unread_input() == 0; })) << t.unread_input();
  EXPECT_TRUE(t.running());
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_EQ(t.screen_text(), before);

  t.send(e2e::keys::kEsc);
  expect_ready_then_alt_q(t);
}

TEST(StartupE2E, SmallTerminalShowsANoticeUntilItGrows) {
  e2e::LaunchOptions options = in_root();
  options.rows = 20;
  options.columns = 70;
  Terminal t(options);
  ASSERT_TRUE(t.wait_for_text("80 x 24")) << t.screen_text();  // 24 rows do
  EXPECT_TRUE(t.running());
  t.resize(24, 80);
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send("x");
  expect_ready_then_alt_q(t);
}

TEST(StartupE2E, ColoursFollowTheRolesAndNoColorGivesMonochrome) {
  Terminal colour(in_root());
  ASSERT_TRUE(colour.wait_for([&] { return startup_screen_shown(colour); }));
  e2e::CellInfo panel = colour.cell(1, 26);  // WINDOW TEXT: yellow on blue
  EXPECT_EQ(panel.background, 4);
  EXPECT_EQ(panel.foreground, 11);
  EXPECT_EQ(colour.cell(5, 1).background, 2);  // HIGHLIGHTED TEXT: black on green

  e2e::LaunchOptions options = in_root();
  options.env = {{"NO_COLOR", "1"}};
  Terminal mono(options);
  ASSERT_TRUE(mono.wait_for([&] { return startup_screen_shown(mono); }));
  e2e::CellInfo mono_panel = mono.cell(1, 26);  // bright
  EXPECT_TRUE(mono_panel.bold);
  EXPECT_EQ(mono_panel.background, -1);
  EXPECT_TRUE(mono.cell(5, 1).reverse);  // reverse video

  colour.send("x");
  mono.send("x");
  expect_ready_then_alt_q(colour);
  expect_ready_then_alt_q(mono);
}

TEST(StartupE2E, FiftyLineStartKeepsTheStartupScreenOnTop) {
  e2e::LaunchOptions options = in_root();
  options.rows = 50;
  options.env = {{"FMLINES", "50"}};
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  EXPECT_EQ(t.row(30), "");
  t.send("x");
  expect_ready_then_alt_q(t);
}

// A working directory under no drive: the program starts on a drive that
// is ready, C: first, never on a missing image that only offers Retry or
// Abort.
TEST(StartupE2E, OutsideEveryDriveTheFirstReadyDriveIsCurrent) {
  struct Case {
    const char* drives;
    const char* path;  // the path shown
  };
  const Case cases[] = {
      {"A={root}/missing.img;D={root}/d", "D:\\"},
      {"A={root}/missing.img;D={root}/d;C={root}/c", "C:\\"},
      {"B={root}/gone;E={root}/d", "E:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives);
    e2e::LaunchOptions options;
    options.drives = c.drives;
    options.prepare = [](const std::string& root) {
      std::filesystem::create_directories(root + "/c");
      std::filesystem::create_directories(root + "/d");
    };
    Terminal t(options);  // in {root}/work, under no drive
    ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    EXPECT_FALSE(e2e::shown(t, "not ready")) << t.screen_text();
    EXPECT_EQ(t.text(2, 14, 4), std::string(c.path) + " ") << t.screen_text();
    t.send(e2e::keys::alt('q'));
    EXPECT_EQ(t.wait_exit().code, 0);
  }
}

// An FMDRIVES of entries that name no drive: each is said, and the
// default drives serve (C: is /), not an empty phantom C:.
TEST(StartupE2E, MalformedDriveEntriesAreSaidAndTheDefaultsServe) {
  e2e::LaunchOptions options;
  options.drives = "xx;Q=relative";
  Terminal t(options);
  ASSERT_TRUE(t.wait_for_text("Bad FMDRIVES entry: xx -- ignored!")) << t.screen_text();
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for_text("Bad FMDRIVES entry: Q=relative -- ignored!")) << t.screen_text();
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  // The root of the host: a drive with a size, where the working
  // directory is (as deep as its DOS path fits).
  EXPECT_EQ(t.text(2, 14, 3), "C:\\") << t.screen_text();
  EXPECT_GT(std::strtol(t.row(4).c_str() + t.row(4).find("\u2502") + 3, nullptr, 10), 0)
      << t.screen_text();
  t.send(e2e::keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

// Login New Directory to a directory whose DOS path is past 66
// characters says so, and the window stays where it was.
TEST(StartupE2E, LoginToAPathTooLongSaysSo) {
  e2e::LaunchOptions options = in_root();
  std::string deep_dos = "C:\\WORK";
  for (int i = 0; i < 7; ++i) deep_dos += "\\AAAAAAAA";
  options.prepare = [](const std::string& root) {
    std::string deep = root + "/work";
    for (int i = 0; i < 7; ++i) deep += "/aaaaaaaa";
    std::filesystem::create_directories(deep);
  };
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return startup_screen_shown(t); })) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }));
  t.send(e2e::keys::alt('l'));
  ASSERT_TRUE(t.wait_for_text("Login to which directory?")) << t.screen_text();
  t.send(deep_dos + "\r");
  ASSERT_TRUE(t.wait_for_text("Can't change to ...")) << t.screen_text();
  EXPECT_TRUE(t.wait_for_text("AAAAAAAA - Path too long")) << t.screen_text();
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }));
  EXPECT_EQ(t.text(2, 14, 8), "C:\\WORK ") << t.screen_text();
  t.send(e2e::keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

}  // namespace
