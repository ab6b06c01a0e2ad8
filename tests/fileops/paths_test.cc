// Path resolution: pure string rules by tables, and the rules that ask DOS
// (other drives' directories, directory tests, the drive test) over real
// folders.
#include "fileops/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fileops/drives_fixture.h"
#include "ui/prompts.h"

namespace fileops {
namespace {

// The path is rewritten in place, so the test needs a std::string of its own. Only the separators
// change; the lower case stays.
TEST(PathsTest, ToBackslashesAndBaseName) {
  std::string path = "c:/tmp/a.txt";
  to_backslashes(path);
  EXPECT_EQ(path, "c:\\tmp\\a.txt");
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {
      {"C:\\DOC\\A.TXT", "A.TXT"}, {"A.TXT", "A.TXT"}, {"C:\\", ""}, {"", ""}, {"\\X", "X"},
  };
  // The base name is what follows the last backslash. "C:\" therefore gives an empty name, and
  // "A.TXT", which has no backslash, is returned whole.
  for (const Case& c : cases) EXPECT_EQ(base_name(c.path), c.base) << c.path;
}

// The split is at the first dot, not the last: A.B.C.D has the stem "A" and the extension "B.C.D",
// which is cut to "B.C" and gives A.B.C. The stem keeps at most 8 characters and the extension at
// most 3, each cut on its own, so NINECHARS.C loses only the S of its stem. Wildcards pass like
// other characters.
TEST(PathsTest, CutTo83) {
  struct Case {
    const char* name;
    const char* cut;
  } cases[] = {
      {"VERYLONGNAME.TEXT", "VERYLONG.TEX"},
      {"LONGFILENAME", "LONGFILE"},
      {"SHORT.TXT", "SHORT.TXT"},
      {"EIGHTCHR.TXT", "EIGHTCHR.TXT"},
      {"NINECHARS", "NINECHAR"},
      {"A.LONGER", "A.LON"},
      {"NINECHARS.C", "NINECHAR.C"},
      {"A.B.C.D", "A.B.C"},
      {"", ""},
      {"*.*", "*.*"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    cut_to_8_3(name);
    EXPECT_EQ(name, c.cut) << c.name;
  }
}

// An empty result means that the path was refused. Reasons shown here are climbing above the root,
// a base without its root ("C:" or empty) and a path that grows too long. The letters keep their
// case: "/tmp/x" becomes C:\tmp\x.
TEST(PathsTest, NormalizePath) {
  // The length is 3 for "C:\", 48 for six names of 8 characters and 5 for the backslashes between
  // them. One more name of 9 still fits and one of 10 does not. That limit holds at each step and
  // not just for the result: "ABCDEFGHIJ\.." is refused although it would end where it began. With
  // "..\ABCDEFGHIJ" the last 9 characters go first, which leaves 47, and the longer name then
  // fits.
  const std::string deep = "C:\\" + std::string(8, 'A') + "\\" + std::string(8, 'B') + "\\" +
                           std::string(8, 'C') + "\\" + std::string(8, 'D') + "\\" +
                           std::string(8, 'E') + "\\" + std::string(8, 'F');  // 56 characters
  struct Case {
    std::string base;
    std::string path;
    std::string normalized;
  } cases[] = {
      {"C:\\", "A\\.\\B\\..\\C", "C:\\A\\C"},
      {"C:\\DOS", "\\", "C:\\"},
      {"C:\\", "..", ""},
      {"C:\\", "A\\..\\..", ""},
      {"C:\\UTIL\\BIN", "..\\..", "C:\\"},
      {"C:\\UTIL", "BIN", "C:\\UTIL\\BIN"},
      {"C:\\UTIL", ".", "C:\\UTIL"},
      {"C:\\UTIL", "", "C:\\UTIL"},
      {"C:\\UTIL", "C:", "C:\\UTIL"},
      {"C:\\UTIL", "C:\\TMP\\", "C:\\TMP"},
      {"C:\\UTIL", "C:..", "C:\\"},
      {"C:\\UTIL", "/tmp/x", "C:\\tmp\\x"},
      {"C:\\", "A\\\\B", "C:\\A\\B"},
      {"C:", "A", ""},
      {"", "A", ""},
      // 56 + "\" + 9 characters + "\" = 67: the most a path may hold.
      {deep, "ABCDEFGHI", deep + "\\ABCDEFGHI"},
      {deep, "ABCDEFGHIJ", ""},
      {deep, "ABCDEFGHIJ\\..", ""},
      {deep, "..\\ABCDEFGHIJ", deep.substr(0, 47) + "\\ABCDEFGHIJ"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalize_path(c.base, c.path), c.normalized) << c.base << " + " << c.path;
  // The result carries no closing backslash, so the longest one accepted is 66 characters and not
  // 67.
  EXPECT_EQ((deep + "\\ABCDEFGHI").size(), 66u);
}

// DOS's list, no more and no less: the first and last of each numbered
// run, the numbers just outside it, and the prefixes of the names.
TEST(PathsTest, IsDeviceName) {
  // The folder, the drive, one closing colon and the extension are ignored, as is letter case, and
  // what is left must be a whole device name. "D:nul" and "CON.TXT" are therefore devices, but
  // "CON::" is not, since one colon remains. "CON\X" is not either, because CON is only a folder
  // there.
  struct Case {
    const char* path;
    bool device;
  } cases[] = {
      {"CON", true},       {"PRN", true},       {"AUX", true},        {"NUL", true},
      {"COM1", true},      {"COM4", true},      {"LPT1", true},       {"LPT3", true},
      {"CLOCK$", true},    {"COM0", false},     {"COM5", false},      {"LPT0", false},
      {"LPT4", false},     {"CLOCK", false},    {"LPT", false},       {"COM", false},
      {"prn:", true},      {"com2:", true},     {"c:/x/aux", true},   {"C:\\X\\CON", true},
      {"D:nul", true},     {"clock$.x", true},  {"CON.TXT", true},    {"NUL.", true},
      {"PRN1", false},     {"PR", false},       {"PRINTER", false},   {"C:\\NULL.TXT", false},
      {"C:", false},       {"", false},         {":", false},         {"CON::", false},
      {"CON\\X", false},   {"\\", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_device_name(c.path), c.device) << c.path;
}

using PathsDosTest = testing::DrivesFixture;

// Whether the target is a directory is told by the caller and not looked up. If it is, the source
// name A.TXT is appended; if not, the last part of the target is the new name. Unlike
// normalize_path, the result is in upper case and its name is cut to 8.3.
TEST_F(PathsDosTest, ResolveTarget) {
  tmp.make_dir("d/DATA");
  // A target such as "D:B.TXT" is taken from the current directory of D:, so this must be set
  // before the table runs. With it the result is D:\DATA\B.TXT, while "D:\B.TXT" ignores it.
  ASSERT_TRUE(dos::dos().change_directory("D:\\DATA").ok());
  struct Case {
    const char* base;
    const char* target;
    bool is_directory;
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"C:\\DOC", "B.TXT", false, "C:\\DOC\\B.TXT", "C:\\DOC", "B.TXT"},
      {"C:\\DOC", "..\\B.TXT", false, "C:\\B.TXT", "C:\\", "B.TXT"},
      {"C:\\DOC", "\\TMP\\", true, "C:\\TMP\\A.TXT", "C:\\TMP", "A.TXT"},
      {"C:\\DOC", "D:B.TXT", false, "D:\\DATA\\B.TXT", "D:\\DATA", "B.TXT"},
      {"C:\\DOC", "D:\\B.TXT", false, "D:\\B.TXT", "D:\\", "B.TXT"},
      {"C:\\DOC", "D:", true, "D:\\DATA\\A.TXT", "D:\\DATA", "A.TXT"},
      {"C:\\DOC", "c:/tmp/", true, "C:\\TMP\\A.TXT", "C:\\TMP", "A.TXT"},
      {"c:/doc", "sub/new.txt", false, "C:\\DOC\\SUB\\NEW.TXT", "C:\\DOC\\SUB", "NEW.TXT"},
      {"C:\\DOC", "VERYLONGNAME.TEXT", false, "C:\\DOC\\VERYLONG.TEX", "C:\\DOC", "VERYLONG.TEX"},
      {"C:\\DOC", "*.BAK", false, "C:\\DOC\\*.BAK", "C:\\DOC", "*.BAK"},
      {"C:\\DOC", "PRN", false, "C:\\DOC\\PRN", "C:\\DOC", "PRN"},
      {"C:\\DOC", "", true, "C:\\DOC\\A.TXT", "C:\\DOC", "A.TXT"},
  };
  for (const Case& c : cases) {
    // The source name is the same in every case, so A.TXT in a result shows that the target was
    // used as a directory.
    const ResolvedTarget r = resolve_target(c.base, "A.TXT", c.target, c.is_directory);
    EXPECT_TRUE(r.valid) << c.target;
    EXPECT_EQ(r.path, c.path) << c.target;
    EXPECT_EQ(r.directory, c.directory) << c.target;
    EXPECT_EQ(r.name, c.name) << c.target;
  }
}

TEST_F(PathsDosTest, TargetThatNamesNoPlaceIsRefused) {
  const char* targets[] = {"..\\..\\B.TXT", "\\..\\B.TXT", "E:B.TXT",
                           "A\\B\\C\\D\\E\\F\\G\\H\\I\\J\\K\\L\\M\\N\\O\\P\\Q\\R\\S\\T\\U\\V"
                           "\\W\\X\\Y\\Z\\A\\B\\C\\D\\E\\F\\G\\H\\"};
  for (const char* target : targets) {
    const ResolvedTarget r = resolve_target("C:\\DOC", "A.TXT", target, false);
    EXPECT_FALSE(r.valid) << target;
    EXPECT_EQ(r.path, "") << target;  // never "\B.TXT" in some root
    // The Esc that closes the message box has to be queued before the call, because
    // refuse_invalid_target does not return: it throws once the box is done.
    ui::test::feed({"\x1b"});
    EXPECT_THROW(refuse_invalid_target(r, target), ui::AbandonCommand);
    // Comparing ten characters at most keeps the check independent of how the box lays out the
    // very long target.
    EXPECT_TRUE(box_showed("Invalid target path: " + std::string(target).substr(0, 10))) << target;
  }
  // A valid target passes without a box.
  EXPECT_NO_THROW(refuse_invalid_target(resolve_target("C:\\", "A", "B", false), "B"));
}

// A closing slash or a bare drive settles the answer by form alone, so "MISSING\" is a directory
// while "MISSING" is not. Other targets have to exist as a directory when taken from the given
// base C:\DOC.
TEST_F(PathsDosTest, TargetIsDirectory) {
  tmp.make_dir("c/DOC/SUB");
  tmp.write_file("c/DOC/FILE.TXT", "x");
  tmp.make_dir("d/DATA/INNER");
  // "D:INNER" is found only because DATA is the current directory of D:.
  ASSERT_TRUE(dos::dos().change_directory("D:\\DATA").ok());
  struct Case {
    const char* target;
    bool directory;
  } cases[] = {
      {"SUB", true},         {"sub", true},          {"FILE.TXT", false},
      {"MISSING", false},    {"MISSING\\", true},    {"c:/doc/missing/", true},
      {"X:", true},          {".", true},            {"..", true},
      {"..\\DOC", true},     {"\\DOC\\SUB", true},   {"c:/doc/sub", true},
      {"D:INNER", true},     {"D:\\DATA\\INNER", true}, {"D:FILE.TXT", false},
      {"SUB\\..\\..", true},  // the root, reached through ".."
      {"..\\..\\..", false},  // above the root
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(target_is_directory("C:\\DOC", c.target), c.directory) << c.target;
}

TEST_F(PathsDosTest, CheckTargetDrive) {
  // The window's drive, targets without a drive and answering drives pass.
  for (const char* target : {"C:\\X", "c:x", "X.TXT", "D:\\", "d:"})
    EXPECT_NO_THROW(check_target_drive(target)) << target;
  struct Case {
    const char* target;
    const char* message;
  } cases[] = {
      {"b:x", "Drive B is invalid or NOT ready!"},  // medium missing
      {"E:\\", "Drive E is invalid or NOT ready!"},  // not mapped
  };
  for (const Case& c : cases) {
    // Clears the keys and the recorded screens of the case before, so that box_showed can only
    // find the message of this one.
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    EXPECT_THROW(check_target_drive(c.target), ui::AbandonCommand) << c.target;
    EXPECT_TRUE(box_showed(c.message)) << c.target;
  }
  // Asking about drives, even ones that fail, must not move the current drive or directory.
  EXPECT_EQ(dos_cwd(), "C:\\");
}

TEST_F(PathsDosTest, EntryPathInOrdinaryAndMultiDirectoryWindows) {
  filewin::FileWindow& w = window();
  filewin::FileEntry entry{};
  std::snprintf(entry.name, sizeof entry.name, "%s", "A.TXT");
  // In an ordinary window the entry's path is its bare name.
  EXPECT_EQ(entry_path(entry), "A.TXT");

  filewin::DirectoryList* list = filewin::new_directory_list();
  w.directory_list = list;
  // The list is attached by hand here, so its count of users is set by hand too: this window
  // alone.
  list->share_count = 1;
  w.multi_directory_mode = filewin::MultiDirectoryMode::kSubDirs;
  filewin::ReadContext context{&w};
  // Storing a path leaves in context.directory the reference that an entry carries in place of the
  // path itself. It is copied into the entry after each store, since the next store changes it.
  ASSERT_TRUE(filewin::store_found_directory(context, "C:\\DOC\\SUB"));
  entry.directory = context.directory;
  EXPECT_EQ(entry_path(w, entry), "C:\\DOC\\SUB\\A.TXT");
  ASSERT_TRUE(filewin::store_found_directory(context, "C:\\"));
  entry.directory = context.directory;
  // The root already ends in a backslash, so none is added between it and the name.
  EXPECT_EQ(entry_path(entry), "C:\\A.TXT");
  entry.directory = filewin::kDirectoryOwnPath;
  EXPECT_EQ(entry_path(entry), "C:\\A.TXT");  // the window's path, C:\ .
}

}  // namespace
}  // namespace fileops
