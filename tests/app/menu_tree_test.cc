/*
 * Checks the menu tree against tables of labels, hot letters, shortcut keys and the flags behind
 * its toggles. Entries are found by following labels from the main bar through the submenus, so
 * the texts here must match the tree exactly, padding included. Tests that choose entries feed
 * keys to the menu code, then look at the settings, the screen snapshots or the labels that
 * record() has gathered. Each test starts with the bar drawn and must end with no pull-down open.
 */
#include "app/menu_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/clock.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "support/program_reset.h"
#include "support/screen_text.h"

namespace app {
namespace {

// The entry reached by following labels from the main bar.
const ui::MenuItem* find_path(std::initializer_list<const char*> labels) {
  const ui::MenuItem* items = main_menu_bar();
  const ui::MenuItem* found = nullptr;
  for (const char* label : labels) {
    // Cleared at each level, so a label missing further down gives null and not the entry found
    // one level up.
    found = nullptr;
    // A list ends at an entry with a null label. The test on items itself covers a path that goes
    // on past an entry without a submenu. There is no break, so the last of several equal labels
    // would win.
    for (const ui::MenuItem* item = items; item && item->label; ++item)
      if (std::strcmp(item->label, label) == 0) found = item;
    if (!found) return nullptr;
    items = found->submenu;
  }
  return found;
}

// record() takes no argument, so the labels it notes go into this one shared list, which SetUp
// empties.
std::vector<std::string>& ran() {
  static std::vector<std::string> labels;
  return labels;
}
// Notes the entry being run, which tells apart several entries that share one action.
void record() { ran().push_back(ui::current_entry()->label); }

class MenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    ui::set_hangup_hook([] {});
    platform::clock_set_ticks(1000);
    ran().clear();
    ui::draw_menu_bar(main_menu_bar());
  }
  void TearDown() override {
    // Level -1 means that no pull-down is open. This is checked before the reset, which could hide
    // a menu left open by too few Esc keys.
    EXPECT_EQ(ui::menu_state().level, -1);
    term::set_input_source(nullptr);
    ::test::reset_program_state();
  }
};

TEST_F(MenuTreeTest, MainBarLabelsAndHotLetters) {
  EXPECT_EQ(::test::row_text(0, 0, 64),
            " Dir  Files  Help  Other  Sort  Tag/Untag  Windows  Xecute  Quit");
  EXPECT_EQ(ui::menu_state().bar.count, 9);
  std::string hot;
  for (int i = 0; i < 9; ++i) hot.push_back(static_cast<char>(ui::hot_letter(main_menu_bar()[i])));
  EXPECT_EQ(hot, "DFHOSTWXQ");
}

// Every entry's hot letter, checked through the whole tree: within one
// pull-down no two entries share one, or the second could never be chosen.
void check_hot_letters(const ui::MenuItem* items, const std::string& path) {
  // A new set for each list: the same letter may serve again in another pull-down.
  std::set<int> seen;
  for (const ui::MenuItem* item = items; item->label; ++item) {
    if (item->kind == ui::kMenuSeparator) {
      EXPECT_STREQ(item->label, "") << path;
      continue;
    }
    // The hot value is an index into the label. ASSERT leaves the function before the letter is
    // read from a place past the end.
    ASSERT_LT(item->hot, std::strlen(item->label)) << path << " > " << item->label;
    EXPECT_TRUE(seen.insert(ui::hot_letter(*item)).second) << path << " > " << item->label;
    if (item->submenu) check_hot_letters(item->submenu, path + " > " + item->label);
  }
}

