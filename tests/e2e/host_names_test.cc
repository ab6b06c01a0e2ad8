// build/fm on a directory of long, UTF-8, lower-case and clashing names,
// the hostile names (support/hostile_names.h) among them: the cursor
// entry's host name on the frame's top line in every display mode, host
// names in the one-column display, Find File by a host name, Show Host
// Path, links whose target is missing listed and reached by Erase and
// Rename, refused by Copy and View, Give Host Name, and the tree's current
// directory on the frame's top line.  Whatever the names, no byte of them
// reaches the terminal raw.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/settings.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"
#include "e2e/terminal_bytes.h"
#include "support/hostile_names.h"

namespace {

using e2e::shown;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

const std::string kReport = "Quarterly report (final).pdf";
const std::string kOpinion = "Stellungnahme Mai 2024.txt";
const std::string kPolish =
    "\xc5\x81\xc3\xb3"
    "d\xc5\xba notes.txt";  // Łódź
const std::string kPlain = "PLAIN.TXT";

e2e::LaunchOptions host_names_options() {
  e2e::LaunchOptions options;
  options.drives = "C={root}/h";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/h");
    fs::create_directories(root + "/files");
    test::HostileFixture made;
    ASSERT_TRUE(test::make_hostile_directory(root + "/h", made));
    for (const std::string& name : {kReport, kOpinion, kPolish, kPlain})
      std::ofstream(root + "/h/" + name) << "the file " << name;
    app::Settings s = e2e::quick_settings();
    s.sound_effects = 0;  // the bell is a control byte of its own
    e2e::write_settings_file(root + "/files", s);
  };
  return options;
}

// The host name on the frame's top line: what stands between "╡ " and " ╞"
// right of the Path label, "" while the line is plain.
std::string frame_host_name(const Terminal& t) {
  const std::string row = t.row(1);
  const std::string after = "Path \u255e\u2550\u2561 ";
  const std::size_t at = row.find(after);
  if (at == std::string::npos) return "";
  const std::size_t from = at + after.size();
  const std::size_t end = row.find(" \u255e", from);
  return end == std::string::npos ? "?" : row.substr(from, end - from);
}

// Whether the frame's top line is plain from the Path label to the corner.
bool frame_line_plain(const Terminal& t) {
  std::string plain = "\u2552\u2561 Volume \u255e\u2550\u2564\u2561 Path \u255e";
  for (int k = 0; k < 58; ++k) plain += "\u2550";
  return t.row(1) == plain + "\u2555";
}

// Where the cursor entry is: the row and the first column of the run of
// cells in HIGHLIGHTED TEXT on the window's rows (the blinking mouse cell
// takes one cell at most).
std::string highlighted(const Terminal& t) {
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r)
    for (int c = 1; c < 77; ++c)
      if (t.cell(r, c).background == e2e::kCursorBackground &&
          t.cell(r, c + 1).background == e2e::kCursorBackground &&
          t.cell(r, c + 2).background == e2e::kCursorBackground)
        return std::to_string(r) + ":" + std::to_string(c) + ":" + t.text(r, c, 13);
  return "";
}

class HostNamesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    t = std::make_unique<Terminal>(host_names_options());
    ASSERT_TRUE(t->wait_for([&] { return e2e::ready(*t); })) << t->screen_text();
    dir = t->root() + "/h";
  }
  void TearDown() override {
    t->send(keys::alt('q'));
    const e2e::ExitStatus status = t->wait_exit();
    EXPECT_EQ(status.code, 0) << status.describe();
    EXPECT_EQ(t->restoration_problems(), "");
    EXPECT_EQ(e2e::raw_bytes_in(t->output()), "");
  }

  std::string alias(const std::string& host_name) const { return e2e::dos_name_of(dir, host_name); }

  // Find File with `text`, then Esc: the cursor is on the first entry it
  // finds.
  bool find(const std::string& text) {
    t->send("=" + text);
    if (!t->wait_for([&] { return t->unread_input() == 0 && shown(*t, "=" + text + " "); }))
      return false;
    return e2e::key_and_ready(*t, keys::kEsc);
  }
  // The cursor to the entry of a host name, by Find File on its DOS name up
  // to the alias's tilde, then down.
  bool go_to(const std::string& host_name) {
    const std::string name = alias(host_name);
    if (name.empty() || !find(name.substr(0, name.find('~')))) {
      ADD_FAILURE() << "no way to " << host_name << " (" << name << ")";
      return false;
    }
    for (int k = 0; k < 20 && !e2e::cursor_on(*t, name); ++k) {
      const std::string before = highlighted(*t);
      t->send(keys::kDown);
      if (!t->wait_for([&] {
            return t->unread_input() == 0 && highlighted(*t) != before && e2e::ready(*t);
          }))
        return false;
    }
    return e2e::cursor_on(*t, name);
  }

  std::unique_ptr<Terminal> t;
  std::string dir;
};

