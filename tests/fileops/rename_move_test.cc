// Rename/Move File(s) over real files: renames in place, moves into
// another directory, names that exist, other drives, injected failures,
// and every window of the old and new directory kept in step.
#include "fileops/rename_move.h"

#include <filesystem>

#include "app/app_state.h"
#include "filewin/status_line.h"
#include "filewin/window_menu_commands.h"
#include "tests/fileops/fileops_fixture.h"
#include "ui/interrupts.h"
#include "support/screen_text.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

// Both helpers run the command from the menu to its end, so every answer it will ask for must be
// fed before they are called.
class RenameMoveTest : public FileOpsFixture {
 protected:
  static void rename_current() { choose({"Files", "Rename/Move File(s)", "Current File  Alt-R"}); }
  static void move_tagged() { choose({"Files", "Rename/Move File(s)", "Tagged Files  Alt-M"}); }
};

// Two windows show the same directory, and a rename made in one must also appear in the other. The
// totals stay at 4 entries and 7 bytes, because 4 + 2 + 1 + 0 does not depend on the names. The
// typed lower case reaches the host file, while the windows show the DOS name in upper case.
TEST_F(RenameMoveTest, RenamedEntryTakesItsSortedPlaceInBothWindows) {
  read_first_window();
  open_second_window();
  put_cursor_on("ALPHA.TXT");
  ui::test::feed({"zeta.txt\r"});
  rename_current();
  EXPECT_TRUE(box_showed("Enter new file name or directory name for ALPHA.TXT"));
  EXPECT_TRUE(box_showed("Rename current file"));
  // An attribute value of -1 means that no such file exists.
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
  EXPECT_EQ(tmp.read_file("c/zeta.txt"), "aaaa");
  // The second window is the current one after it is opened, so slot(0) reaches the first.
  for (const filewin::FileWindow* w : {&current(), &slot(0)}) {
    EXPECT_EQ(live_names(*w), (Strings{"BETA.TXT", "GAMMA.DOC", "SUB", "ZETA.TXT"}));
    EXPECT_EQ(w->selected_files, 4);
    EXPECT_EQ(w->selected_bytes, 7u);
    EXPECT_EQ(entry(*w, "ZETA.TXT").size, 4u);
  }
}

TEST_F(RenameMoveTest, RenameOntoAnExistingNameLeavesBothFiles) {
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  // The second key closes the error box. The command then returns normally, unlike the refusal of
  // an invalid path, which throws.
  ui::test::feed({"BETA.TXT\r", "\x1b"});
  rename_current();
  EXPECT_TRUE(box_showed("Unable to rename or move ALPHA.TXT: File exists"));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(tmp.read_file("c/BETA.TXT"), "bb");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
}

TEST_F(RenameMoveTest, PathTargetsMoveAndRenameAtOnce) {
  // The current file of C:\SUB, moved up with a new name.
  read_first_window();
  // The window has to show C:\SUB before the rename, because the ".." in the typed target is taken
  // from there: C:\SUB\..\outer.txt is C:\outer.txt. INNER.TXT was the only entry, so the window
  // ends up empty.
  ASSERT_TRUE(dos::dos().change_directory("C:\\SUB").ok());
  filewin::reread_current_window();
  put_cursor_on("INNER.TXT");
  ui::test::feed({"..\\outer.txt\r"});
  rename_current();
  EXPECT_EQ(tmp.read_file("c/outer.txt"), "inner");
  EXPECT_TRUE(live_names(current()).empty());
}

// A directory may get a new name within its parent. Its contents go along untouched and its entry
// keeps the directory attribute, now sorted under the new name.
TEST_F(RenameMoveTest, DirectoryIsRenamedWithWhatItHolds) {
  read_first_window();
  put_cursor_on("SUB");
  ui::test::feed({"newsub\r"});
  rename_current();
  EXPECT_EQ(tmp.read_file("c/newsub/INNER.TXT"), "inner");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "NEWSUB"}));
  EXPECT_TRUE(filewin::entry_is_directory(entry(current(), "NEWSUB")));
}

