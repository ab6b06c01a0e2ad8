/*
 * Drives the tree window through its drawing, key, click and picker functions and reads the result
 * from the cells of the text screen. Most tests use show to build a tree in memory, set the
 * highlight and the start node and draw it; later calls then act on that shared state. The
 * host-name and picker tests make real directories instead and let the program read them.
 */
#include "tree/tree_window.h"

#include <unistd.h>

#include <map>

#include "app/modes.h"
#include "filewin/host_name_display.h"
#include "filewin/mouse_bar.h"
#include "support/screen_text.h"
#include "tests/tree/tree_fixture.h"
#include "tree/tree_commands.h"
#include "tree/tree_draw.h"

namespace tree {
namespace {

using testing::TreeFixture;
using Lines = std::vector<std::string>;

// root ─┬ A ─┬ B ── D
//       │    └ C
//       └ E
const Lines kSample = {"1 A", "2 B", "3 D", "2 C", "1 E"};

// Fill behind the name of a node that has children; a node without children is followed by blanks.
std::string h(int n) { return std::string(static_cast<std::size_t>(n), '\xC4'); }
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class TreeWindowTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    app::settings().use_mouse = 0;
  }
  // The tree drawn in the window with the highlight on `current` and the
  // window's directory at `start`.
  void show(const Lines& tree, const std::string& current, const std::string& start) {
    // Building comes first because it puts both the current and the start node back on the root.
    // The path text is made from the current node, so it follows the highlight and precedes the
    // drawing. Both paths must exist in the tree, or find gives null.
    build(tree);
    tree_set_view(false);
    tree_state().tree_current = find(current);
    tree_state().start = find(start);
    tree_node_path();
    tree_show_path();
    tree_draw_frame();
    tree_draw_all();
  }
  // Attributes are looked up by role, so the tests do not depend on particular colours.
  static std::uint8_t role(int r) { return ui::screen().role_attributes[static_cast<std::size_t>(r)]; }
  static std::uint8_t attr(int row, int column) { return ui::cell_attr(ui::cell_at(row, column)); }
  static TreeNode* current() { return tree_state().tree_current; }
};

// A level is 15 cells wide, one for the connector and 14 for name and fill, so the connectors of
// levels 1, 2 and 3 stand in columns 16, 31 and 46. Tree row 0 is screen row 4. The connector
// tells a first child with siblings below (C2h), an only child (C4h) and a last child (C0h) apart;
// B3h carries the line past rows in between.
TEST_F(TreeWindowTest, NodesAreDrawnWithConnectorsFillsAndSiblingLines) {
  show(kSample, "", "");
  EXPECT_EQ(::test::row_text(4, 0, 61),
            "\xB3  C:\\ " + h(9) + "\xC2 A " + h(11) + "\xC2 B " + h(11) + "\xC4 D " + blanks(11));
  EXPECT_EQ(::test::row_text(5, 0, 46),
            "\xB3" + blanks(15) + "\xB3" + blanks(14) + "\xC0 C " + blanks(11));
  EXPECT_EQ(::test::row_text(6, 0, 31), "\xB3" + blanks(15) + "\xC0 E " + blanks(11));
  EXPECT_EQ(::test::row_text(7), "\xB3" + blanks(78) + "\xB3");
  EXPECT_EQ(::test::row_text(23), "\xB3" + blanks(78) + "\xB3");
  // The frame line above the tree.
  EXPECT_EQ(::test::row_text(3, 0, 14), "\xC6" + std::string(11, '\xCD') + "\xCF\xCD");
  EXPECT_EQ(ui::cell_char(ui::cell_at(3, 79)), 0xB5);
}

TEST_F(TreeWindowTest, TheHighlightCoversNameAndFillAndTheStartNodeIsTagged) {
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\A\\C");
  show(kSample, "A\\B", "A\\C");
  EXPECT_EQ(attr(4, 31), role(ui::kRoleNormal)) << "the connector is never highlighted";
  for (int c = 32; c < 46; ++c) EXPECT_EQ(attr(4, c), role(ui::kRoleHighlighted)) << c;
  EXPECT_EQ(attr(5, 31), role(ui::kRoleNormal));
  for (int c = 32; c < 46; ++c) EXPECT_EQ(attr(5, c), role(ui::kRoleTagged)) << c;
  EXPECT_EQ(attr(4, 47), role(ui::kRoleNormal));

  // Once the highlight leaves the start node for it, it is tagged no more;
  // back on B, the start node is tagged again.
  tree_key(ui::kKeyDown);
  EXPECT_EQ(current(), find("A\\C"));
  EXPECT_EQ(attr(5, 32), role(ui::kRoleHighlighted));
  EXPECT_EQ(attr(4, 32), role(ui::kRoleNormal));
  tree_key(ui::kKeyUp);
  EXPECT_EQ(attr(5, 32), role(ui::kRoleTagged));
  EXPECT_EQ(tree_state().tree_path, "C:\\A\\B");
  EXPECT_EQ(::test::row_text(2, 14, 8), "C:\\A\\B  ");
}

