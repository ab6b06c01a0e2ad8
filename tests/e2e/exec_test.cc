// build/fm running other programs in a terminal: user-defined keys with
// PAUSE and READ, Enter on a script and on data files, DOS Command with
// "^", DOS Shell, and the terminal handed over and taken back around each
// child, also when the child misbehaves or the terminal is resized.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/settings.h"
#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;

using e2e::quit;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

const std::string kShiftF1 = "\x1b[1;2P";
const std::string kCtrlF1 = "\x1b[1;5P";
const std::string kCtrlF2 = "\x1b[1;5Q";
constexpr const char* kPause = "Press any key to return to FOLIMARE.";

using e2e::set_udk;

// Drive C: over {root}/work with README.TXT, x.txtx and an executable
// run.sh; FM.CFG in {root}/files with the keys and the TXT entry below.
e2e::LaunchOptions exec_options(bool mouse = true, const char* viewer_hook = "") {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.env = {{"FMFILES", "{root}/files"}, {"COMSPEC", "/bin/sh"}, {"FMLOG", "{root}/log"}};
  options.prepare = [mouse, viewer_hook](const std::string& root) {
    fs::create_directories(root + "/work");
    fs::create_directories(root + "/files");
    std::ofstream(root + "/work/README.TXT") << "read me";
    std::ofstream(root + "/work/x.txtx") << "not text";
    std::ofstream(root + "/work/run.sh") << "#!/bin/sh\necho \"ran with $1\" >> \"$FMLOG\"\n";
    fs::permissions(root + "/work/run.sh", fs::perms::owner_all, fs::perm_options::add);
    app::Settings s = e2e::quick_settings();
    s.use_mouse = mouse ? 1 : 0;
    set_udk(s, 0, "echo udk-output-line", true, false);  // Alt-F1
    set_udk(s, 1, "exec sleep 30", true, false);         // Alt-F2
    set_udk(s, 10, "touch made.txt", false, true);       // Shift-F1
    // Ctrl-F1 and Ctrl-F2: children that leave the terminal in a mess, and
    // a file that shows when the window is read again after them.
    set_udk(s, 20, "printf '\\033[?1000h\\033[?2004h';stty raw -echo;>m1", false, true);
    set_udk(s, 21, "printf '\\033[?1049h\\033[?1003h';>m2", false, true);
    e2e::set_point_and_go(s, 0, "TXT", "echo viewed $c >> \"$$FMLOG\"");
    e2e::set_text(s.viewer_hook, viewer_hook);
    e2e::write_settings_file(root + "/files", s);
  };
  return options;
}

// The file window fully drawn again: the menu bar, the frame, the entries
// and "Ready!" on the 25th row (also in a terminal resized larger).
bool redrawn(const Terminal& t) {
  int row = 0, column = 0;
  return t.row(24).find("Ready!") != std::string::npos &&
         t.row(0).find("Xecute") != std::string::npos && shown(t, "README.TXT") &&
         e2e::find_entry(t, "RUN.SH", row, column);
}

// The terminal as the file manager keeps it, recorded after the start.
struct Modes {
  bool alternate;
  bool cursor;
  int mouse;
  std::string termios;
};
Modes modes(const Terminal& t) {
  return {t.alternate_screen(), t.cursor_visible(), t.mouse_mode(), t.termios_changes()};
}
void expect_modes(const Terminal& t, const Modes& want, const char* when) {
  Modes got = modes(t);
  EXPECT_EQ(got.alternate, want.alternate) << when;
  EXPECT_EQ(got.cursor, want.cursor) << when;
  EXPECT_EQ(got.mouse, want.mouse) << when;
  EXPECT_EQ(got.termios, want.termios) << when;
}
// While a child has the terminal: cooked as found, main screen, no mouse.
void expect_handed_over(const Terminal& t, const char* when) {
  EXPECT_FALSE(t.alternate_screen()) << when;
  EXPECT_EQ(t.mouse_mode(), 0) << when;
  EXPECT_EQ(t.termios_changes(), "") << when;
}

// Whether a child of the process runs the program (its command name).
bool child_runs(pid_t parent, const std::string& name) {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    long ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.substr(open + 1, close - open - 1) == name) return true;
  }
  return false;
}

TEST(ExecE2E, UdkWithPauseShowsItsOutputAndReturnsOnAKey) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  const Modes running = modes(t);
  EXPECT_TRUE(running.alternate);
  EXPECT_NE(running.mouse, 0);

  t.send(keys::kAltF1);
  ASSERT_TRUE(t.wait_for([&] { return shown(t, kPause); })) << t.screen_text();
  EXPECT_TRUE(shown(t, "udk-output-line"));
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_EQ(t.mouse_mode(), 0);
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  expect_modes(t, running, "after the pause");
  // The key that ended the pause did nothing else.
  EXPECT_TRUE(e2e::cursor_on(t, "README.TXT")) << t.screen_text();
  quit(t);
}

TEST(ExecE2E, UdkWithReadShowsTheFileItCreated) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  EXPECT_FALSE(shown(t, "MADE.TXT"));
  t.send(kShiftF1);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && shown(t, "MADE.TXT"); })) << t.screen_text();
  EXPECT_TRUE(fs::exists(t.root() + "/work/made.txt"));
  quit(t);
}

