// The point-and-go and user-defined-key editors driven by typed keys: the
// pages of ten, editing, clearing and the PAUSE and READ fields.
#include "setup/command_table_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/setup/setup_fixture.h"
#include "support/screen_text.h"

namespace setup::testing {
namespace {

using ui::test::kDel;
using ui::test::kPgDn;
using ui::test::kPgUp;

constexpr ui::KeyCode kAltP = ui::kKeyAltA + ('P' - 'A');
constexpr ui::KeyCode kAltU = ui::kKeyAltA + ('U' - 'A');
const std::string kEsc = "\x1b";
// Box rows 2.. hold the entries; the boxes' first inner row is 8.
constexpr int kFirstEntryRow = 10;

class CommandTableTest : public SetupFixture {
 protected:
  void run_key(ui::KeyCode shortcut, std::initializer_list<std::string> keys) {
    ui::test::feed(keys);
    EXPECT_EQ(ui::menu_key(shortcut), 1);
  }
  static app::PointAndGoEntry& pg(int index) { return app::settings().point_and_go_table[index]; }
  static app::UdkEntry& udk(int index) { return app::settings().udk_table[index]; }
  static std::string dels(int n) {
    std::string keys;
    for (int k = 0; k < n; ++k) keys += kDel;
    return keys;
  }
};

TEST_F(CommandTableTest, PagesOfTheKeysStopAtBothEnds) {
  const std::string before = ::test::row_text(12);
  run_key(kAltU, {kPgUp, kPgDn, kPgDn, kPgDn, "\r"});
  const auto& shots = snapshots();
  ASSERT_EQ(shots.size(), 5u);
  // The box at column 4: number in 2 columns at 1, the key's name at 5.
  const struct {
    std::size_t shot;
    const char* first;
    const char* last;
  } pages[] = {
      {0, " 1  A-F1 ", "10  A-F10"},
      {1, " 1  A-F1 ", "10  A-F10"},  // PgUp on the first page does nothing
      {2, "11  S-F1 ", "20  S-F10"},
      {3, "21  C-F1 ", "30  C-F10"},
      {4, "21  C-F1 ", "30  C-F10"},  // a third PgDn does nothing
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.shot);
    EXPECT_EQ(shots[p.shot].row(kFirstEntryRow, 5, 9), p.first);
    EXPECT_EQ(shots[p.shot].row(kFirstEntryRow + 9, 5, 9), p.last);
  }
  const ui::test::Snapshot& open = shots[0];
  EXPECT_TRUE(on_screen(open, "\xcd Set User-Defined-Keys "));
  EXPECT_EQ(open.row(8, 4, 72),
            " NUM  KEY  COMMAND PROTOTYPE                                 PAUSE READ ");
  EXPECT_EQ(ui::cell_attr(open.cell(8, 5)), ui::kColourScheme[ui::kRoleHeading]);
  EXPECT_EQ(open.row(21, 4 + 16, 23), "Enter number to update:");
  EXPECT_EQ(open.row(21, 4 + 46, 24), "PgUp/Dn for more entries");
  EXPECT_EQ(ui::cell_attr(open.cell(21, 4 + 46)), ui::kColourScheme[ui::kRoleHighlightedWindow]);
  // Nothing changed, so no question; the screen under the box is back.
  EXPECT_EQ(offers(), 0);
  EXPECT_EQ(::test::row_text(12), before);
}

TEST_F(CommandTableTest, PointAndGoHasOnePageAndNoHintForMore) {
  run_key(kAltP, {kPgDn, "\r"});
  const auto& shots = snapshots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(on_screen(shots[0], "\xcd Set Point-and-Go Parameters "));
  EXPECT_EQ(shots[0].row(8, 1, 78),
            " NUM EXT(s)      COMMAND PROTOTYPE                                 PAUSE READ ");
  EXPECT_EQ(shots[1].row(kFirstEntryRow, 1, 4), "   1");
  EXPECT_EQ(shots[1].row(kFirstEntryRow + 9, 1, 4), "  10");
  EXPECT_FALSE(on_screen(shots[0], "PgUp/Dn"));
}

TEST_F(CommandTableTest, AnEntryIsEditedFieldByFieldOnItsRow) {
  run_key(kAltP, {"3\r", "TXT COM\r", "less !\r", "y\r", "\r", "\r"});
  const app::PointAndGoEntry& e = pg(2);
  EXPECT_STREQ(e.extensions, "TXT COM");
  EXPECT_STREQ(e.prototype, "less !");
  EXPECT_EQ(e.defined, 1);
  EXPECT_EQ(e.pause, 1);
  EXPECT_EQ(e.read, 0);
  EXPECT_EQ(offers(), 1);
  // The last wait shows the entry drawn again on box row 4.
  const ui::test::Snapshot& last = snapshots().back();
  std::string expected(78, ' ');
  expected.replace(1, 3, "  3");
  expected.replace(5, 7, "TXT COM");
  expected.replace(17, 6, "less !");
  expected[69] = 'Y';
  expected[75] = 'N';
  EXPECT_EQ(last.row(kFirstEntryRow + 2, 1, 78), expected);
  EXPECT_EQ(command_entry_text(CommandTable::kPointAndGo, 2), expected);
  EXPECT_EQ(ui::cell_attr(last.cell(kFirstEntryRow + 2, 6)), ui::kColourScheme[ui::kRoleWindow]);
}

TEST_F(CommandTableTest, ClearingTheExtensionsDeletesTheEntryClearingThePrototypeKeepsIt) {
  std::snprintf(pg(0).extensions, sizeof pg(0).extensions, "DOC");
  std::snprintf(pg(0).prototype, sizeof pg(0).prototype, "edit !");
  pg(0).defined = pg(0).pause = pg(0).read = 1;
  // The prototype emptied: the old one stays.
  run_key(kAltP, {"1\r", "\r", dels(6) + "\r", "\r", "\r", "\r"});
  EXPECT_STREQ(pg(0).extensions, "DOC");
  EXPECT_STREQ(pg(0).prototype, "edit !");
  EXPECT_EQ(pg(0).defined, 1);
  // The extensions emptied: the whole entry goes, without further fields.
  run_key(kAltP, {"1\r", dels(3) + "\r", "\r"});
  EXPECT_STREQ(pg(0).extensions, "");
  EXPECT_STREQ(pg(0).prototype, "");
  EXPECT_EQ(pg(0).defined, 0);
  EXPECT_EQ(pg(0).pause, 0);
  EXPECT_EQ(pg(0).read, 0);
  EXPECT_EQ(offers(), 2);
  EXPECT_EQ(command_entry_text(CommandTable::kPointAndGo, 0), "   1" + std::string(74, ' '));
}

// As stored in FM.CFG: a cleared entry is all zeros, text and flags, and
// a shorter text leaves nothing of the old one behind its zero byte.
TEST_F(CommandTableTest, ClearedEntriesAreAllZerosAndNoOldTextStays) {
  const std::string long_text(50, 'p');
  std::snprintf(pg(0).extensions, sizeof pg(0).extensions, "TXT DOC ME");
  std::snprintf(pg(0).prototype, sizeof pg(0).prototype, "%s", long_text.c_str());
  pg(0).defined = pg(0).pause = pg(0).read = 1;
  udk(0) = udk(1) = {};
  std::snprintf(udk(0).prototype, sizeof udk(0).prototype, "%s", long_text.c_str());
  udk(1) = udk(0);
  udk(0).defined = udk(0).pause = udk(0).read = 1;
  udk(1).defined = 1;
  run_key(kAltP, {"1\r", dels(11) + "\r", "\r"});
  run_key(kAltU, {"1\r", dels(50) + "\r", "2\r", dels(50) + "vi\r", "\r", "\r", "\r"});
  const app::PointAndGoEntry no_entry{};
  const app::UdkEntry no_key{};
  EXPECT_EQ(std::memcmp(&pg(0), &no_entry, sizeof no_entry), 0);
  EXPECT_EQ(std::memcmp(&udk(0), &no_key, sizeof no_key), 0);
  app::UdkEntry vi{};
  std::memcpy(vi.prototype, "vi", 2);
  vi.defined = 1;
  EXPECT_EQ(std::memcmp(&udk(1), &vi, sizeof vi), 0);
}

// The key's prototype is edited where it is shown, at column 11 of the
// box; the key's name stays in sight.
TEST_F(CommandTableTest, TheKeysPrototypeIsEditedAtItsOwnColumn) {
  std::snprintf(udk(2).prototype, sizeof udk(2).prototype, "make all");
  udk(2).defined = 1;
  run_key(kAltU, {"3\r", "\r", "\r", "\r", "\r"});
  const auto& shots = snapshots();
  ASSERT_GE(shots.size(), 2u);
  const ui::test::Snapshot& editing = shots[1];
  const int row = kFirstEntryRow + 2;
  EXPECT_EQ(editing.row(row, 4 + 1, 9), " 3  A-F3 ");
  EXPECT_EQ(editing.row(row, 4 + 11, 8), "make all");
  EXPECT_EQ(ui::cell_attr(editing.cell(row, 4 + 11)),
            ui::kColourScheme[ui::kRoleHighlightedWindow]);
  EXPECT_EQ(ui::cell_attr(editing.cell(row, 4 + 10)), ui::kColourScheme[ui::kRoleWindow]);
  EXPECT_STREQ(udk(2).prototype, "make all");
}

TEST_F(CommandTableTest, PauseAndReadTakeYOrYAndKeepTheirValueOnAnEmptyAnswer) {
  const struct {
    std::string pause_keys;
    std::uint8_t before;
    std::uint8_t after;
  } cases[] = {
      {"Y\r", 0, 1}, {"y\r", 0, 1},       {"n\r", 1, 0},
      {"x\r", 1, 0}, {kDel + "\r", 1, 1}, {kDel + "\r", 0, 0},  // emptied: as it was
      {"\r", 1, 1},                                             // the shown letter again
  };
  std::snprintf(udk(0).prototype, sizeof udk(0).prototype, "dir");
  udk(0).defined = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pause_keys);
    udk(0).pause = c.before;
    udk(0).read = 1;
    run_key(kAltU, {"1\r", "\r", c.pause_keys, "\r", "\r"});
    EXPECT_EQ(udk(0).pause, c.after);
    EXPECT_EQ(udk(0).read, 1);
    EXPECT_STREQ(udk(0).prototype, "dir");
  }
}