// The target is refused before a rename is tried. The box is followed by AbandonCommand, which the
// test must catch because it leaves the menu call.
TEST_F(RenameMoveTest, TargetAboveTheRootEndsTheCommand) {
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  ui::test::feed({"..\\X.TXT\r", "\x1b"});
  EXPECT_THROW(rename_current(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Invalid target path: ..\\X.TXT"));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
}

TEST_F(RenameMoveTest, TaggedFilesMoveIntoADirectoryKeepingTheirHostNames) {
  tmp.write_file("c/Long Name.txt", "long");
  read_first_window();
  // The DOS name of the long host name is made by the DOS layer, so the test finds it by its "~"
  // instead of assuming its exact spelling.
  std::string alias;
  for (const std::string& name : live_names(current()))
    if (name.find('~') != std::string::npos) alias = name;
  ASSERT_FALSE(alias.empty());
  open_second_window("C:\\SUB");
  // The second window stays open on the destination, while the command must start from the first,
  // where the files are tagged.
  filewin::switch_to_window(0, false);
  tag({"ALPHA.TXT", alias.c_str(), "BETA.TXT"});

  ui::test::feed({"sub\r"});
  move_tagged();
  EXPECT_TRUE(box_showed("Move tagged files"));
  EXPECT_TRUE(box_showed("Enter new directory name"));
  EXPECT_EQ(tmp.read_file("c/SUB/ALPHA.TXT"), "aaaa");
  // Only the alias was tagged, yet the host file must arrive under its long name. A move that used
  // the DOS name for the new file would lose it.
  EXPECT_EQ(tmp.read_file("c/SUB/Long Name.txt"), "long");
  EXPECT_EQ(tmp.read_file("c/SUB/BETA.TXT"), "bb");

  EXPECT_EQ(live_names(current()), (Strings{"GAMMA.DOC", "SUB"}));
  EXPECT_EQ(current().selected_bytes, 1u);
  EXPECT_EQ(current().tagged_files, 0);
  const filewin::FileWindow& sub = slot(1);
  EXPECT_EQ(live_names(sub), (Strings{"ALPHA.TXT", "BETA.TXT", "INNER.TXT", alias}));
  EXPECT_EQ(sub.selected_files, 4);
  // The terms are ALPHA.TXT, BETA.TXT, INNER.TXT, which was there before, and the long-named file.
  EXPECT_EQ(sub.selected_bytes, 4u + 2u + 5u + 4u);
  EXPECT_EQ(sub.tagged_files, 0);  // moved entries arrive untagged
}

TEST_F(RenameMoveTest, MovingToAnotherDriveFailsForEachFile) {
  read_first_window();
  tag({"ALPHA.TXT", "BETA.TXT"});
  // One Esc is needed for each of the two error boxes, since the command goes on to the next file
  // after a failure.
  ui::test::feed({"d:\\\r", "\x1b", "\x1b"});
  move_tagged();
  EXPECT_TRUE(box_showed("Unable to rename or move ALPHA.TXT: Cross-device link"));
  EXPECT_TRUE(box_showed("Unable to rename or move BETA.TXT: Cross-device link"));
  EXPECT_TRUE(std::filesystem::is_empty(drive_d));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
  // Files that could not be moved keep their tags and their entries.
  EXPECT_EQ(current().tagged_files, 2);
}

TEST_F(RenameMoveTest, RefusedRenameIsReportedAndTheNextFileMoves) {
  read_first_window();
  tag({"ALPHA.TXT", "BETA.TXT"});
  // Only the first rename fails. The single Esc closes its box, and BETA.TXT must then move
  // without further keys.
  faulty_dos().fail_rename(1);
  ui::test::feed({"SUB\r", "\x1b"});
  move_tagged();
  EXPECT_TRUE(box_showed("Unable to rename or move ALPHA.TXT: Permission denied"));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(tmp.read_file("c/SUB/BETA.TXT"), "bb");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "GAMMA.DOC", "SUB"}));
  // The tag of ALPHA.TXT remains, while the moved file takes its own tag away.
  EXPECT_EQ(current().tagged_files, 1);
}