TEST_F(HostNamesE2E, TheCursorEntrysHostNameShowsOnTheFrameInEveryDisplayMode) {
  // Normal, one-column and two-column display (Alt-I goes round them).
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(go_to(kReport)) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), kReport) << t->row(1);
    ASSERT_TRUE(go_to(kPolish)) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), "L\u00f3dz notes.txt") << t->row(1);
    // A name that is its own DOS name leaves the line a plain frame line.
    ASSERT_TRUE(go_to(kPlain)) << t->screen_text();
    EXPECT_TRUE(frame_line_plain(*t)) << t->row(1);
    // A link says where it points; so does one whose target is missing.
    ASSERT_TRUE(go_to("link to file")) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), "link to file -> a.txt") << t->row(1);
    ASSERT_TRUE(go_to("dangling")) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), "dangling -> nowhere at all") << t->row(1);
    // Clashing names each show their own.
    ASSERT_TRUE(go_to("A.txt")) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), "A.txt") << t->row(1);
    ASSERT_TRUE(go_to("a.txt")) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), "a.txt") << t->row(1);
    // The 255-byte name is cut with a mark.
    ASSERT_TRUE(go_to(std::string(255, 'L'))) << t->screen_text();
    EXPECT_EQ(frame_host_name(*t), std::string(52, 'L') + "\u00bb") << t->row(1);
    ASSERT_TRUE(e2e::key_and_ready(*t, keys::alt('i')));
  }
  // The cursor over every entry from the first: the hostile names pass
  // over the frame's top line (the output is checked at the end).
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kHome));
  std::string downs;
  for (int k = 0; k < 700; ++k) downs += keys::kDown;
  ASSERT_TRUE(e2e::key_and_ready(*t, downs));
}

TEST_F(HostNamesE2E, TheTreeNamesItsCurrentDirectoryAndNoFileOfTheWindow) {
  ASSERT_TRUE(go_to(kReport)) << t->screen_text();
  t->send(keys::alt('t'));
  ASSERT_TRUE(t->wait_for([&] { return t->row(0).find("Login  Mkdir") != std::string::npos; }))
      << t->screen_text();
  // The root has no name of its own; the window's file is not shown.
  EXPECT_TRUE(t->wait_for([&] { return frame_line_plain(*t); })) << t->row(1);
  t->send(keys::kRight);
  EXPECT_TRUE(t->wait_for([&] { return frame_host_name(*t) == "link to dir -> sub"; }))
      << t->screen_text();
  t->send(keys::kDown);
  EXPECT_TRUE(t->wait_for([&] { return frame_host_name(*t) == "sub"; })) << t->screen_text();
  // Back in the window, its cursor entry's again.
  t->send(keys::kEsc);
  EXPECT_TRUE(t->wait_for([&] { return e2e::ready(*t) && frame_host_name(*t) == kReport; }))
      << t->screen_text();
}

// Where the locale has no UTF-8, names go out as the nearest ASCII of
// their glyphs, as the rest of the screen does.
TEST(HostNamesInTheCLocaleE2E, NamesShowAsTheNearestAscii) {
  e2e::LaunchOptions options = host_names_options();
  options.lang = "C";
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  const std::string polish = e2e::dos_name_of(t.root() + "/h", kPolish);
  t.send("=" + polish.substr(0, polish.find('~')));
  ASSERT_TRUE(t.wait_for([&] { return t.row(1).find("Lodz notes.txt") != std::string::npos; }))
      << t.screen_text();
  // Over every entry, the hostile names too.
  ASSERT_TRUE(e2e::key_and_ready(t, keys::kEsc));
  std::string downs;
  for (int k = 0; k < 700; ++k) downs += keys::kDown;
  ASSERT_TRUE(e2e::key_and_ready(t, downs));
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
  EXPECT_EQ(e2e::raw_bytes_in(t.output()), "");
  for (char c : t.output()) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte beyond ASCII";
}