TEST_F(CommandTableTest, EscInAnyFieldLeavesTheEntryAsItWas) {
  std::snprintf(pg(1).extensions, sizeof pg(1).extensions, "ZIP");
  std::snprintf(pg(1).prototype, sizeof pg(1).prototype, "unzip !");
  pg(1).defined = 1;
  const app::Settings before = app::settings();
  run_key(kAltP,
          {"2\r", kEsc, "2\r", "ARJ\r", kEsc, "2\r", "ARJ\r", "arj x !\r", "y\r", kEsc, "\r"});
  EXPECT_EQ(std::memcmp(&before, &app::settings(), sizeof before), 0);
  EXPECT_EQ(offers(), 0);
}

TEST_F(CommandTableTest, NumbersOutsideTheShownTenAndOtherTextAreIgnored) {
  const app::Settings before = app::settings();
  // On the first page 11 and 0 are not shown; "1x" is no number.
  run_key(kAltU, {"11\r", "0\r", "1x\r", kPgDn, "5\r", "\r"});
  EXPECT_EQ(std::memcmp(&before, &app::settings(), sizeof before), 0);
  EXPECT_EQ(snapshots().size(), 6u);  // each answer was followed by a new one
  // On the second page 15 is the key S-F5 (entry 14).
  run_key(kAltU, {kPgDn, "15\r", "make\r", "\r", "\r", "\r"});
  EXPECT_STREQ(udk(14).prototype, "make");
  EXPECT_EQ(udk(14).defined, 1);
  EXPECT_EQ(offers(), 1);
}

}  // namespace
}  // namespace setup::testing
