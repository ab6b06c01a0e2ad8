// build/fm's setup screens through a terminal: colours accepted in Screen
// Colors and written to a new settings file come back at the next start;
// the command table editors edit where the fields are shown and write
// cleared entries as zeros.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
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

// The key editor edits a key's prototype at its own column, right of the
// key's name; an entry whose first field is emptied is stored as zeros,
// text and flags, and a shorter text leaves nothing of the longer one.
TEST(SetupE2E, TheTableEditorsEditInPlaceAndClearedEntriesAreZerosOnDisk) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    std::filesystem::create_directories(root + "/work");
    std::filesystem::create_directories(root + "/files");
    app::Settings s = e2e::quick_settings();
    e2e::set_udk(s, 0, std::string(50, 'p'), true, true);
    e2e::set_udk(s, 1, std::string(50, 'q'), true, true);
    e2e::set_point_and_go(s, 0, "TXT DOC ME", std::string(50, 'r'));
    s.point_and_go_table[0].pause = s.point_and_go_table[0].read = 1;
    e2e::write_settings_file(root + "/files", s);
  };
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  std::string erase_all;
  for (int k = 0; k < 50; ++k) erase_all += keys::kDelete;
  const auto cursor_at = [&](int row, int column) {
    int r = -1, c = -1;
    t.cursor(r, c);
    return r == row && c == column;
  };
  const auto write_and_leave = [&] {
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for_text("Write changed parameters to disk? (y/N):")) << t.screen_text();
    t.send("y");
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.unread_input() == 0; }))
        << t.screen_text();
  };

  // The keys' box: row 8, column 4; key k on row 10 + k.
  t.send(keys::alt('u'));
  ASSERT_TRUE(t.wait_for_text("Enter number to update:")) << t.screen_text();
  t.send("1\r");
  ASSERT_TRUE(t.wait_for([&] { return cursor_at(10, 4 + 11); })) << t.screen_text();
  EXPECT_EQ(t.text(10, 4 + 5, 6), "A-F1  ");
  EXPECT_EQ(t.text(10, 4 + 11, 50), std::string(50, 'p'));
  t.send(erase_all + "\r");  // emptied: the key is cleared
  ASSERT_TRUE(t.wait_for([&] { return t.text(10, 4 + 11, 58) == std::string(58, ' '); }))
      << t.screen_text();
  t.send("2\r");
  ASSERT_TRUE(t.wait_for([&] { return cursor_at(11, 4 + 11); })) << t.screen_text();
  t.send(erase_all + "vi\r\r\r");
  ASSERT_TRUE(t.wait_for([&] { return t.text(11, 4 + 5, 10) == "A-F2  vi  "; })) << t.screen_text();
  write_and_leave();

  // Point-and-go (row 8, column 1): the extensions emptied clear the entry.
  t.send(keys::alt('p'));
  ASSERT_TRUE(t.wait_for_text("Enter number to update:")) << t.screen_text();
  t.send("1\r");
  ASSERT_TRUE(t.wait_for([&] { return cursor_at(10, 1 + 5); })) << t.screen_text();
  t.send(erase_all.substr(0, 11 * keys::kDelete.size()) + "\r");
  ASSERT_TRUE(t.wait_for([&] { return t.text(10, 1 + 5, 70) == std::string(70, ' '); }))
      << t.screen_text();
  write_and_leave();
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);

  const std::string written = read_file(t.root() + "/files/FM.CFG");
  app::Settings s{};
  ASSERT_EQ(written.size(), sizeof s);
  std::memcpy(&s, written.data(), sizeof s);
  const app::UdkEntry no_key{};
  const app::PointAndGoEntry no_entry{};
  EXPECT_EQ(std::memcmp(&s.udk_table[0], &no_key, sizeof no_key), 0);
  EXPECT_EQ(std::memcmp(&s.point_and_go_table[0], &no_entry, sizeof no_entry), 0);
  app::UdkEntry vi{};
  std::memcpy(vi.prototype, "vi", 2);
  vi.defined = vi.pause = vi.read = 1;
  EXPECT_EQ(std::memcmp(&s.udk_table[1], &vi, sizeof vi), 0);
}

}  // namespace