TEST_F(HostNamesE2E, TheOneColumnDisplayShowsTheEndOfEveryEntrysHostNameRightOfItsFields) {
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::alt('i')));
  ASSERT_TRUE(go_to(kReport)) << t->screen_text();
  int row = 0, column = 0;
  ASSERT_TRUE(e2e::find_entry(*t, alias(kReport), row, column)) << t->screen_text();
  // The display's own fields, then the end of the name before its
  // extension, which the alias leaves out.
  EXPECT_EQ(t->text(row, 76, 3), "\u00abl)") << t->row(row);
  ASSERT_TRUE(go_to(kPlain)) << t->screen_text();
  ASSERT_TRUE(e2e::find_entry(*t, kPlain, row, column)) << t->screen_text();
  EXPECT_EQ(t->text(row, 76, 3), "   ") << t->row(row);
  // Names alike but for their ends tell apart: collide_123.txt ends in 23.
  std::map<std::string, std::string> ends;  // by alias
  for (int k = 0; k < 300; ++k) {
    char name[32];
    std::snprintf(name, sizeof name, "collide_%03d.txt", k);
    ends[alias(name)] = "\u00ab" + std::string(name + 9, 2);
  }
  ASSERT_TRUE(find("COLL")) << t->screen_text();
  int checked = 0;
  for (int r = e2e::kFirstEntryRow + 1; r < t->rows() - 1; ++r) {
    const std::string name = t->text(r, 3, 12);
    const auto it = ends.find(name.substr(0, name.find(' ')));
    if (it == ends.end()) continue;
    EXPECT_EQ(t->text(r, 76, 3), it->second) << t->row(r);
    ++checked;
  }
  EXPECT_GT(checked, 10) << t->screen_text();
}

TEST_F(HostNamesE2E, FindFileFindsAnEntryByTheStartOfItsHostName) {
  // No DOS name starts so: the host name does.
  ASSERT_TRUE(find("STELLUNG")) << t->screen_text();
  EXPECT_TRUE(e2e::cursor_on(*t, alias(kOpinion))) << t->screen_text();
  EXPECT_EQ(frame_host_name(*t), kOpinion);
  // A DOS name that starts so comes first, as Find File has always done.
  ASSERT_TRUE(find("PLAIN")) << t->screen_text();
  EXPECT_TRUE(e2e::cursor_on(*t, kPlain)) << t->screen_text();
  // Among 300 clashing names, the first in the window's order.
  ASSERT_TRUE(find("COLLIDE_29")) << t->screen_text();
  EXPECT_EQ(frame_host_name(*t).substr(0, 10), "collide_29") << t->row(1);
  // A text nothing starts with is refused, and the text stays.
  t->send("=STELLUNGX");
  ASSERT_TRUE(t->wait_for([&] { return t->unread_input() == 0 && shown(*t, "=STELLUNG "); }))
      << t->screen_text();
  EXPECT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
}

TEST_F(HostNamesE2E, ShowHostPathByItsKeyAndFromOther) {
  ASSERT_TRUE(go_to(kReport)) << t->screen_text();
  t->send(keys::alt('h'));
  ASSERT_TRUE(t->wait_for([&] { return shown(*t, "Host path") && shown(*t, kReport); }))
      << t->screen_text();
  EXPECT_TRUE(shown(*t, fs::path(t->root()).filename().string())) << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));

  // From the Other pull-down, on a link whose target is missing.
  ASSERT_TRUE(go_to("dangling")) << t->screen_text();
  t->send("o");
  ASSERT_TRUE(t->wait_for_text("Show Host Path         Alt-H")) << t->screen_text();
  EXPECT_TRUE(shown(*t, "Give Host Name         Alt-W")) << t->screen_text();
  t->send("h");
  ASSERT_TRUE(t->wait_for([&] { return shown(*t, "/dangling -> nowhere at all"); }))
      << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));

  // A path longer than a line is shown whole, over several.
  ASSERT_TRUE(go_to(std::string(251, 'M') + ".txt")) << t->screen_text();
  t->send(keys::alt('h'));
  ASSERT_TRUE(t->wait_for([&] { return shown(*t, "MMMM.txt"); })) << t->screen_text();
  std::size_t ms = 0;
  const std::string screen = t->screen_text();
  for (char c : screen) ms += c == 'M' ? 1 : 0;
  EXPECT_GE(ms, 251u) << screen;
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));

  // Names made of terminal controls, in the box and in Give Host Name's
  // field (the bytes sent are checked at the end).
  for (const std::string name : {"\x1b[2J\x1b[31mred.txt", "\x1b]0;PWNED\x07.txt",
                                 "\xe2\x80\xae"
                                 "txt.exe",
                                 "line\nbreak.txt", "\x1b[?1049l\x1b[?25h"}) {
    ASSERT_TRUE(go_to(name)) << t->screen_text();
    t->send(keys::alt('h'));
    ASSERT_TRUE(t->wait_for_text("Host path")) << t->screen_text();
    ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
    t->send(keys::alt('w'));
    ASSERT_TRUE(t->wait_for_text("Enter new host name for " + alias(name))) << t->screen_text();
    ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
  }
}