TEST_F(MenuTreeTest, HotLettersAreUniqueInEveryPullDown) {
  check_hot_letters(main_menu_bar(), "bar");
  // The index settles which occurrence is meant: "DOS Shell" has an S at 2 and at 4, and the
  // second is the hot one.
  struct Case {
    std::initializer_list<const char*> path;
    char letter;
    int index;
  } cases[] = {
      {{"Dir", "Show Sub Dirs"}, 'S', 5},
      {{"Dir", "Update existing files only"}, 'x', 8},
      {{"Xecute", "DOS Shell"}, 'S', 4},
      {{"Sort", "Descending"}, 'c', 3},
      {{"Files", "Copy File(s)", "Use DOS Verify"}, 'r', 10},
      {{"Other", "Setup Parameters       Alt-S", "Copy Options"}, 't', 7},
      {{"Other", "Folimare 1.1 Information"}, 'I', 13},
  };
  for (const Case& c : cases) {
    const ui::MenuItem* item = find_path(c.path);
    ASSERT_NE(item, nullptr) << *std::prev(c.path.end());
    EXPECT_EQ(item->hot, c.index) << item->label;
    EXPECT_EQ(item->label[item->hot], c.letter) << item->label;
  }
}

TEST_F(MenuTreeTest, EveryShortcutIsUniqueAndFoundUnderItsBarEntry) {
  // Relies on the Alt codes running in letter order, so alt('C') is kKeyAltA + 2.
  auto alt = [](char c) { return ui::kKeyAltA + (c - 'A'); };
  // The bar number counts from 0 along the main bar: Dir is 0, Files 1, Other 3, Windows 6, Xecute
  // 7 and Quit 8. Function keys count from F1, so kKeyF1 + 6 is F7.
  struct Case {
    int key;
    int bar;
    const char* label;
  } cases[] = {
      {alt('L'), 0, "Login New Directory     Alt-L"}, {alt('G'), 0, "Login New Drive         Alt-G"},
      {alt('N'), 0, "Reread Current Dir      Alt-N"}, {alt('T'), 0, "Show Dir Tree           Alt-T"},
      {alt('A'), 1, "Current File  Alt-A"},           {alt('B'), 1, "Tagged Files  Alt-B"},
      {alt('C'), 1, "Current File  Alt-C"},           {alt('K'), 1, "Tagged Files  Alt-K"},
      {alt('F'), 1, "Edit File            Alt-F"},    {alt('E'), 1, "Current File  Alt-E"},
      {alt('Y'), 1, "Tagged Files  Alt-Y"},           {alt('I'), 1, "Extra File Info      Alt-I"},
      {alt('R'), 1, "Current File  Alt-R"},           {alt('M'), 1, "Tagged Files  Alt-M"},
      {alt('V'), 1, "View File            Alt-V"},    {alt('X'), 1, "Xecute File          Alt-X"},
      {alt('S'), 3, "Setup Parameters       Alt-S"},  {alt('H'), 3, "Show Host Path         Alt-H"},
      {alt('W'), 3, "Give Host Name         Alt-W"},  {alt('P'), 3, "Point and Go Setup         Alt-P"},
      {alt('U'), 3, "User Defined Keys          Alt-U"}, {ui::kKeyF1 + 6, 6, "Open     F7"},
      {ui::kKeyF1 + 7, 6, "Close    F8"},            {ui::kKeyF1 + 8, 6, "Next     F9"},
      {ui::kKeyF1 + 9, 6, "Prev     F10"},           {alt('D'), 7, "DOS Command   Alt-D"},
      {ui::kKeyAltQ, 8, "Quit"},
  };
  std::set<int> keys;
  for (const Case& c : cases) {
    int bar = -1;
    const ui::MenuItem* item = ui::find_shortcut(main_menu_bar(), c.key, &bar);
    ASSERT_NE(item, nullptr) << c.label;
    EXPECT_STREQ(item->label, c.label);
    EXPECT_EQ(bar, c.bar) << c.label;
    keys.insert(c.key);
  }
  // Nothing else in the tree carries a shortcut, and none carries one twice
  // (Alt-X is found under Files first; Xecute's entry shares its action).
  std::multiset<int> all;
  // The walk has to call itself, and C++ has no functions defined inside functions, so it is a
  // static member of a local struct.
  struct Walk {
    static void shortcuts(const ui::MenuItem* items, std::multiset<int>& found) {
      for (const ui::MenuItem* item = items; item && item->label; ++item) {
        if (item->shortcut) found.insert(item->shortcut);
        // No check is needed for an entry without a submenu, as the loop ends at once on a null
        // list.
        shortcuts(item->submenu, found);
      }
    }
  };
  Walk::shortcuts(main_menu_bar(), all);
  for (int key : all) {
    EXPECT_TRUE(keys.count(key)) << key;
    EXPECT_EQ(all.count(key), key == alt('X') ? 2u : 1u)
        << key;
  }
}