// Several files cannot share one new name, so a target that is not a directory ends the command
// even when just one file is tagged. Nothing has been renamed by then.
TEST_F(RenameMoveTest, TaggedFilesNeedADirectoryTarget) {
  read_first_window();
  tag({"ALPHA.TXT"});
  ui::test::feed({"NEW.TXT\r", "\x1b"});
  EXPECT_THROW(move_tagged(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Enter a drive and/or directory name!"));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(attributes_of("C:\\NEW.TXT"), -1);
}

TEST_F(RenameMoveTest, MultiDirectoryWindowResolvesAgainstEachEntrysDirectory) {
  // DEST exists both in the root and in SUB, so that the one typed name "dest" can lead each
  // tagged file to a different folder. Both must be there before the tree is read.
  tmp.make_dir("c/DEST");
  tmp.make_dir("c/SUB/DEST");
  read_first_window();
  filewin::show_directories('A');
  ASSERT_EQ(current().multi_directory_mode, filewin::MultiDirectoryMode::kAllDirs);

  // A bare name renames the file where it is, not in the window's path.
  put_cursor_on("INNER.TXT");
  ui::test::feed({"renamed.txt\r"});
  rename_current();
  EXPECT_EQ(tmp.read_file("c/SUB/renamed.txt"), "inner");
  EXPECT_EQ(attributes_of("C:\\RENAMED.TXT"), -1);
  EXPECT_EQ(attributes_of("C:\\SUB\\INNER.TXT"), -1);
  // The renamed entry must still refer to C:\SUB; a reference to the window's own path would make
  // later commands look for it in C:\.
  EXPECT_STREQ(filewin::entry_directory(current(), entry(current(), "RENAMED.TXT")), "C:\\SUB");

  // A relative directory is taken below each tagged entry's own directory.
  tag({"ALPHA.TXT", "RENAMED.TXT"});
  ui::test::feed({"dest\r"});
  move_tagged();
  EXPECT_EQ(tmp.read_file("c/DEST/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(tmp.read_file("c/SUB/DEST/renamed.txt"), "inner");
  EXPECT_EQ(attributes_of("C:\\DEST\\RENAMED.TXT"), -1);
  EXPECT_EQ(attributes_of("C:\\SUB\\DEST\\ALPHA.TXT"), -1);
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
}

// The three forms are an existing directory, a new name inside it and a path with a closing
// backslash. Each would give SUB another parent, and each must fail with the same message and
// leave both folders and the window as they were.
TEST_F(RenameMoveTest, DirectoryIsNotMovedIntoAnotherDirectory) {
  tmp.make_dir("c/DEST");
  read_first_window();
  for (const char* typed : {"dest", "dest\\newsub", "\\DEST\\"}) {
    SCOPED_TRACE(typed);
    put_cursor_on("SUB");
    ui::test::feed_reset();
    ui::test::feed({std::string(typed) + "\r", "\x1b"});
    rename_current();
    EXPECT_TRUE(box_showed("Unable to rename or move SUB: Permission denied"));
    EXPECT_EQ(tmp.read_file("c/SUB/INNER.TXT"), "inner");
    EXPECT_TRUE(std::filesystem::is_empty(tmp / "c/DEST"));
    EXPECT_EQ(live_names(current()),
              (Strings{"ALPHA.TXT", "BETA.TXT", "DEST", "GAMMA.DOC", "SUB"}));
  }
}

// Notes what the left status field shows at each rename, and presses
// Ctrl-Break during the rename numbered `break_at` (from 1).
class WatchedDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosStatus rename(std::string_view from, std::string_view to) override {
    // The status text is read before the rename is passed on, so it is the text shown while that
    // file is being worked on.
    shown.push_back(::test::row_text(ui::screen().screen_rows - 1, filewin::kStatusLeftColumn,
                                     filewin::kStatusFieldWidth));
    const dos::DosStatus status = target().rename(from, to);
    // The size of `shown` is the number of the current rename. It is at least 1 here, so a
    // `break_at` of 0 never matches. The rename has already been done when the break comes, so
    // that file counts as moved.
    if (static_cast<int>(shown.size()) == break_at) ui::break_handler();
    return status;
  }
  std::vector<std::string> shown;
  int break_at = 0;
};

// A break is acted on between files. With break_at 1 and the answer "y" only ALPHA.TXT moves; with
// "n" all three do. Enter counts as yes, so a break at the second rename leaves GAMMA.DOC behind.
TEST_F(RenameMoveTest, StatusNamesEachFileAndABreakStopsBeforeTheNext) {
  struct Case {
    int break_at;
    const char* interrupt_answer;  // nullptr: no break
    Strings moved;
  };
  const Case cases[] = {
      {0, nullptr, {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}},
      {1, "y", {"ALPHA.TXT"}},
      {1, "n", {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}},
      {2, "\r", {"ALPHA.TXT", "BETA.TXT"}},
  };
  read_first_window();
  // The status line is written only once the screen is marked ready; without this the watched
  // field would never show a name.
  app::app().screen_ready = true;
  WatchedDos& watched = wrap_dos<WatchedDos>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.break_at);
    for (const std::string name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"}) {
      // Files that the case before moved are taken back on the host, behind the program's back.
      // The directory must therefore be read again before they can be tagged.
      const std::string moved = tmp / ("c/SUB/" + name);
      if (std::filesystem::exists(moved)) std::filesystem::rename(moved, tmp / ("c/" + name));
    }
    filewin::read_directory();
    tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
    watched.shown.clear();
    watched.break_at = c.break_at;
    ui::test::feed_reset();
    ui::test::feed({"sub\r"});
    if (c.interrupt_answer != nullptr) ui::test::feed({c.interrupt_answer});
    move_tagged();
    // No key may be left over: an unread answer would mean that the interrupt question was never
    // asked.
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    EXPECT_EQ(box_showed("Interrupt? (Y/n): "), c.interrupt_answer != nullptr);
    Strings shown;
    for (const std::string& name : c.moved) {
      shown.push_back("Renaming " + name);
      // The screen gives back the whole field, so the expected text is padded with spaces to the
      // same width.
      shown.back().resize(filewin::kStatusFieldWidth, ' ');
      EXPECT_TRUE(std::filesystem::exists(tmp / ("c/SUB/" + name))) << name;
    }
    EXPECT_EQ(watched.shown, shown);
    // Files not reached because of the break stay tagged, so the same command can be given again
    // for them.
    EXPECT_EQ(current().tagged_files, 3 - static_cast<int>(c.moved.size()));
    EXPECT_EQ(::test::row_text(ui::screen().screen_rows - 1, filewin::kStatusLeftColumn,
                               filewin::kStatusFieldWidth),
              std::string(filewin::kStatusFieldWidth, ' '));
  }
  // Clears what the simulated breaks may have left set, so that it cannot reach a later test.
  ui::interrupts_reset();
}

TEST_F(RenameMoveTest, EscOrAnEmptyTargetChangesNothing) {
  read_first_window();
  // Esc and an empty line both end the prompt. Neither case feeds a second key, so neither may
  // open a box.
  for (const char* typed : {"\x1b", "\r"}) {
    ui::test::feed_reset();
    ui::test::feed({typed});
    rename_current();
    EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
    EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  }
}

}  // namespace
}  // namespace fileops::testing