TEST_F(HostNamesE2E, LinksWhoseTargetIsMissingAreListedErasedAndRenamedButNotCopiedOrViewed) {
  // Listed as an empty file.
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::alt('i')));
  ASSERT_TRUE(go_to("dangling")) << t->screen_text();
  int row = 0, column = 0;
  ASSERT_TRUE(e2e::find_entry(*t, "DANGLING", row, column));
  EXPECT_NE(t->row(row).find("DANGLING              0          0"), std::string::npos)
      << t->row(row);

  // View and Copy say why they cannot.
  t->send(keys::alt('v'));
  ASSERT_TRUE(t->wait_for_text("Can't open DANGLING: Link target missing")) << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
  t->send(keys::alt('c'));
  ASSERT_TRUE(t->wait_for_text("Copy to where?")) << t->screen_text();
  t->send("sub\r");
  ASSERT_TRUE(t->wait_for_text("Can't open DANGLING: Link target missing")) << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/sub/dangling")));

  // Rename moves the link itself, Erase removes it; its target never comes.
  t->send(keys::alt('r'));
  ASSERT_TRUE(t->wait_for_text("Enter new file name or directory name for DANGLING"))
      << t->screen_text();
  t->send("stale\r");
  ASSERT_TRUE(t->wait_for([&] { return fs::is_symlink(dir + "/stale") && e2e::ready(*t); }))
      << t->screen_text();
  EXPECT_EQ(fs::read_symlink(dir + "/stale"), "nowhere at all");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/dangling")));
  // A looping link goes the same way.
  for (const std::string name : {"stale", "loop one"}) {
    ASSERT_TRUE(go_to(name)) << t->screen_text();
    t->send(keys::alt('e'));
    ASSERT_TRUE(t->wait_for_text("Erase " + alias(name) + " ? (y/N)")) << t->screen_text();
    t->send("y");
    ASSERT_TRUE(t->wait_for([&] {
      return !fs::exists(fs::symlink_status(dir + "/" + name)) && e2e::ready(*t);
    })) << t->screen_text();
  }
  EXPECT_TRUE(fs::is_symlink(dir + "/loop two"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/nowhere at all")));
}

TEST_F(HostNamesE2E, GiveHostNameRenamesOnTheHostAndTheEntryShowsUnderItsAlias) {
  ASSERT_TRUE(go_to(kReport)) << t->screen_text();
  t->send(keys::alt('w'));
  ASSERT_TRUE(t->wait_for([&] { return shown(*t, "Enter new host name for " + alias(kReport)); }))
      << t->screen_text();
  EXPECT_TRUE(shown(*t, kReport)) << t->screen_text();  // offered to edit
  // A "/" is refused; UTF-8 is taken whole.
  const std::string wanted = "Bericht f\xc3\xbcr M\xc3\xa4rz \xe2\x82\xac.pdf";
  t->send(std::string(40, '\x7f') + "Bericht f\xc3\xbcr/ M\xc3\xa4rz \xe2\x82\xac.pdf\r");
  ASSERT_TRUE(t->wait_for([&] { return fs::exists(dir + "/" + wanted) && e2e::ready(*t); }))
      << t->screen_text();
  EXPECT_FALSE(fs::exists(dir + "/" + kReport));
  EXPECT_EQ(e2e::file_contents(dir + "/" + wanted), "the file " + kReport);
  ASSERT_TRUE(go_to(wanted)) << t->screen_text();
  EXPECT_EQ(frame_host_name(*t), "Bericht f\u00fcr M\u00e4rz ?.pdf") << t->row(1);

  // A name another file has is refused, as Rename refuses one.
  ASSERT_TRUE(go_to(kPlain)) << t->screen_text();
  t->send("og");
  ASSERT_TRUE(t->wait_for_text("Enter new host name for PLAIN.TXT")) << t->screen_text();
  t->send(std::string(12, '\x7f') + kOpinion + "\r");
  ASSERT_TRUE(t->wait_for_text("Unable to rename or move PLAIN.TXT: File exists"))
      << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
  EXPECT_EQ(e2e::file_contents(dir + "/" + kPlain), "the file " + kPlain);
  EXPECT_EQ(e2e::file_contents(dir + "/" + kOpinion), "the file " + kOpinion);

  // A file changed on disk since the listing is left alone.
  t->send(keys::alt('w'));
  ASSERT_TRUE(t->wait_for_text("Enter new host name for PLAIN.TXT")) << t->screen_text();
  fs::rename(dir + "/" + kPlain, dir + "/moved.txt");
  std::ofstream(dir + "/" + kPlain) << "another file";
  t->send(std::string(12, '\x7f') + "lower.txt\r");
  ASSERT_TRUE(t->wait_for_text("File changed on disk: PLAIN.TXT")) << t->screen_text();
  ASSERT_TRUE(e2e::key_and_ready(*t, keys::kEsc));
  EXPECT_FALSE(fs::exists(dir + "/lower.txt"));
}

}  // namespace
