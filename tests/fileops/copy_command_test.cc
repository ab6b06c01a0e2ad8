// Copy File(s) and Update Target Directory on windows read from real
// directories: the prompts, the copies and the windows showing them.
#include "fileops/copy.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "support/environment.h"
#include "tests/fileops/copy_fixture.h"
#include "ui/interrupts.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

// Runs copy_files and update_target_directory as a user would: a test prepares files on disk,
// rereads the window where needed, sets the cursor or tags, and feeds the typed answers before the
// call, since the command reads them while it runs. Results are looked for in the window entries
// as well as on disk, because either can be wrong alone. Tests that loop reset the feed at each
// pass, so no key is left over from the one before.
class CopyCommandTest : public CopyFixture {
 protected:
  // The comparison is case-sensitive, so names are given as the window lists them: NEW.TXT for a
  // file typed as new.txt. A name that is not listed gives -1.
  static int index_of(const filewin::FileWindow& w, const char* name) {
    for (int k = 0; k < w.entry_count; ++k)
      if (std::strcmp(w.entries[k].name, name) == 0) return k;
    return -1;
  }
  static const filewin::FileEntry* entry(const filewin::FileWindow& w, const char* name) {
    const int k = index_of(w, name);
    return k < 0 ? nullptr : &w.entries[k];
  }
};

TEST_F(CopyCommandTest, CurrentFileToANewNameJoinsTheWindowSorted) {
  filewin::FileWindow& w = state().current;
  stamp("C:\\ALPHA.TXT", 0x2A21, 0x6C40);
  // The stamp changes only the file on disk; the entry carries the new date and time after a
  // reread.
  filewin::reread_current_window();
  w.cursor = static_cast<std::uint16_t>(index_of(w, "ALPHA.TXT"));
  feed({"new.txt\r"});
  copy_files('C');
  EXPECT_TRUE(answers_used());
  // Only one snapshot may exist, so both texts have to come from the same prompt.
  EXPECT_TRUE(ui::test::key_feed().snapshots.size() == 1 &&
              box_showed("Copy to where? ") && box_showed("Copy current file"));
  EXPECT_EQ(tmp.read_file("c/new.txt"), "aaaa");
  const filewin::FileEntry* copy = entry(w, "NEW.TXT");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(index_of(w, "NEW.TXT"), index_of(w, "GAMMA.DOC") + 1);  // sorted by name
  EXPECT_EQ(copy->date, 0x2A21);
  EXPECT_EQ(copy->time, 0x6C40);
  EXPECT_EQ(copy->attributes, dos::kAttrArchive);
  EXPECT_EQ(copy->size, 4u);
}

TEST_F(CopyCommandTest, TaggedFilesReachEveryWindowShowingTheTarget) {
  open_on("C:\\SUB");
  filewin::open_window();  // a second window on C:\SUB
  filewin::switch_to_window(0, false);
  filewin::FileWindow& w = state().current;
  ASSERT_STREQ(w.path, "C:\\");
  filewin::toggle_tag(index_of(w, "ALPHA.TXT"));
  filewin::toggle_tag(index_of(w, "BETA.TXT"));
  feed({"SUB\r"});
  copy_files('T');
  EXPECT_TRUE(answers_used());
  EXPECT_TRUE(box_showed("Copy to which dir? ") && box_showed("Copy tagged files"));
  for (int slot : {1, 2}) {
    SCOPED_TRACE(slot);
    const filewin::FileWindow& sub = state().ring[static_cast<std::size_t>(slot)];
    std::vector<std::string> listed;
    for (int k = 0; k < sub.entry_count; ++k)
      if (!filewin::entry_is_directory(sub.entries[k])) listed.emplace_back(sub.entries[k].name);
    EXPECT_EQ(listed, (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "INNER.TXT"}));
    // The copies add 4 and 2 bytes to the 5 of INNER.TXT, 11 in all. Their tags stay behind in the
    // source window, so nothing is tagged here.
    EXPECT_EQ(sub.selected_bytes, 4u + 2u + 5u);
    EXPECT_EQ(sub.tagged_files, 0);
  }
  // The source window keeps its tags and gains nothing.
  EXPECT_EQ(w.tagged_files, 2);
  EXPECT_EQ(index_of(w, "INNER.TXT"), -1);
  EXPECT_EQ(tmp.read_file("c/SUB/BETA.TXT"), "bb");
}

