// build/fm's setup screens through a terminal: colours accepted in Screen
// Colors and written to a new settings file come back at the next start.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;

e2e::LaunchOptions work_options(const std::string& settings) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  // Set but empty: no directory to make a new settings file in, so
  // writing asks where (and the working directory is searched first).
  options.env = {{"FMFILES", ""}};
  options.prepare = [settings](const std::string& root) {
    std::ofstream(root + "/work/A.TXT") << "a";
    std::ofstream(root + "/work/B.TXT") << "b";
    if (!settings.empty()) std::ofstream(root + "/work/fm.cfg", std::ios::binary) << settings;
  };
  return options;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SetupE2E, AcceptedColoursAreWrittenAndComeBackAtTheNextStart) {
  std::string written;
  e2e::CellInfo plain_before;
  {
    Terminal t(work_options(""));
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    int row = -1, column = -1;
    ASSERT_TRUE(e2e::find_entry(t, "B.TXT", row, column)) << t.screen_text();
    plain_before = t.cell(row, column);

    t.send(keys::alt('S'));
    t.send("c");
    ASSERT_TRUE(t.wait_for_text("SETUP SCREEN COLORS")) << t.screen_text();
    ASSERT_TRUE(t.wait_for_row(0, " Accept  Reset  Quit")) << t.screen_text();
    t.send(keys::kUp);  // NORMAL TEXT: bright white to yellow
    t.send("a");
    ASSERT_TRUE(t.wait_for_text("Write changed parameters to disk? (y/N):")) << t.screen_text();
    t.send("y");
    // No settings file anywhere: the active window's directory is offered.
    ASSERT_TRUE(t.wait_for_text("enter target directory")) << t.screen_text();
    t.send("\r");
    ASSERT_TRUE(t.wait_for([&] {
      return e2e::ready(t) && t.row(0).find("Dir") != std::string::npos;
    })) << t.screen_text();
    // The main screen is back in the accepted colours.
    ASSERT_TRUE(e2e::find_entry(t, "B.TXT", row, column)) << t.screen_text();
    EXPECT_NE(t.cell(row, column).foreground, plain_before.foreground);
    t.send(keys::alt('Q'));
    EXPECT_EQ(t.wait_exit().code, 0);
    // New files get lower-case host names; the program finds them either way.
    written = read_file(t.work_dir() + "/fm.cfg");
  }
  ASSERT_EQ(written.size(), 2464u);
  EXPECT_EQ(static_cast<unsigned char>(written[12]), 0x0E);  // the colour scheme's NORMAL TEXT

  Terminal t(work_options(written));
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  int row = -1, column = -1;
  ASSERT_TRUE(e2e::find_entry(t, "B.TXT", row, column)) << t.screen_text();
  EXPECT_NE(t.cell(row, column).foreground, plain_before.foreground);
  EXPECT_EQ(t.cell(row, column).background, plain_before.background);
  t.send(keys::alt('Q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

}  // namespace
