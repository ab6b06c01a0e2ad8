// The host name beside the alias, on the cell buffer: the frame's top line
// for the cursor entry, the one-column line, entries that come later and
// windows made as copies, and Find File by a host name; over real files.
#include "filewin/host_name_display.h"

#include <unistd.h>

#include <fstream>

#include "app/modes.h"
#include "filewin/cursor_moves.h"
#include "filewin/dirread_fixture.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/entry_identity.h"
#include "filewin/layout.h"
#include "filewin/window_update.h"
#include "ui/host_text.h"

namespace filewin::testing {
namespace {

// Row 1 as the frame draws it: the labels, then ═ up to the corner.
std::string plain_top_line() {
  std::string row = "\xd5\xb5 Volume \xc6\xcd\xd1\xb5 Path \xc6";
  row.append(58, '\xcd');
  return row + "\xb8";
}

std::string row_cells(int row) {
  std::string text;
  for (int c = 0; c < ui::kScreenColumns; ++c)
    text += static_cast<char>(ui::cell_char(ui::cell_at(row, c)));
  return text;
}

class HostNameDisplayTest : public DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    app::app().screen_ready = true;
    app::settings().use_mouse = 0;
    for (const char* name : {"Quarterly report.pdf", "README.TXT", "notes.txt"})
      std::ofstream(root + "/" + name) << name;
    EXPECT_EQ(::symlink("notes.txt", (root + "/shortcut").c_str()), 0);
    EXPECT_EQ(::symlink("gone", (root + "/stale").c_str()), 0);
    std::ofstream(root + "/" + std::string(100, 'x') + ".txt") << "long";
  }

  FileWindow& read(DisplayMode mode = DisplayMode::kNormal) {
    FileWindow& w = open_window("C:\\");
    w.top_row = w.first_entry_row = 7;
    w.height = w.entry_rows = 17;
    w.display_mode = mode;
    read_directory();
    compute_layout(w);
    return w;
  }

  // The entry whose host name is `host`.
  static int entry_of(const FileWindow& w, const std::string& host) {
    for (int k = 0; k < w.entry_count; ++k) {
      const ListedName name = listed_entry_name(w, w.entries[k]);
      if ((name.host_name.empty() ? std::string(w.entries[k].name) : name.host_name) == host)
        return k;
    }
    ADD_FAILURE() << "no entry " << host;
    return 0;
  }

  static void draw_on(FileWindow& w, int index) {
    draw_frame();
    w.cursor = static_cast<std::uint16_t>(index);
    compute_layout(w);
    draw_window(w, true);
  }
};

TEST_F(HostNameDisplayTest, TheFrameShowsTheCursorEntrysHostNameWhereItDiffers) {
  FileWindow& w = read();
  const struct {
    std::string host;
    std::string shown;  // between "╡ " and " ╞", "" for the plain line
  } cases[] = {
      {"Quarterly report.pdf", "Quarterly report.pdf"},
      {"README.TXT", ""},
      {"notes.txt", "notes.txt"},
      {"shortcut", "shortcut -> notes.txt"},
      {"stale", "stale -> gone"},
      {std::string(100, 'x') + ".txt", std::string(52, 'x') + "\xaf"},
  };
  for (const auto& c : cases) {
    draw_on(w, entry_of(w, c.host));
    const std::string row = row_cells(1);
    if (c.shown.empty()) {
      EXPECT_EQ(row, plain_top_line()) << c.host;
    } else {
      EXPECT_EQ(row.substr(0, 22), plain_top_line().substr(0, 22)) << c.host;
      EXPECT_EQ(row.substr(22, c.shown.size() + 4), "\xb5 " + c.shown + " \xc6") << c.host;
      EXPECT_EQ(row.substr(26 + c.shown.size()), std::string(53 - c.shown.size(), '\xcd') + "\xb8")
          << c.host;
    }
    EXPECT_EQ(ui::cell_attr(ui::cell_at(1, 30)), ui::screen().role_attributes[ui::kRoleBackground]);
  }
  // Moving the cursor keeps the line in step; an empty window leaves it plain.
  draw_on(w, entry_of(w, "notes.txt"));
  move_cursor(ui::kKeyHome);
  EXPECT_NE(row_cells(1).find(ui::host_text(listed_entry_name(w, w.entries[0]).host_name)),
            std::string::npos);
  w.entry_count = 0;
  compute_layout(w);
  draw_window(w, true);
  EXPECT_EQ(row_cells(1), plain_top_line());
}