TEST(ExecE2E, EnterOnAScriptOffersItsPathAndRunsItWithAParameter) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  int row = 0, column = 0;
  ASSERT_TRUE(e2e::find_entry(t, "RUN.SH", row, column));
  t.send(keys::kRight);  // README.TXT, RUN.SH, X~... in name order
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "RUN.SH"); })) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Execute RUN.SH"); })) << t.screen_text();
  EXPECT_TRUE(shown(t, "Add parameters to command, return to execute."));
  EXPECT_TRUE(shown(t, "./run.sh"));
  t.send(" first\r");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, kPause); })) << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "ran with first\n");
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  quit(t);
}

TEST(ExecE2E, PointAndGoRunsForTxtAndNotForTxtx) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "README.TXT")) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(t.root() + "/log") && redrawn(t); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "viewed README.TXT\n");

  // x.txtx shows under an alias ending in .TXT; its own extension is TXTX.
  t.send(keys::kEnd);
  ASSERT_TRUE(t.wait_for([&] {
    return !e2e::cursor_on(t, "README.TXT") && !e2e::cursor_on(t, "RUN.SH");
  })) << t.screen_text();
  // Nothing runs for it, so it opens in the viewer.
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "TOF"); })) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return !shown(t, "TOF"); })) << t.screen_text();
  t.send(keys::kHome);
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "README.TXT") && t.unread_input() == 0; }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "viewed README.TXT\n");
  quit(t);
}

TEST(ExecE2E, AViewerHookRunsInPlaceOfTheViewer) {
  Terminal t(exec_options(true, "echo hooked $c >> \"$$FMLOG\""));
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "README.TXT")) << t.screen_text();
  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(t.root() + "/log") && redrawn(t); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "hooked README.TXT\n");
  EXPECT_FALSE(shown(t, "TOF"));
  quit(t);
}

TEST(ExecE2E, DosCommandRunsBothCommandsOfACaretLine) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  t.send(keys::alt('d'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Enter a single DOS command to execute"); }))
      << t.screen_text();
  t.send("echo one $c >> \"$$FMLOG\"^echo two$^three >> \"$$FMLOG\"\r");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, kPause); })) << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "one README.TXT\ntwo^three\n");
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  quit(t);
}

TEST(ExecE2E, DosShellReturnsToAFullyRedrawnScreen) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  const Modes running = modes(t);
  t.send("x");  // the Xecute pull-down
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "DOS Shell"); })) << t.screen_text();
  t.send("s");
  ASSERT_TRUE(t.wait_for([&] {
    return shown(t, "Enter the command 'exit' to return to FOLIMARE.");
  })) << t.screen_text();
  expect_handed_over(t, "in the shell");
  t.send("echo in-the-shell-$((6*7))\n");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "in-the-shell-42"); })) << t.screen_text();
  t.send("exit\n");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  expect_modes(t, running, "after the shell");
  quit(t);
}

TEST(ExecE2E, ACtrlCReachesTheChildAndNotTheFileManager) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  t.send(keys::kAltF2);
  ASSERT_TRUE(t.wait_for([&] {
    return child_runs(t.pid(), "sleep") && !t.alternate_screen() && t.mouse_mode() == 0;
  })) << t.screen_text();
  expect_handed_over(t, "while the child runs");
  t.send(keys::ctrl('c'));
  // The sleep ends at once, long before its 30 seconds.
  ASSERT_TRUE(t.wait_for([&] { return shown(t, kPause); }, 5000)) << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  EXPECT_FALSE(shown(t, "Interrupt?"));
  quit(t);
}

TEST(ExecE2E, AChildThatLeavesTheTerminalInAMessDoesNotBreakTheFileManager) {
  Terminal t(exec_options(false));
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  const Modes running = modes(t);
  EXPECT_EQ(running.mouse, 0);
  t.send(kCtrlF1);
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t) && shown(t, "M1"); })) << t.screen_text();
  expect_modes(t, running, "after the child");
  // Keys still arrive decoded as before.
  t.send(std::string(keys::kHome) + std::string(keys::kRight));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "README.TXT"); })) << t.screen_text();
  // One that stays on the alternate screen with motion reporting on.
  t.send(kCtrlF2);
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t) && shown(t, "M2"); })) << t.screen_text();
  t.send(std::string(keys::kHome) + std::string(keys::kRight));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "M2"); })) << t.screen_text();
  expect_modes(t, running, "after the second child");
  quit(t);
}

TEST(ExecE2E, AResizeWhileTheChildRunsGivesACorrectScreenOnReturn) {
  Terminal t(exec_options());
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  t.send(keys::kAltF1);
  ASSERT_TRUE(t.wait_for([&] { return shown(t, kPause); })) << t.screen_text();
  t.resize(30, 100);
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return redrawn(t); })) << t.screen_text();
  // Nothing of the child's output is left beside the redrawn screen.
  EXPECT_FALSE(shown(t, "udk-output-line"));
  EXPECT_FALSE(shown(t, kPause));
  quit(t);
}

}  // namespace
