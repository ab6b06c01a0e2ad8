// Drives, volume labels, logging in to directories and drives, and the
// verify flag, over real folders with the prompts answered by typed keys.
#include "fileops/drives.h"
#include "filewin/directory_change.h"
#include "filewin/window_drive.h"

#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filewin/directory_change.h"
#include "fileops/drive_commands.h"
#include "app/menu_tree.h"
#include "filewin/status_line.h"
#include "filewin/window_ring.h"
#include "tests/fileops/drives_fixture.h"
#include "ui/prompts.h"

namespace fileops {
namespace {

class DrivesTest : public testing::DrivesFixture {
 protected:
  // The label as the host stores it on a drive's root folder.
  static std::string stored_label(const std::string& host_root) {
    char text[64] = {};
    const ssize_t n = ::getxattr(host_root.c_str(), "user.DOSLABEL", text, sizeof text - 1);
    return n < 0 ? "" : std::string(text, static_cast<std::size_t>(n));
  }
  static std::string screen_text(int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c)
      text.push_back(static_cast<char>(ui::cell_char(ui::screen().cells[row * ui::kScreenColumns + c])));
    return text;
  }
  static std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Runs a command with the key chunks typed; true when it ended the command.
  static bool run(void (*command)(), std::initializer_list<std::string> keys) {
    ui::test::feed(keys);
    try {
      command();
    } catch (const ui::AbandonCommand&) {
      return true;
    }
    return false;
  }
};

TEST_F(DrivesTest, DriveInfoRecordsAreKeptInOrderOfCreation) {
  filewin::filewin_state_reset();
  filewin::DriveInfo* c = filewin::drive_info_for('C');
  filewin::DriveInfo* d = filewin::drive_info_for('D');
  EXPECT_NE(c, d);
  EXPECT_EQ(filewin::drive_info_for('C'), c);
  EXPECT_EQ(filewin::filewin_state().drives, c);
  EXPECT_EQ(c->next, d);
  EXPECT_EQ(d->next, nullptr);
  EXPECT_EQ(d->letter, 'D');
  EXPECT_EQ(d->total_bytes, 0u);
}

TEST_F(DrivesTest, SetWindowDriveReadsLabelAndSpace) {
  ASSERT_EQ(::setxattr(d_root.c_str(), "user.DOSLABEL", "DATA", 4, 0), 0);
  filewin::set_window_drive('D');
  filewin::DriveInfo* d = window().drive;
  ASSERT_EQ(d, filewin::drive_info_for('D'));
  EXPECT_STREQ(d->volume_label, "DATA       ");
  EXPECT_GT(d->total_bytes, 0u);
  EXPECT_GT(d->bytes_per_cluster, 0u);

  filewin::set_window_drive('C');
  EXPECT_STREQ(window().drive->volume_label, "");

  // A drive that gives no figures is all zero, also after having had some.
  d->total_bytes = d->free_bytes = 99;
  filewin::set_window_drive('E');
  EXPECT_EQ(window().drive->total_bytes, 0u);
  EXPECT_EQ(window().drive->free_bytes, 0u);
  EXPECT_EQ(window().drive->bytes_per_cluster, 0u);
}

TEST_F(DrivesTest, VolumeLabelCreatesRenamesAndReportsFailure) {
  char field[filewin::kVolumeLabelSize] = "junk";
  EXPECT_EQ(volume_label(field, std::nullopt), 0);
  EXPECT_STREQ(field, "");
  EXPECT_EQ(volume_label(field, "FIRST"), 0);  // created
  EXPECT_EQ(trimmed(stored_label(root)), "FIRST");
  EXPECT_EQ(volume_label(field, "SECOND"), 0);  // renamed
  EXPECT_STREQ(field, "FIRST      ");             // what was found before
  EXPECT_EQ(volume_label(field, std::nullopt), 0);
  EXPECT_STREQ(field, "SECOND     ");
  EXPECT_EQ(volume_label(field, "BAD*NAME"), -1);
  EXPECT_EQ(volume_label(field, std::nullopt), 0);
  EXPECT_STREQ(field, "SECOND     ");
  EXPECT_EQ(trimmed(stored_label(d_root)), "");  // only the current drive
}

TEST_F(DrivesTest, SetVolumeLabelShowsWhatTheDiskHolds) {
  filewin::set_window_drive('C');
  EXPECT_FALSE(run(set_volume_label, {"newlab\r"}));
  EXPECT_TRUE(box_showed("Set volume label"));
  EXPECT_TRUE(box_showed("Enter new volume label: "));
  // As typed, not in upper case.
  EXPECT_EQ(trimmed(stored_label(root)), "newlab");
  EXPECT_STREQ(window().drive->volume_label, "newlab     ");
  EXPECT_EQ(screen_text(2, 1, 11), "newlab     ");

  // A refused label leaves the one on the disk, without a message.
  EXPECT_FALSE(run(set_volume_label, {"x?y\r"}));
  EXPECT_EQ(screen_text(2, 1, 11), "newlab     ");
  EXPECT_EQ(trimmed(stored_label(root)), "newlab");

  // Esc and an empty answer change nothing.
  EXPECT_FALSE(run(set_volume_label, {"other\x1b"}));
  EXPECT_FALSE(run(set_volume_label, {"\r"}));
  EXPECT_EQ(trimmed(stored_label(root)), "newlab");
}

TEST_F(DrivesTest, LoginDirectory) {
  tmp.make_dir("c/DOC/SUB");
  tmp.make_dir("d/DATA");
  tmp.write_file("d/DATA/IN.TXT", "x");
  EXPECT_FALSE(run(login_directory, {"doc/sub\r"}));
  EXPECT_STREQ(window().path, "C:\\DOC\\SUB");
  EXPECT_TRUE(box_showed("Login to which directory? "));

  // In a second window, whose record is stored in its slot.
  filewin::open_window();
  EXPECT_FALSE(run(login_directory, {"D:\\DATA\r"}));
  EXPECT_STREQ(window().path, "D:\\DATA");
  EXPECT_EQ(dos::dos().current_drive(), 3);
  EXPECT_EQ(names(window()), std::vector<std::string>{"IN.TXT"});
  EXPECT_EQ(window().drive, filewin::drive_info_for('D'));
  EXPECT_STREQ(filewin::filewin_state().ring[1].path, "D:\\DATA");
  EXPECT_STREQ(filewin::filewin_state().ring[0].path, "C:\\DOC\\SUB");

  // Esc and an empty answer stay.
  EXPECT_FALSE(run(login_directory, {"\\\x1b"}));
  EXPECT_FALSE(run(login_directory, {"\r"}));
  EXPECT_STREQ(window().path, "D:\\DATA");
  filewin::expand_window();
}

TEST_F(DrivesTest, LoginDirectoryFailures) {
  // A directory that cannot be entered: the message, and the window stays.
  EXPECT_FALSE(run(login_directory, {"missing\r", "\x1b"}));
  EXPECT_TRUE(box_showed("Can't change to missing - No such file or directory"));
  EXPECT_STREQ(window().path, "C:\\");

  // A directory on another drive that is missing: the drive is put back.
  EXPECT_FALSE(run(login_directory, {"d:\\nothing\r", "\x1b"}));
  EXPECT_TRUE(box_showed("Can't change to d:\\nothing - No such file or directory"));
  EXPECT_EQ(dos_cwd(), "C:\\");

  // A drive without its medium ends the command before anything changes.
  EXPECT_TRUE(run(login_directory, {"b:\\x\r", "\x1b"}));
  EXPECT_TRUE(box_showed("Drive B is invalid or NOT ready!"));
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_STREQ(window().path, "C:\\");
}

TEST_F(DrivesTest, DriveWhoseMediumWentAwayIsNotEntered) {
  tmp.make_dir("d/DATA");
  ASSERT_TRUE(dos::dos().drive_valid(4));
  std::filesystem::remove_all(d_root);
  tmp.write_file("c/HERE.TXT", "x");
  filewin::reread_current_window();
  const std::vector<std::string> listed = names(window());
  ASSERT_EQ(listed, std::vector<std::string>{"HERE.TXT"});
  for (const char* path : {"D:", "d:\\", "D:\\DATA"}) {
    SCOPED_TRACE(path);
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    EXPECT_FALSE(filewin::change_directory_or_report(path));
    EXPECT_TRUE(box_showed(std::string("Can't change to ") + path + " - No such file or directory"));
    EXPECT_EQ(dos::dos().current_drive(), 2);
    EXPECT_EQ(dos_cwd(), "C:\\");
    EXPECT_STREQ(window().path, "C:\\");
    EXPECT_EQ(window().drive, filewin::drive_info_for('C'));
    EXPECT_EQ(names(window()), listed);
  }
  // Login New Directory asks the drive first and names it.
  ui::test::feed_reset();
  EXPECT_TRUE(run(login_directory, {"d:\\data\r", "\x1b"}));
  EXPECT_TRUE(box_showed("Drive D is invalid or NOT ready!"));
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_STREQ(window().path, "C:\\");
}

TEST_F(DrivesTest, LoginDirectoryFromMultiDirectoryWindowIsRelativeToTheEntry) {
  tmp.make_dir("c/DOC/SUB");
  filewin::FileWindow& w = window();
  w.directory_list = filewin::new_directory_list();
  w.directory_list->share_count = 1;
  w.multi_directory_mode = filewin::MultiDirectoryMode::kAllDirs;
  filewin::ReadContext context{&w};
  ASSERT_TRUE(filewin::store_found_directory(context, "C:\\DOC"));
  w.entries[0] = filewin::FileEntry{};
  std::snprintf(w.entries[0].name, sizeof w.entries[0].name, "%s", "A.TXT");
  w.entries[0].directory = context.directory;
  w.entry_count = 1;
  w.cursor = 0;

  // Climbing above the root from the entry's directory names no place.
  EXPECT_TRUE(run(login_directory, {"..\\..\r", "\x1b"}));
  EXPECT_TRUE(box_showed("Invalid target path: ..\\.."));
  EXPECT_EQ(w.multi_directory_mode, filewin::MultiDirectoryMode::kAllDirs);

  EXPECT_FALSE(run(login_directory, {"sub\r"}));
  EXPECT_STREQ(w.path, "C:\\DOC\\SUB");
  EXPECT_EQ(w.multi_directory_mode, filewin::MultiDirectoryMode::kOff);
  EXPECT_EQ(w.directory_list, nullptr);
}

TEST_F(DrivesTest, LoginDrive) {
  tmp.make_dir("d/DATA");
  ASSERT_TRUE(dos::dos().change_directory("D:\\DATA").ok());
  // Keys outside A to Z do nothing.
  EXPECT_FALSE(run(login_drive, {"1"}));
  EXPECT_STREQ(window().path, "C:\\");
  EXPECT_TRUE(box_showed("Login to which drive? "));

  EXPECT_TRUE(run(login_drive, {"b", "\x1b"}));
  EXPECT_TRUE(box_showed("Drive B is invalid or NOT ready!"));
  EXPECT_EQ(dos_cwd(), "C:\\");

  EXPECT_FALSE(run(login_drive, {"d"}));  // that drive's own directory
  EXPECT_STREQ(window().path, "D:\\DATA");
  EXPECT_EQ(window().drive, filewin::drive_info_for('D'));
}

TEST_F(DrivesTest, ChangeDriveAndDirectory) {
  tmp.make_dir("d/DATA");
  // A drive without its medium does not stay current.
  EXPECT_FALSE(filewin::change_drive_and_directory("B:"));
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_FALSE(filewin::change_drive_and_directory("E:"));
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_FALSE(filewin::change_drive_and_directory("d:\\missing"));
  EXPECT_EQ(dos::dos_last_error(), dos::kErrNoEntry);
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_TRUE(filewin::change_drive_and_directory("d:\\data"));
  EXPECT_EQ(dos_cwd(), "D:\\DATA");
  EXPECT_TRUE(filewin::change_drive_and_directory("C:"));
  EXPECT_EQ(dos_cwd(), "C:\\");
  EXPECT_TRUE(filewin::change_drive_and_directory("D:"));
  EXPECT_EQ(dos_cwd(), "D:\\DATA");
}

TEST_F(DrivesTest, ToggleDosVerifyTwiceRestoresFlagAndStatusLine) {
  const int row = ui::screen().screen_rows - 1;
  dos::dos().set_verify(false);
  filewin::draw_status_line(filewin::kLineStyleBottom);
  const std::string before = screen_text(row, 0, 80);
  toggle_dos_verify();
  EXPECT_TRUE(dos::dos().verify());
  EXPECT_EQ(screen_text(row, filewin::kStatusRightColumn, 11), "Verify: ON ");
  toggle_dos_verify();
  EXPECT_FALSE(dos::dos().verify());
  EXPECT_EQ(screen_text(row, 0, 80), before);
  EXPECT_EQ(screen_text(row, filewin::kStatusRightColumn, 11), "Verify: OFF");
}

TEST_F(DrivesTest, CommandsAreAttachedToTheMenu) {
  register_drive_commands();
  EXPECT_EQ(app::menu_action(app::kActionLoginDirectory), &login_directory);
  EXPECT_EQ(app::menu_action(app::kActionLoginDrive), &login_drive);
  EXPECT_EQ(app::menu_action(app::kActionVolumeLabel), &set_volume_label);
  EXPECT_EQ(app::menu_action(app::kActionToggleVerify), &toggle_dos_verify);
  app::menu_tree_reset();
}

}  // namespace
}  // namespace fileops