TEST_F(CopyCommandTest, TargetsThatEndTheCommandOrCopyNothing) {
  filewin::FileWindow& w = state().current;
  filewin::toggle_tag(index_of(w, "ALPHA.TXT"));
  // A tagged copy needs a directory, so a file or device name ends the whole command with an
  // exception; a copy of the current file just returns. Both alpha.txt and . lead back to
  // ALPHA.TXT itself, one through case, the other through the directory.
  struct Case {
    // T copies the tagged files and C the one under the cursor. D is a mark of this table alone
    // and becomes C before the call.
    int hot_letter;
    const char* typed;
    const char* message;  // nullptr: none
    bool abandons;
  } cases[] = {
      {'T', "GAMMA.DOC\r", "Enter a drive and/or directory name!", true},
      {'T', "PRN\r", "Enter a drive and/or directory name!", true},
      {'C', "alpha.txt\r", "You can't copy a file to itself!", false},
      {'C', ".\r", "You can't copy a file to itself!", false},
      {'C', "NUL\r", nullptr, false},
      {'D', "SUB\\OTHER\r", "Can't open SUB: Permission denied", false},
      {'C', "\x1b", nullptr, false},
      {'C', "   \r", nullptr, false},
  };
  const int entries_before = w.entry_count;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ui::test::feed_reset();
    // 'D': Copy File on the directory SUB under the cursor.
    const bool on_directory = c.hot_letter == 'D';
    w.cursor = static_cast<std::uint16_t>(index_of(w, on_directory ? "SUB" : "ALPHA.TXT"));
    // A message box waits for a key of its own, here Escape. Fed to a row without a message, that
    // key would stay unused and fail answers_used.
    if (c.message) feed({c.typed, "\x1b"});
    else feed({c.typed});
    const int hot_letter = on_directory ? 'C' : c.hot_letter;
    if (c.abandons) EXPECT_THROW(copy_files(hot_letter), ui::AbandonCommand);
    else copy_files(hot_letter);
    if (c.message) {
      EXPECT_TRUE(box_showed(c.message));
    }
    EXPECT_TRUE(answers_used());
    EXPECT_EQ(w.entry_count, entries_before);
  }
  EXPECT_EQ(host_names("c"), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
}

