// Every file command checks, before it acts on an entry, that the entry's
// name still leads to the file the window listed under it.  Here another
// program removes long~de6.txt, so that the alias of
// longname_whatever.txt moves onto the name LONG~DE6.TXT the window still
// shows: each command must refuse and leave longname_whatever.txt alone.
#include "fileops/entry_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "fileops/attributes.h"
#include "fileops/copy.h"
#include "filewin/entry_identity.h"
#include "filewin/sort.h"
#include "filewin/window_update.h"
#include "tests/fileops/fileops_fixture.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* kShown = "LONG~DE6.TXT";
constexpr const char* kMoved = "longname_whatever.txt";

class EntryCheckTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    tmp.write_file("c/longname_whatever.txt", "the long one");
    tmp.write_file("c/long~de6.txt", "the short one");
    read_first_window();
  }
  void TearDown() override {
    attribute_command_reset();
    FileOpsFixture::TearDown();
  }
  struct stat host_stat(const char* relative) {
    struct stat st {};
    EXPECT_EQ(::stat((tmp / relative).c_str(), &st), 0) << relative;
    return st;
  }
  std::string content_of(const char* relative) {
    return std::filesystem::exists(tmp / relative) ? tmp.read_file(relative) : "<missing>";
  }
  Strings host_names(const char* relative) {
    Strings out;
    for (const auto& e : std::filesystem::directory_iterator(tmp / relative))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(EntryCheckTest, EveryCommandRefusesANameThatNowLeadsToAnotherFile) {
  struct Command {
    const char* name;
    std::vector<std::string> keys;  // up to the message box, then Esc
    std::function<void()> run;
  };
  const Command commands[] = {
      {"erase",
       {"y"},
       [] {
         choose({"Files", "Erase File(s)", "Current File  Alt-E"});
       }},
      {"copy", {"SUB\r"}, [] { copy_files('C'); }},
      // Update copies every file of the window: the long file's old alias
      // names nothing now and is refused too.
      {"update", {"D:\r", "\x1b"}, [] { update_target_directory(); }},
      {"rename",
       {"other.txt\r"},
       [] {
         choose({"Files", "Rename/Move File(s)", "Current File  Alt-R"});
       }},
      {"date",
       {"01/01/90\r", "01:00:00\r", "A\r"},
       [] {
         choose({"Files", "Set File Date/Time", "Current file"});
       }},
      {"attributes",
       {},
       [] {
         choose({"Files", "Set File Attributes", "Current File  Alt-A"});
         app::menu_tree().attrib_readonly = 1;
         app::menu_tree().attrib_hidden = 1;
         choose({"Files", "Set File Attributes", "Current File  Alt-A",
                 app::menu_tree().attrib_label.data()});
       }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    tmp.write_file("c/longname_whatever.txt", "the long one");
    tmp.write_file("c/long~de6.txt", "the short one");
    filewin::read_directory();
    std::filesystem::remove(tmp / "c/long~de6.txt");
    const struct stat before = host_stat("c/longname_whatever.txt");
    const Strings c_before = host_names("c");
    put_cursor_on(kShown);
    ui::test::feed_reset();
    std::vector<std::string> keys = command.keys;
    keys.push_back("\x1b");
    for (const std::string& key : keys) ui::test::feed({key});
    command.run();
    EXPECT_TRUE(box_showed(std::string("File changed on disk: ") + kShown));
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    const struct stat after = host_stat("c/longname_whatever.txt");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(content_of("c/longname_whatever.txt"), "the long one");
    EXPECT_EQ(host_names("c"), c_before);
    EXPECT_EQ(host_names("c/SUB"), Strings{"INNER.TXT"});
    const Strings on_d = host_names("d");
    EXPECT_EQ(std::count(on_d.begin(), on_d.end(), kMoved), 0);
  }
  // Read again, the name is the long file's, and the commands reach it.
  std::filesystem::remove(tmp / "c/long~de6.txt");
  filewin::read_directory();
  put_cursor_on(kShown);
  ui::test::feed_reset();
  ui::test::feed({"y"});
  choose({"Files", "Erase File(s)", "Current File  Alt-E"});
  EXPECT_FALSE(box_showed("File changed on disk"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "c/longname_whatever.txt"));
}

// A copy checks the file it has opened: one removed since it was listed,
// or put back under the same name as another file, is refused with the
// same message and nothing is written.
TEST_F(EntryCheckTest, ACopyRefusesASourceRemovedOrMadeAgain) {
  for (const bool made_again : {false, true}) {
    SCOPED_TRACE(made_again ? "made again" : "removed");
    tmp.write_file("c/ALPHA.TXT", "aaaa");
    filewin::read_directory();
    put_cursor_on("ALPHA.TXT");
    // Made again while the old one still holds its inode, so the numbers differ.
    if (made_again) tmp.write_file("c/alpha.new", "another alpha");
    std::filesystem::remove(tmp / "c/ALPHA.TXT");
    if (made_again) std::filesystem::rename(tmp / "c/alpha.new", tmp / "c/ALPHA.TXT");
    ui::test::feed_reset();
    ui::test::feed({"SUB\r", "\x1b"});
    copy_files('C');
    EXPECT_TRUE(box_showed("File changed on disk: ALPHA.TXT"));
    EXPECT_FALSE(box_showed("Can't open"));
    EXPECT_EQ(host_names("c/SUB"), Strings{"INNER.TXT"});
  }
}

// Of tagged files, the changed one is refused and the others are erased.
TEST_F(EntryCheckTest, TaggedEraseSkipsOnlyTheChangedEntry) {
  tag({"ALPHA.TXT", kShown, "BETA.TXT"});
  std::filesystem::remove(tmp / "c/long~de6.txt");
  ui::test::feed({"y", "\x1b"});
  choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"});
  EXPECT_TRUE(box_showed(std::string("File changed on disk: ") + kShown));
  EXPECT_EQ(host_names("c"), (Strings{"GAMMA.DOC", "SUB", kMoved}));
}

// The program's own changes keep the identities in step: a file replaced
// by a copy, renamed, or listed in a window opened as a copy of another,
// sorted anew, is acted on without a false alarm.
TEST_F(EntryCheckTest, TheProgramsOwnChangesRaiseNoAlarm) {
  app::settings().overwrite_check = 0;
  tmp.write_file("c/SUB/BETA.TXT", "new beta");
  filewin::open_window();  // a copy of the first window, current
  filewin::choose_sort(current(), 'S');
  // BETA.TXT replaced by a copy from SUB (a new host file under the name).
  std::vector<std::uint8_t> buffer(4096);
  ASSERT_TRUE(
      copy_one_file("C:\\BETA.TXT", "C:\\SUB\\BETA.TXT", buffer.data(), 4096, 0x2A21, 0, 0x20));
  filewin::FileEntry replaced = entry(current(), "BETA.TXT");
  filewin::add_file_to_windows("C:\\", "BETA.TXT", replaced);
  ui::test::feed({"OMEGA.TXT\r"});
  put_cursor_on("ALPHA.TXT");
  choose({"Files", "Rename/Move File(s)", "Current File  Alt-R"});
  ASSERT_TRUE(std::filesystem::exists(tmp / "c/omega.txt"));
  for (int window : {1, 0}) {
    SCOPED_TRACE(window);
    if (window == 0) filewin::switch_to_window(0, false);
    for (const char* name : {"BETA.TXT", "OMEGA.TXT"}) {
      EXPECT_NE(filewin::listed_entry_identity(current(), entry(current(), name)), 0u) << name;
      put_cursor_on(name);
      ui::test::feed_reset();
      ui::test::feed({"01/01/90\r", "01:00:00\r", "A\r"});
      choose({"Files", "Set File Date/Time", "Current file"});
      EXPECT_FALSE(box_showed("File changed on disk")) << name;
    }
  }
  ui::test::feed_reset();
  tag({"BETA.TXT", "OMEGA.TXT"});
  ui::test::feed({"y"});
  choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"});
  EXPECT_FALSE(box_showed("File changed on disk"));
  EXPECT_EQ(host_names("c"), (Strings{"GAMMA.DOC", "SUB", kMoved, "long~de6.txt"}));
}

}  // namespace
}  // namespace fileops::testing
