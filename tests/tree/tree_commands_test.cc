/*
 * Runs the tree commands with queued keys on real temporary directories, then compares the tree in
 * memory, the disk, the messages and the file window. Keys must be queued before the command that
 * reads them, with an Esc for each expected error box. A refused tree_mkdir or tree_rmdir throws
 * ui::AbandonCommand after its message, whereas a failed tree_login returns normally with the tree
 * still open.
 */
#include "tree/tree_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/modes.h"
#include "filewin/filewin_state.h"
#include "platform/dos_names.h"
#include "tests/tree/tree_fixture.h"
#include "tree/tree_file.h"
#include "tree/tree_window.h"
#include "support/screen_text.h"

namespace tree {
namespace {

using testing::TreeFixture;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

class TreeCommandsTest : public TreeFixture {
 protected:
  void SetUp() override {
    TreeFixture::SetUp();
    app::settings().use_mouse = 0;
    tmp.make_dir("c/alpha/one");
    tmp.make_dir("c/beta");
    // Keeps ONE from being empty, so rmdir refuses it until the file goes, and gives login exactly
    // one entry to list.
    tmp.write_file("c/alpha/one/file.txt", "x");
  }
  // The tree window open on C:\ (the current window's directory), with
  // the highlight on `node`.
  void open_on(const std::string& node) {
    // The file window is opened and read once; later calls in the same test keep it, along with
    // whatever path the test has set.
    if (filewin::current_window().capacity == 0) {
      open_window("C:\\");
      filewin::read_directory();
    }
    tree_open_window();
    tree_move_highlight(find(node));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(tree_state().tree_current, find(node));
  }
  static TreeNode* current() { return tree_state().tree_current; }
};

TEST_F(TreeCommandsTest, MkdirMakesTheUpperCaseNameInSortedPlace) {
  struct Case {
    const char* typed;
    const char* made;  // DOS name
  } cases[] = {
      {"gamma", "GAMMA"},               // lower case typed, upper case shown
      {"abcdefghijkl", "ABCDEFGH"},     // twelve letters without a dot
      {"basename9.tx", "BASENAME.TX"},  // the base cut to eight
      {"ab.cdefghijk", "AB.CDE"},       // the extension to a dot and three
  };
  open_on("");
  for (const Case& c : cases) {
    ui::test::feed({std::string(c.typed) + "\r"});
    tree_mkdir();
    // The host directory carries the lower-case form of the DOS name: "abcdefghijkl" typed gives
    // c/abcdefgh on the host and ABCDEFGH in the tree.
    EXPECT_TRUE(fs::is_directory(tmp / ("c/" + dos::to_lower(c.made)))) << c.typed;
    EXPECT_NE(find(c.made), nullptr) << c.typed;
    // Were the highlight to move to the new directory, the next case would be made below it
    // instead of below the root.
    EXPECT_EQ(current(), find("")) << "the highlight stays on the parent";
  }
  // A dot sorts before the letters, so AB.CDE comes ahead of ABCDEFGH; ONE follows its parent
  // ALPHA.
  EXPECT_EQ(shape(), (Lines{"1 AB.CDE", "1 ABCDEFGH", "1 ALPHA", "2 ONE", "1 BASENAME.TX",
                            "1 BETA", "1 GAMMA"}));
  EXPECT_TRUE(tree_state().tree_changed);
  // The current window, which shows C:\, has the new entries.
  const filewin::FileWindow& w = filewin::current_window();
  std::vector<std::string> listed;
  for (int k = 0; k < w.entry_count; ++k) listed.emplace_back(w.entries[k].name);
  EXPECT_EQ(listed, (Lines{"AB.CDE", "ABCDEFGH", "ALPHA", "BASENAME.TX", "BETA", "GAMMA"}));

  // Esc or an empty name does nothing; a name that exists is refused.
  ui::test::feed({"\x1b"});
  tree_mkdir();
  ui::test::feed({"\r"});
  tree_mkdir();
  // The first string answers the name prompt, the Esc dismisses the error box.
  ui::test::feed({"beta\r", "\x1b"});
  EXPECT_THROW(tree_mkdir(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Unable to make dir: File exists"));
  // Seven are the three directories from SetUp and the four made above; neither the cancelled
  // prompts nor the refusal added a node.
  EXPECT_EQ(shape().size(), 7u);

  // A device's name, with any extension, would name the device: refused,
  // and nothing is made on the disk.
  for (const char* device : {"con", "nul", "lpt1.txt", "Aux.Dir", "prn.tmp"}) {
    ui::test::feed({std::string(device) + "\r", "\x1b"});
    EXPECT_THROW(tree_mkdir(), ui::AbandonCommand) << device;
    EXPECT_TRUE(box_showed("Unable to make dir: Permission denied")) << device;
    EXPECT_FALSE(fs::exists(tmp / ("c/" + dos::to_lower(device)))) << device;
  }
  EXPECT_EQ(shape().size(), 7u);
}

TEST_F(TreeCommandsTest, RmdirRemovesOnlyEmptyDirectoriesAndNeverTheRootOrTheCurrent) {
  // The link points at an existing empty directory, so a removal that followed it would take BETA;
  // both are checked after the loop.
  ASSERT_EQ(::symlink((tmp / "c/beta").c_str(), (tmp / "c/link").c_str()), 0);
  struct Refusal {
    const char* node;
    const char* message;
  } refusals[] = {
      {"", "You can't delete the root directory!"},
      {"ALPHA\\ONE", "Unable to remove dir: Directory not empty"},
      {"LINK", "Unable to remove dir: "},  // a link is no directory of its own
  };
  for (const Refusal& r : refusals) {
    open_on(r.node);
    ui::test::feed({"\x1b"});
    EXPECT_THROW(tree_rmdir(), ui::AbandonCommand) << r.node;
    EXPECT_TRUE(box_showed(r.message)) << r.node;
    EXPECT_NE(find(r.node), nullptr);
    // Each refusal leaves the tree mode entered, so it is left here before the next case opens the
    // tree again.
    tree_leave();
  }
  EXPECT_TRUE(fs::is_directory(tmp / "c/beta"));
  EXPECT_TRUE(fs::is_symlink(tmp / "c/link"));

  // Only the path text changes. Opening the tree then starts on BETA, which is empty and could be
  // removed were it not the current directory.
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\BETA");
  tree_open_window();
  ui::test::feed({"\x1b"});
  EXPECT_THROW(tree_rmdir(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("You can't delete the current directory!"));
  tree_leave();

  // The last child goes: the highlight moves to its previous sibling; an
  // only child's highlight goes to the parent, whose fill becomes blanks.
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");
  ::unlink((tmp / "c/link").c_str());
  // A blank drive letter and a pending rescan make the next opening scan the disk again. Without
  // that the tree in memory would still hold LINK, and BETA would not be the last child.
  tree_state().tree_drive = ' ';
  tree_state().tree_rescan_pending = true;
  open_on("BETA");
  tree_rmdir();
  EXPECT_FALSE(fs::exists(tmp / "c/beta"));
  EXPECT_EQ(current(), find("ALPHA"));
  EXPECT_TRUE(tree_state().tree_changed);
  ::unlink((tmp / "c/alpha/one/file.txt").c_str());
  // ONE is empty now that its file is gone, and it has no sibling, so the highlight has to go up
  // to ALPHA.
  tree_move_highlight(find("ALPHA\\ONE"));
  tree_rmdir();
  EXPECT_EQ(current(), find("ALPHA"));
  EXPECT_EQ(shape(), (Lines{"1 ALPHA"}));
  // Fifteen cells: the line character, a blank, five letters and eight blanks where the fill
  // towards ONE used to be.
  EXPECT_EQ(::test::row_text(4, 16, 15), "\xC4 ALPHA        ");
}

TEST_F(TreeCommandsTest, RmdirOfADirectoryThatVanishedReportsIt) {
  open_on("BETA");
  // The directory goes behind the tree's back, so its node is still there to be highlighted.
  ASSERT_EQ(::rmdir((tmp / "c/beta").c_str()), 0);
  ui::test::feed({"\x1b"});
  EXPECT_THROW(tree_rmdir(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Unable to remove dir: No such file or directory"));
}

TEST_F(TreeCommandsTest, LoginLeavesTheTreeOnTheChosenDirectory) {
  open_on("ALPHA\\ONE");
  tree_login();
  EXPECT_STREQ(filewin::current_window().path, "C:\\ALPHA\\ONE");
  EXPECT_FALSE(app::mode_entered(app::Mode::kTree));
  // The window was read anew for the chosen directory, whose one entry is file.txt.
  EXPECT_EQ(filewin::current_window().entry_count, 1);
  EXPECT_EQ(tree_state().tree_drive, 'C') << "the tree stays in memory";
}

TEST_F(TreeCommandsTest, AFailedLoginKeepsTheWindowAndRescansNextTime) {
  open_on("BETA");
  ASSERT_EQ(::rmdir((tmp / "c/beta").c_str()), 0);
  ui::test::feed({"\x1b"});
  tree_login();
  EXPECT_TRUE(box_showed("Can't login to C:\\BETA: No such file or directory"));
  EXPECT_TRUE(app::mode_entered(app::Mode::kTree));
  // The blank drive letter and the pending flag mark the tree as stale, so the reopening below
  // drops BETA.
  EXPECT_EQ(tree_state().tree_drive, ' ');
  EXPECT_TRUE(tree_state().tree_rescan_pending);
  tree_leave();
  tree_open_window();
  EXPECT_EQ(shape(), (Lines{"1 ALPHA", "2 ONE"}));
  EXPECT_TRUE(tree_state().tree_changed) << "a forced scan counts as a change";
}

TEST_F(TreeCommandsTest, LeavingWritesTheFileWhenTheDriveIsListedOrTheUserSaysYes) {
  // The tree's drive is C. "DC" lists it in second place, so the file is written unasked; "A" does
  // not, so the prompt decides. Unlisted and with the prompt off, nothing is written.
  struct Case {
    const char* drives;
    bool prompt;
    const char* answer;  // "" no question expected
    bool written;
  } cases[] = {
      {"", false, "", false},   {"DC", false, "", true}, {"", true, "y", true},
      {"", true, "n", false},   {"A", true, "Y", true},
  };
  for (const Case& c : cases) {
    // Clears the file of an earlier case, so that finding one afterwards proves this case wrote
    // it.
    fs::remove(tmp / "c/fm.dir");
    std::snprintf(app::settings().tree_write_drives, 6, "%s", c.drives);
    app::settings().tree_write_prompt = c.prompt;
    ui::test::feed_reset();
    // A key is queued only where a question is expected.
    if (*c.answer) ui::test::feed({c.answer});
    open_on("");
    tree_state().tree_changed = true;
    tree_leave();
    EXPECT_EQ(fs::exists(tmp / "c/fm.dir"), c.written) << c.drives << " " << c.answer;
    EXPECT_EQ(box_showed("Directory structure changed, write tree data to file? (y/N): "),
              *c.answer != 0);
    // The flag is cleared even when nothing was written: declining drops the change instead of
    // asking again at the next leave.
    EXPECT_FALSE(tree_state().tree_changed);
    EXPECT_FALSE(app::mode_entered(app::Mode::kTree));
  }
}

TEST_F(TreeCommandsTest, NewScansAgainAndWriteWritesAtOnce) {
  open_on("");
  tmp.make_dir("c/later");
  tree_new();
  EXPECT_EQ(shape(), (Lines{"1 ALPHA", "2 ONE", "1 BETA", "1 LATER"}));
  EXPECT_TRUE(tree_state().tree_changed);
  tree_write();
  // Eleven bytes are the ten of the head and the closing zero; the four records are ALPHA, ONE,
  // BETA and LATER.
  EXPECT_EQ(tmp.read_file("c/fm.dir").size(), 11u + 4 * kRecordSize);
  EXPECT_FALSE(tree_state().tree_changed);
  // The window on C:\ lists the new tree file with its size, and again
  // once it is written over with another size.
  const auto listed_size = [] {
    const filewin::FileWindow& w = filewin::current_window();
    for (int k = 0; k < w.entry_count; ++k)
      if (std::string(w.entries[k].name) == "FM.DIR") return static_cast<long>(w.entries[k].size);
    // Tells a file that is not listed from one listed with size zero.
    return -1L;
  };
  EXPECT_EQ(listed_size(), static_cast<long>(11 + 4 * kRecordSize));
  // One more directory makes the file a record longer, so a listing that kept the old size would
  // be noticed.
  tmp.make_dir("c/later2");
  tree_new();
  tree_write();
  EXPECT_EQ(listed_size(), static_cast<long>(11 + 5 * kRecordSize));
}

TEST_F(TreeCommandsTest, SelectDrivesStoresUpperCaseAndOffersToSaveTheSettings) {
  // The "n" answers the offer to save, so the new drives apply in memory only.
  ui::test::feed({"ca\r", "n"});
  tree_select_drives();
  EXPECT_STREQ(app::settings().tree_write_drives, "CA");
  EXPECT_TRUE(box_showed("Enter Drives to always write DIR TREE data to: "));
  EXPECT_TRUE(box_showed("Write changed parameters to disk? (y/N): "));
  // Esc at the drive prompt keeps the old value and brings no save question, so no second key is
  // queued.
  ui::test::feed({"\x1b"});
  tree_select_drives();
  EXPECT_STREQ(app::settings().tree_write_drives, "CA");
}

}  // namespace
}  // namespace tree