// The printer takes the bytes through the print command; no question is
// asked, no file is made and no window changes.
TEST_F(CopyCommandTest, CurrentFileToThePrinter) {
  // Saves its standard input as "printed" in its own directory, so the test can read back what the
  // print command received.
  tmp.write_file("print.sh", "#!/bin/sh\ncat > \"$(dirname \"$0\")/printed\"\n");
  ASSERT_EQ(::chmod((tmp / "print.sh").c_str(), 0755), 0);
  ::test::set_variable(&platform::Environment::fmprint, tmp / "print.sh");
  app::settings().overwrite_check = 1;
  filewin::FileWindow& w = state().current;
  const int entries_before = w.entry_count;
  for (const char* typed : {"prn\r", "PRN:\r"}) {
    SCOPED_TRACE(typed);
    ui::test::feed_reset();
    // Without this the second pass could succeed on the output of the first.
    std::filesystem::remove(tmp / "printed");
    w.cursor = static_cast<std::uint16_t>(index_of(w, "BETA.TXT"));
    feed({typed});
    copy_files('C');
    EXPECT_TRUE(answers_used());
    EXPECT_EQ(tmp.read_file("printed"), "bb");
    EXPECT_EQ(w.entry_count, entries_before);
  }
  EXPECT_EQ(host_names("c"), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
}

// The copy's entry in a window showing the target has the copy's
// attributes: read-only, hidden and system kept, archive added.
TEST_F(CopyCommandTest, CopiedEntryKeepsItsAttributesPlusArchive) {
  ASSERT_TRUE(
      dos::dos().set_attributes("C:\\BETA.TXT", dos::kAttrReadOnly | dos::kAttrHidden).ok());
  open_on("C:\\SUB");
  filewin::switch_to_window(0, false);
  filewin::FileWindow& w = state().current;
  filewin::reread_current_window();
  // Checked before the cast below, which would turn -1 into 65535 and put the cursor far past the
  // list.
  ASSERT_GE(index_of(w, "BETA.TXT"), 0);
  w.cursor = static_cast<std::uint16_t>(index_of(w, "BETA.TXT"));
  feed({"SUB\r"});
  copy_files('C');
  const filewin::FileWindow& sub = state().ring[1];
  const int k = index_of(sub, "BETA.TXT");
  ASSERT_GE(k, 0);
  EXPECT_EQ(sub.entries[k].attributes, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrArchive);
  EXPECT_EQ(find("C:\\SUB\\BETA.TXT").attribute,
            dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrArchive);
}

TEST_F(CopyCommandTest, BreakBeforeTheFirstFileCopiesNothing) {
  filewin::FileWindow& w = state().current;
  filewin::toggle_tag(index_of(w, "ALPHA.TXT"));
  // Leaves a break pending before the command starts. The target is still asked for first, so SUB
  // is fed ahead of the y that answers the interrupt question.
  ui::break_handler();
  feed({"SUB\r", "y"});
  copy_files('T');
  EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT"}));
}

TEST_F(CopyCommandTest, UpdateCopiesMissingAndNewerFilesOnly) {
  for (int existing_only : {0, 1}) {
    SCOPED_TRACE(existing_only);
    ui::test::feed_reset();
    // The first pass overwrites ALPHA.TXT and creates GAMMA.DOC, so the target is set up anew each
    // time.
    tmp.write_file("c/SUB/ALPHA.TXT", "older");
    tmp.write_file("c/SUB/BETA.TXT", "newer");
    std::filesystem::remove(tmp / "c/SUB/GAMMA.DOC");
    stamp("C:\\ALPHA.TXT", 0x2A21, 0x6000);
    // Two seconds is the smallest step a DOS time can hold, so the least possible difference has
    // to be enough for a copy.
    stamp("C:\\SUB\\ALPHA.TXT", 0x2A21, 0x5F7D);  // same day, 11:59:58
    stamp("C:\\BETA.TXT", 0x2A21, 0x6000);
    // By time alone the source would be newer, 0x6000 against 0x0000; the date has to decide
    // first, so BETA.TXT stays.
    stamp("C:\\SUB\\BETA.TXT", 0x2A22, 0x0000);   // a day later
    filewin::reread_current_window();
    app::settings().update_existing_only = static_cast<std::uint8_t>(existing_only);
    // Switched on to show that the update asks nothing even so, and restores the setting
    // afterwards.
    app::settings().overwrite_check = 1;
    feed({"sub\r"});
    update_target_directory();
    EXPECT_TRUE(answers_used());  // no overwrite question
    EXPECT_TRUE(box_showed("Update which target drive/dir? "));
    EXPECT_EQ(tmp.read_file("c/SUB/ALPHA.TXT"), "aaaa");
    EXPECT_EQ(find("C:\\SUB\\ALPHA.TXT").time, 0x6000);
    EXPECT_EQ(tmp.read_file("c/SUB/BETA.TXT"), "newer");
    // With 0 the missing GAMMA.DOC is copied; with 1 only files already in the target are updated,
    // so it stays missing.
    EXPECT_EQ(std::filesystem::exists(tmp / "c/SUB/GAMMA.DOC"), existing_only == 0);
    EXPECT_EQ(app::settings().overwrite_check, 1);  // put back
  }
  // A target that is not a directory ends the command.
  ui::test::feed_reset();
  feed({"GAMMA.DOC\r", "\x1b"});
  EXPECT_THROW(update_target_directory(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Enter a drive and/or directory name!"));
}

TEST_F(CopyCommandTest, UpdateIntoItsOwnDirectoryCopiesNothing) {
  stamp("C:\\ALPHA.TXT", 0x2A21, 0x6000);
  filewin::reread_current_window();
  app::settings().update_existing_only = 0;
  // "." is the window's own directory: every file is found and none is
  // newer than itself, so nothing is copied and nothing is said.
  feed({".\r"});
  update_target_directory();
  EXPECT_TRUE(answers_used());
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
}

TEST_F(CopyCommandTest, FreeSpaceOfTheTargetDriveIsReadAgain) {
  filewin::FileWindow& w = state().current;
  w.drive = nullptr;
  // The lower-case letter has to reach the record kept under C.
  refresh_free_space("c:\\SUB");
  const filewin::DriveInfo* drive = nullptr;
  for (const filewin::DriveInfo* d = state().drives; d; d = d->next)
    if (d->letter == 'C') drive = d;
  ASSERT_NE(drive, nullptr);
  // Drive numbers count from 1 for A: in this call, so 3 is C:.
  const dos::DiskSpace space = dos::dos().disk_space(3);
  EXPECT_EQ(drive->total_bytes, space.total_bytes);
  EXPECT_GT(drive->bytes_per_cluster, 0u);
}

}  // namespace
}  // namespace fileops::testing
