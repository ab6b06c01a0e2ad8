// build/fm on the hostile-names directory (support/hostile_names.h), with a
// volume label of control bytes: every page of the window in both display
// modes, a viewed file full of escape sequences, and a point-and-go
// command on a name a shell would run.  No byte of a name, label or file
// may reach the terminal raw: everything sent is checked to be the
// renderer's own control sequences and well-formed UTF-8 text with no C1
// or bidirectional controls; the command gets the file it was run on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"
#include "e2e/terminal_bytes.h"
#include "support/hostile_names.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr const char* kViewed = "~~view.txt";
constexpr const char* kRunOn = "`touch pwned`.txt";

// PgDn: true once the next page is shown, false at the last page.
bool next_page(Terminal& t) {
  const std::string top = t.row(e2e::kFirstEntryRow + 1);
  t.send(keys::kPageDown);
  return t.wait_for([&] { return t.row(e2e::kFirstEntryRow + 1) != top; }, 2000);
}

TEST(HostileNamesE2E, NoByteOfANameALabelOrAFileReachesTheTerminalRaw) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/h";
  options.env = {{"FMFILES", "{root}/files"}, {"COMSPEC", "/bin/sh"}};
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/h");
    fs::create_directories(root + "/files");
    test::HostileFixture made;
    ASSERT_TRUE(test::make_hostile_directory(root + "/h", made));
    ASSERT_TRUE(test::set_hostile_label(root + "/h"));
    std::ofstream(root + "/h/" + kViewed, std::ios::binary)
        << "\x1b]0;PWNED\x07\x1b[2J\x9b"
           "31m\xc2\x9b\xe2\x80\xae\xff\xfe\x1bP+q\x1b\\\x07\x7f\n"
        << std::string("\0\x01\x02\x1b\x1b[", 6) << "end\n";
    app::Settings s = e2e::quick_settings();
    s.sound_effects = 0;  // the bell is a control byte of its own
    e2e::set_point_and_go(s, 0, "TXT", "cp -- $c ../got.txt");
    e2e::write_settings_file(root + "/files", s);
  };
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  const std::string dir = t.root() + "/h";

  // Every page, in the normal display and in Extra File Info.
  for (const char* mode : {"normal", "extra file info"}) {
    SCOPED_TRACE(mode);
    int pages = 1;
    while (next_page(t)) ++pages;
    EXPECT_GT(pages, 5);
    ASSERT_TRUE(e2e::key_and_ready(t, keys::kHome));
    if (std::string(mode) == "normal") {
      ASSERT_TRUE(e2e::key_and_ready(t, keys::alt('i')));
    }
  }
  ASSERT_TRUE(e2e::key_and_ready(t, keys::alt('i')));

  // The viewed file, the last entry by name.
  ASSERT_TRUE(e2e::key_and_ready(t, keys::kEnd));
  const std::string viewed = e2e::dos_name_of(dir, kViewed);
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, viewed); })) << viewed << "\n"
                                                                     << t.screen_text();
  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("end") != std::string::npos; }))
      << t.screen_text();
  t.send("q");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();

  // Point-and-go on a name a shell would run: the command gets that file.
  const std::string run_on = e2e::dos_name_of(dir, kRunOn);
  ASSERT_FALSE(run_on.empty());
  ASSERT_TRUE(e2e::key_and_ready(t, keys::kHome));
  int row = 0, column = 0;
  ASSERT_TRUE(
      t.wait_for([&] { return t.row(e2e::kFirstEntryRow + 1).find("B") != std::string::npos; }));
  while (!e2e::find_entry(t, run_on, row, column) && next_page(t)) {
  }
  ASSERT_TRUE(e2e::find_entry(t, run_on, row, column)) << run_on << "\n" << t.screen_text();
  ASSERT_TRUE(e2e::key_and_ready(t, keys::left_click(row, column)));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, run_on); })) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return fs::exists(t.root() + "/got.txt") && e2e::ready(t); }))
      << t.screen_text();
  const std::vector<std::string> names = test::hostile_file_names();
  const auto index = std::find(names.begin(), names.end(), kRunOn) - names.begin();
  EXPECT_EQ(e2e::file_contents(t.root() + "/got.txt"), test::hostile_contents(index));
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
  EXPECT_FALSE(fs::exists(t.work_dir() + "/pwned"));

  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
  EXPECT_EQ(e2e::raw_bytes_in(t.output()), "");
  // The check itself sees what it is there to see.
  for (const char* raw : {"\x1b]0;x\x07", "a\x9b", "\xc2\x9b", "\xe2\x80\xae", "\x07", "\xff",
                          "\xe2\x82\xac"})
    EXPECT_NE(e2e::raw_bytes_in(std::string("\x1b[1;1H") + raw), "") << raw;
}

}  // namespace