TEST(HostNameEndTest, TheStemsEndAfterAMarkOrItsWholeAfterABlank) {
  const struct {
    std::string host;
    std::size_t width;
    std::string field;
  } cases[] = {
      {"report-2024-q1.pdf", 3, "\xaeq1"},
      {"report-2024-q1.pdf", 2,
       "\xae"
       "1"},
      {"a.txt", 3, " a "},
      {"ab", 3, " ab"},
      {"abc", 3,
       "\xae"
       "bc"},
      {".bashrc", 3, "\xaerc"},
      {"trailing.", 3, "\xaeng"},
      {"archive.tar.gz", 3,
       "\xae"
       "ar"},
      {"...", 3, "\xae.."},
      {"\xc5\x81\xc3\xb3"
       "d\xc5\xba notes.txt",
       3,
       "\xae"
       "es"},  // Łódź
      {"\xe2\x82\xac\xe2\x82\xac.txt", 3, " ??"},
      {"x\x1b[2J", 3,
       "\xae"
       "2J"},
      {"x\n", 3, " x?"},
      {"", 3, ""},
      {"report.pdf", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host_name_end(c.host, c.width), c.field) << c.host;
}

TEST_F(HostNameDisplayTest, TheOneColumnLineEndsWithTheHostName) {
  FileWindow& w = read(DisplayMode::kOneColumn);
  const std::string plain = entry_text(w, w.entries[entry_of(w, "README.TXT")], false);
  EXPECT_EQ(plain.size(), 78u);
  EXPECT_EQ(plain.substr(75), "   ");
  const std::string named = entry_text(w, w.entries[entry_of(w, "notes.txt")], false);
  EXPECT_EQ(named.substr(0, 15), "  NOTES.TXT    ");
  EXPECT_EQ(named.substr(75),
            "\xae"
            "es");
  // A link by its own name.
  EXPECT_EQ(entry_text(w, w.entries[entry_of(w, "shortcut")], false).substr(75),
            "\xae"
            "ut");
  // The other display modes show what they always showed.
  w.display_mode = DisplayMode::kTwoColumns;
  compute_layout(w);
  EXPECT_EQ(entry_text(w, w.entries[entry_of(w, "notes.txt")], false).find('\xae'),
            std::string::npos);
}

TEST_F(HostNameDisplayTest, EntriesAddedLaterAndCopiedWindowsKeepTheirHostNames) {
  FileWindow& w = read();
  std::ofstream(root + "/Later file.txt") << "later";
  dos::FindData found;
  ASSERT_TRUE(dos::dos().find_first("C:\\*.*", kReadAttributes, found).ok());
  std::string later;
  do {
    if (found.host_name == "Later file.txt") later = found.name;
  } while (dos::dos().find_next(found).ok());
  ASSERT_FALSE(later.empty());
  add_found_file_to_windows("C:\\", later, "C:\\" + later);
  int k = 0;
  while (k < w.entry_count && later != w.entries[k].name) ++k;
  ASSERT_LT(k, w.entry_count);
  EXPECT_EQ(shown_host_name(w, w.entries[k]), "Later file.txt");

  FileWindow copy = w;
  attach_entry_identities(copy);
  copy_entry_identities(w, copy);
  EXPECT_EQ(shown_host_name(copy, w.entries[entry_of(w, "shortcut")]), "shortcut -> notes.txt");
  release_entry_identities(copy);
  // A read starts afresh.
  ASSERT_EQ(::unlink((root + "/shortcut").c_str()), 0);
  ASSERT_EQ(::rename((root + "/notes.txt").c_str(), (root + "/NOTES.TXT").c_str()), 0);
  read_directory();
  for (int e = 0; e < w.entry_count; ++e) {
    EXPECT_NE(shown_host_name(w, w.entries[e]), "shortcut -> notes.txt");
    if (std::string(w.entries[e].name) == "NOTES.TXT") {
      EXPECT_EQ(shown_host_name(w, w.entries[e]), "");
    }
  }
}

TEST_F(HostNameDisplayTest, FindFileFindsAnEntryByTheStartOfItsHostName) {
  std::ofstream(root + "/QUARTERS.TXT") << "a DOS name";
  FileWindow& w = read();
  // The host name's entry before the DOS name's in the window's order.
  const int by_host = entry_of(w, "Quarterly report.pdf");
  const int by_dos = entry_of(w, "QUARTERS.TXT");
  if (by_host > by_dos) std::swap(w.entries[by_host], w.entries[by_dos]);
  draw_frame();
  draw_window(w, true);
  ASSERT_EQ(find_file_key('='), 0);
  // A DOS name that starts so comes first, wherever a host name does.
  for (char c : std::string("quarte")) EXPECT_EQ(find_file_key(c), 0) << c;
  EXPECT_STREQ(w.entries[w.cursor].name, "QUARTERS.TXT");
  // "QUARTERL" starts no DOS name (the alias is QUAR~...), but the host name.
  for (char c : std::string("RL")) EXPECT_EQ(find_file_key(c), 0) << c;
  EXPECT_EQ(listed_entry_name(w, w.entries[w.cursor]).host_name, "Quarterly report.pdf");
  EXPECT_EQ(find_file_key('X'), -1);
  // Backspace goes back to the DOS name's match.
  EXPECT_EQ(find_file_key(ui::kKeyBackspace), 0);
  EXPECT_STREQ(w.entries[w.cursor].name, "QUARTERS.TXT");
  EXPECT_EQ(find_file_key(ui::kKeyEsc), 0);
  // A DOS name that starts so is found first.
  ASSERT_EQ(find_file_key('='), 0);
  for (char c : std::string("NOTES")) EXPECT_EQ(find_file_key(c), 0) << c;
  EXPECT_EQ(listed_entry_name(w, w.entries[w.cursor]).host_name, "notes.txt");
  EXPECT_EQ(find_file_key(ui::kKeyEsc), 0);
  EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));
}

}  // namespace
}  // namespace filewin::testing