TEST_F(MenuTreeTest, TogglesPointAtTheSettingsTheirLabelsName) {
  Settings& s = settings();
  MenuTreeState& t = menu_tree();
  const char* setup = "Setup Parameters       Alt-S";
  // One flag may stand behind several entries: Overwrite Check appears under Copy File(s) and
  // under Copy Options, and both must change the same setting. Among the startup sort marks, index
  // 6 belongs to Descending and the lower ones to the sort keys.
  struct Case {
    std::initializer_list<const char*> path;
    std::uint8_t* flag;
  } cases[] = {
      {{"Dir", "Update existing files only"}, &s.update_existing_only},
      {{"Files", "Copy File(s)", "Use DOS Verify"}, &s.dos_verify},
      {{"Files", "Copy File(s)", "Overwrite Check"}, &s.overwrite_check},
      {{"Files", "Set File Attributes", "Current File  Alt-A", "Hidden"}, &t.attrib_hidden},
      {{"Other", "Selection Criteria", "by Attribute", "Directory"}, &t.select_directory},
      {{"Other", setup, "Startup Defaults", "Selection Attribs", "System"}, &s.select_system},
      {{"Other", setup, "Startup Defaults", "Bypass Startup Screen Wait"}, &s.skip_startup_wait},
      {{"Other", setup, "Startup Defaults", "Sort Options", "Descending"}, &t.startup_sort_marks[6]},
      {{"Other", setup, "Copy Options", "Overwrite Check"}, &s.overwrite_check},
      {{"Other", setup, "Directory Tree Options", "Prompt to Write when changes"},
       &s.tree_write_prompt},
      {{"Other", setup, "View Options", "Display 7-bit chars"}, &s.view_7bit},
      {{"Other", setup, "View Options", "Require Case Match"}, &s.find_case_match},
      {{"Other", setup, "View Options", "Default to Hex"}, &s.view_default_hex},
      {{"Other", setup, "Other Options", "Display files as NAME    EXT"}, &s.name_ext_columns},
      {{"Other", setup, "Other Options", "Use EMS (if available)"}, &s.use_ems},
      {{"Other", setup, "Other Options", "Sound Effects"}, &s.sound_effects},
      {{"Other", setup, "Other Options", "Use mouse (if available)"}, &s.use_mouse},
      {{"Other", setup, "Other Options", "Video Snow Checking"}, &s.snow_check},
      {{"Other", setup, "Other Options", "Use EGA 43/VGA 50 line mode"}, &s.extended_lines},
      {{"Other", setup, "Other Options", "Esc exits at top level"}, &s.esc_exits},
      {{"Sort", "Unsorted"}, &t.sort_marks[4]},
  };
  for (const Case& c : cases) {
    const ui::MenuItem* item = find_path(c.path);
    ASSERT_NE(item, nullptr) << *std::prev(c.path.end());
    // Addresses are compared, not values: a toggle tied to the wrong flag could well hold the same
    // 0 or 1.
    EXPECT_EQ(item->flag, c.flag) << item->label;
  }
}

TEST_F(MenuTreeTest, ChoosingAToggleFlipsTheSettingAndItsMark) {
  settings().sound_effects = 1;
  // menu_key('o') below opens Other; these keys then open Setup Parameters and Other Options and
  // press F for Sound Effects. The three Esc keys close the three levels again.
  ui::test::feed({"s", "o", "F", "\x1b", "\x1b", "\x1b"});
  EXPECT_EQ(ui::menu_key('o'), 1);
  EXPECT_EQ(settings().sound_effects, 0);
  // One snapshot belongs to each key and shows the screen before that key acts. F is the third
  // key, so shots[2] has the old mark and shots[3] the new one.
  const auto& shots = ui::test::key_feed().snapshots;
  ASSERT_EQ(shots.size(), 6u);
  // Other Options is open at level 2; "Sound Effects" is its third entry.
  auto mark_of = [](const ui::test::Snapshot& shot) {
    // The mark stands two columns to the left of its label; the result is 0 if the label is not on
    // the screen.
    for (int r = 1; r < 24; ++r)
      for (int c = 0; c < 70; ++c)
        if (shot.row(r, c + 2, 13) == "Sound Effects") return ui::cell_char(shot.cell(r, c));
    return std::uint8_t{0};
  };
  EXPECT_EQ(mark_of(shots[2]), ui::kCheckMark);
  EXPECT_EQ(mark_of(shots[3]), ui::kToggleOffMark);
}