// Up and Down stay within a level and do nothing when it has no node that way, as with B and Up.
// Left and Right follow the preorder. Paging counts tree rows and lands on the last node of the
// target row: from E on row 2, PgUp with 2 visible rows reaches row 0 and so D. Going past the top
// gives the root instead.
TEST_F(TreeWindowTest, EveryKeyOfTheTableMovesTheHighlight) {
  struct Case {
    const char* from;
    ui::KeyCode key;
    int rows;  // visible rows
    const char* to;
  } cases[] = {
      {"", ui::kKeyLeft, 20, ""},            {"E", ui::kKeyRight, 20, "E"},
      {"", ui::kKeyRight, 20, "A"},          {"A", ui::kKeyCtrlLeft, 20, ""},
      {"A\\B\\D", ui::kKeyCtrlRight, 20, "A\\C"},
      {"A\\C", ui::kKeyUp, 20, "A\\B"},      {"A\\B", ui::kKeyUp, 20, "A\\B"},
      {"E", ui::kKeyCtrlW, 20, "A"},         {"A\\B", ui::kKeyDown, 20, "A\\C"},
      {"A\\B\\D", ui::kKeyCtrlZ, 20, "A\\B\\D"},
      {"", ui::kKeyPgDn, 20, "E"},           {"E", ui::kKeyPgUp, 20, ""},
      {"E", ui::kKeyPgUp, 2, "A\\B\\D"},     // the last node of the row
      {"", ui::kKeyPgDn, 2, "E"},            {"", ui::kKeyPgDn, 1, "A\\C"},
      {"A\\B\\D", ui::kKeyHome, 20, ""},     {"A\\C", ui::kKeyRoot, 20, ""},
      {"", ui::kKeyEnd, 20, "E"},            {"A\\B\\D", ui::kKeyF3, 20, "A\\B"},
      {"", ui::kKeyF3, 20, ""},
  };
  for (const Case& c : cases) {
    show(kSample, c.from, "");
    // Set after show, and for each case, so a small page does not carry over to the next one.
    tree_view().tree_rows = c.rows;
    tree_key(c.key);
    EXPECT_EQ(current(), find(c.to)) << c.from << " key " << c.key;
  }
}

TEST_F(TreeWindowTest, OneMoveRedrawsOnlyTwoNodesAndThePath) {
  show(kSample, "A", "");
  // This has to be a copy, as the key changes the screen in place.
  const ui::ScreenState before = ui::screen();
  tree_key(ui::kKeyRight);
  int changed = 0;
  for (std::size_t k = 0; k < before.cells.size(); ++k) changed += before.cells[k] != ui::screen().cells[k];
  EXPECT_GT(changed, 0);
  // The path grows from C:\A to C:\A\B, two cells, so the limit leaves one to spare.
  EXPECT_LE(changed, 2 * 14 + 3);  // two name fields and the path's new characters
  const app::AppState& a = app::app();
  EXPECT_TRUE(a.cursor_update_request);
  EXPECT_EQ(a.cursor_update_row, 4);
  EXPECT_EQ(a.cursor_update_column, 31 + 7);
}

TEST_F(TreeWindowTest, TheViewScrollsBothWays) {
  Lines tall;
  for (int k = 0; k < 30; ++k) tall.push_back("1 D" + std::to_string(100 + k));
  show(tall, "", "");
  tree_key(ui::kKeyEnd);  // D129 on row 29 of 20 visible
  // The view scrolls just far enough: row 29 becomes the last of 20 visible rows, so the first is
  // 29 - 19 = 10.
  EXPECT_EQ(tree_view().tree_first_row, 10);
  EXPECT_EQ(::test::row_text(4, 16, 7), "\xC3 D110 ");
  EXPECT_EQ(::test::row_text(23, 16, 7), "\xC0 D129 ");
  tree_key(ui::kKeyHome);
  EXPECT_EQ(tree_view().tree_first_row, 0);
  EXPECT_EQ(::test::row_text(4, 1, 22), "  C:\\ " + h(9) + "\xC2 D100 ");

  Lines deep;
  for (int k = 1; k <= 7; ++k) deep.push_back(std::to_string(k) + " L" + std::to_string(k));
  show(deep, "", "");
  tree_key(ui::kKeyEnd);  // level 7 of 5 visible
  // Likewise for levels: 7 - 4 = 3. Level 7 is then the fifth one shown, with its connector in
  // column 1 + 4 * 15 = 61 and its name field from 62.
  EXPECT_EQ(tree_view().tree_first_level, 3);
  EXPECT_EQ(::test::row_text(4, 1, 5), "\xC4 L3 ");
  EXPECT_EQ(attr(4, 62), role(ui::kRoleHighlighted));
  tree_key(ui::kKeyHome);
  EXPECT_EQ(tree_view().tree_first_level, 0);
  EXPECT_EQ(::test::row_text(4, 1, 5), "  C:\\");
}

