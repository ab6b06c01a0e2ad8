// The help viewer in build/fm and in an installed copy: F1 and the Help
// entry open it on fm.hlp, Alt-Q inside it ends the program, a program
// without its help file says so, and `cmake --install` puts the file where
// the installed program finds it from any directory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
using e2e::ready;

const int kLastRow = 24;

// Past the start-up screen to the file window.
void start(Terminal& t) { ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text(); }

bool top_topic_shown(const Terminal& t) {
  return t.row(kLastRow).find("Folimare Help") != std::string::npos &&
         t.row(0).find("Dir  Files  Other") != std::string::npos;
}

e2e::LaunchOptions options_for(const std::string& program = "") {
  e2e::LaunchOptions options;
  options.program = program;
  options.drives = "C={root}/work";
  return options;
}

TEST(HelpE2E, F1AndTheHelpEntryOpenHelpAndEscGoesBack) {
  Terminal t(options_for());
  start(t);
  const std::string frame = t.row(1);
  t.send(e2e::keys::kF1);
  ASSERT_TRUE(t.wait_for([&] { return top_topic_shown(t); })) << t.screen_text();
  t.send("k");
  ASSERT_TRUE(t.wait_for_row(kLastRow, "Keys")) << t.screen_text();
  EXPECT_NE(t.row(0).find("Prev"), std::string::npos);
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return ready(t) && t.row(1) == frame; })) << t.screen_text();

  // The Help entry of the bar, by its letter.
  t.send("h");
  ASSERT_TRUE(t.wait_for([&] { return top_topic_shown(t); })) << t.screen_text();
  t.send("q");  // the Quit entry of the help bar
  ASSERT_TRUE(t.wait_for([&] { return ready(t) && t.row(1) == frame; })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
}

TEST(HelpE2E, AltQInsideHelpEndsTheProgram) {
  Terminal t(options_for());
  start(t);
  t.send(e2e::keys::kF1);
  ASSERT_TRUE(t.wait_for([&] { return top_topic_shown(t); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

// A copy of the program with nothing beside it and no FMFILES finds no
// help file.
TEST(HelpE2E, WithoutTheHelpFileF1SaysSoAndTheProgramGoesOn) {
  Terminal t([] {
    e2e::LaunchOptions options = options_for("{root}/lone/fm");
    options.prepare = [](const std::string& root) {
      std::filesystem::create_directories(root + "/lone");
      std::filesystem::copy_file(FM_BINARY, root + "/lone/fm");
    };
    return options;
  }());
  start(t);
  t.send(e2e::keys::kF1);
  ASSERT_TRUE(t.wait_for_text("Can't open fm.hlp - no help available!")) << t.screen_text();
  t.send(e2e::keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return ready(t); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

// From a fresh `cmake --install` into a temporary prefix, the installed fm
// started in another directory finds its help file under share/folimare.
TEST(HelpE2E, InstalledProgramFindsItsHelpFile) {
  const std::string prefix =
      (std::filesystem::temp_directory_path() / ("fm-install-" + std::to_string(::getpid()))).string();
  std::filesystem::remove_all(prefix);
  const std::string command = "cmake --install '" FM_BUILD_DIR "' --prefix '" + prefix + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_TRUE(std::filesystem::is_regular_file(prefix + "/share/folimare/fm.hlp"));
  {
    Terminal t(options_for(prefix + "/bin/fm"));
    start(t);
    t.send(e2e::keys::kF1);
    EXPECT_TRUE(t.wait_for([&] { return top_topic_shown(t); })) << t.screen_text();
    t.send(e2e::keys::alt('q'));
    EXPECT_EQ(t.wait_exit().code, 0);
  }
  std::filesystem::remove_all(prefix);
}

}  // namespace