TEST_F(MenuTreeTest, AttachedActionsRunAndUnattachedOnesAreRefused) {
  EXPECT_EQ(ui::menu_key(ui::kKeyAltA + ('K' - 'A')), 0);  // copying is not attached
  set_menu_action(kActionCopyFiles, record);
  set_menu_action(kActionExecuteFile, record);
  EXPECT_EQ(ui::menu_key(ui::kKeyAltA + ('K' - 'A')), 1);
  // A shortcut also moves the bar's selection to the entry it lies under, here 1 for Files.
  EXPECT_EQ(ui::menu_state().bar.selected, 1);
  EXPECT_EQ(ui::menu_key(ui::kKeyAltA + ('X' - 'A')), 1);
  // Queued before menu_key('x'), which opens the pull-down and reads its next key from the feed.
  ui::test::feed({"c"});
  EXPECT_EQ(ui::menu_key('x'), 1);  // Xecute > Current File shares the action
  EXPECT_EQ(ran(), (std::vector<std::string>{"Tagged Files  Alt-K", "Xecute File          Alt-X",
                                             "Current File  Alt-X"}));
  EXPECT_EQ(menu_action(kActionCopyFiles), &record);
  // A null action detaches it. Alt-C and Alt-K share this action, so the refusal shows on Alt-C
  // although Alt-K ran above.
  set_menu_action(kActionCopyFiles, nullptr);
  EXPECT_EQ(ui::menu_key(ui::kKeyAltA + ('C' - 'A')), 0);

  // An unattached radio toggle keeps its mark: it would otherwise claim a
  // sort order nobody set.
  sync_startup_marks();
  EXPECT_EQ(menu_tree().startup_sort_marks[0], 1);
  const char* setup = "Setup Parameters       Alt-S";
  // With Other open, the keys go through Setup Parameters, Startup Defaults and Sort Options to by
  // Date. Four levels are then open, hence four Esc keys. Mark 2 is the one by Date would set.
  ui::test::feed({"s", "s", "s", "d", "\x1b", "\x1b", "\x1b", "\x1b"});
  EXPECT_EQ(ui::menu_key('o'), 1);
  EXPECT_EQ(menu_tree().startup_sort_marks[2], 0);
  EXPECT_NE(
      ui::entry_handler(*find_path({"Other", setup, "Startup Defaults", "Sort Options", "by Date"})),
      nullptr);
}

TEST_F(MenuTreeTest, AttributeApplyLabelAndStartupMarks) {
  set_attribute_apply_label("README.TXT");
  // Taken by position, the third entry, because its label is the very text under test.
  const ui::MenuItem* apply = find_path({"Files", "Set File Attributes", "Tagged Files  Alt-B"})->submenu + 2;
  EXPECT_STREQ(apply->label, "Change Attrib's for README.TXT");
  EXPECT_EQ(ui::hot_letter(*apply), 'C');
  // Sort key 3 sets mark 3, and the descending flag sets mark 6 beside it. Extra file info counts
  // its marks from 1, so the value 2 sets the one at index 1.
  settings().sort_key = 3;
  settings().sort_descending = 1;
  settings().extra_file_info = 2;
  sync_startup_marks();
  EXPECT_EQ(menu_tree().startup_sort_marks, (std::array<std::uint8_t, 7>{0, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(menu_tree().extra_info_marks, (std::array<std::uint8_t, 2>{0, 1}));
}

}  // namespace
}  // namespace app