TEST_F(TreeWindowTest, ClicksPickNodesAndTheMouseBarGivesKeys) {
  show(kSample, "", "");
  // Column 35 gives level (35 - 1) / 15 = 2.
  EXPECT_EQ(tree_click(5, 35), TreeClick::kOther);  // row 1, level 2: C
  EXPECT_EQ(current(), find("A\\C"));
  // The connector cell counts as part of the node for a click, though it is never highlighted.
  EXPECT_EQ(tree_click(5, 31), TreeClick::kCurrent);
  EXPECT_EQ(tree_click(5, 50), TreeClick::kNothing);  // level 3 holds nothing on row 1
  EXPECT_EQ(tree_click(5, 0), TreeClick::kNothing);
  EXPECT_EQ(tree_click(24, 20), TreeClick::kNothing);
  int parent = -1;
  // The button is searched for by its key, so the test does not fix its column; the loop stops at
  // the first match.
  for (int c = filewin::kMouseBarColumn; c < 80 && parent < 0; ++c)
    if (filewin::mouse_bar_key(c) == ui::kKeyF3) parent = c;
  ASSERT_GE(parent, 0);
  EXPECT_EQ(tree_click(3, parent), TreeClick::kButton);
  // A click on a button only queues its key, which the next event read delivers.
  EXPECT_EQ(ui::get_event(), ui::kKeyF3);
  EXPECT_EQ(tree_click(3, 20), TreeClick::kNothing);
}

// A name appears on the line only where it differs from the one in the tree, if only by case as
// for docs; a link also shows its target.
TEST_F(TreeWindowTest, TheFrameNamesTheCurrentDirectoryAsTheMediumDoes) {
  for (const char* dir : {"c/Photos 2023", "c/PLAIN", "c/docs"}) tmp.make_dir(dir);
  ASSERT_EQ(::symlink("Photos 2023", (root + "/latest").c_str()), 0);
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");
  // A file window's cursor entry named on the line before the tree shows.
  filewin::show_host_name_line("notes.txt");
  tree_set_view(false);
  tree_show(false);
  // Row 1 from the Path label's end: plain at the root.
  const std::string plain(58, '\xCD');
  EXPECT_EQ(::test::row_text(1, 21, 58), plain);
  // What stands between "╡ " and " ╞" for each directory, "" for the plain line.
  std::map<std::string, std::string> shown;
  for (TreeNode* n = tree_next(&tree_state().tree_root); n; n = tree_next(n)) {
    tree_move_highlight(n);
    const std::string line = ::test::row_text(1, 21, 58);
    std::string name = n->name;
    // What follows the tilde in the short name is left out of the comparison.
    if (name.rfind("PHOT~", 0) == 0) name = "PHOT~";
    if (line == plain) {
      shown[name] = "";
    } else {
      ASSERT_EQ(line.substr(0, 3), "\xCD\xB5 ") << name;
      // For "docs" the closing mark's blank is at index 7, so 7 - 3 = 4 characters are taken.
      shown[name] = line.substr(3, line.find(" \xC6") - 3);
    }
  }
  const std::map<std::string, std::string> expected = {{"DOCS", "docs"},
                                                       {"LATEST", "latest -> Photos 2023"},
                                                       {"PHOT~", "Photos 2023"},
                                                       {"PLAIN", ""}};
  // Comparing whole maps also catches a directory that is missing or unexpected.
  EXPECT_EQ(shown, expected);
}

TEST_F(TreeWindowTest, ThePickerDrawsInItsBoxAndGivesTheChosenPath) {
  tmp.make_dir("c/alpha/one");
  tmp.make_dir("c/beta");
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\BETA");
  // A blank screen beforehand lets the check below show that the picker leaves nothing behind.
  ui::clear_screen();
  ui::test::feed({ui::test::kUp, "\r"});
  EXPECT_EQ(tree_pick_directory(), std::optional<std::string>("C:\\ALPHA"));
  // The first snapshot precedes the Up key, so the highlight is still on BETA, the window's
  // directory.
  const ui::test::Snapshot& shot = ui::test::key_feed().snapshots.at(0);
  // The box starts in column 32, which shifts the layout of the full window by 32: the level 1
  // connector is in column 48 and the name field begins at 49.
  EXPECT_EQ(shot.row(4, 32, 24), "\xBA  C:\\ " + h(9) + "\xC2 ALPHA ");
  EXPECT_EQ(shot.row(5, 32, 26), "\xBA" + blanks(15) + "\xC0 BETA " + blanks(3));
  EXPECT_EQ(ui::cell_attr(shot.cell(5, 49)), role(ui::kRoleHighlighted));
  EXPECT_EQ(ui::cell_char(shot.cell(4, 79)), 0xBA);
  EXPECT_FALSE(app::mode_entered(app::Mode::kTree));
  EXPECT_EQ(::test::row_text(4, 32, 10), blanks(10)) << "the box is gone";

  // Esc gives no path even after the highlight has moved.
  ui::test::feed({ui::test::kUp, "\x1b"});
  EXPECT_EQ(tree_pick_directory(), std::nullopt);
}

}  // namespace
}  // namespace tree
