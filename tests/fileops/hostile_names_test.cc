// The hostile-names directory (support/hostile_names.h) in a window: every
// name lists as a printable DOS name that leads back to its own host file,
// the same on every reading and after a restart; tagging, copying,
// renaming and erasing act on exactly the files named; and files added or
// removed from outside between the listing and the command never make a
// command act on another file than the one the user chose.
#include <filesystem>
#include <map>

#include "fileops/copy.h"
#include "filewin/entry_storage.h"
#include "platform/dos_devices.h"
#include "platform/dos_names.h"
#include "support/box_answers.h"
#include "support/host_snapshot.h"
#include "support/hostile_names.h"
#include "tests/fileops/fileops_fixture.h"

namespace fileops::testing {
namespace {

namespace fs = std::filesystem;
using NameMap = std::map<std::string, std::string>;  // DOS name -> host name

class HostileNamesTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    register_copy_commands();
    app::settings().files_per_window = 2000;
    app::settings().overwrite_check = 0;
    dir = tmp.make_dir("c/H");
    ASSERT_TRUE(test::make_hostile_directory(dir, made));
    ASSERT_TRUE(dos::dos().change_directory("C:\\H").ok());
    open_window("C:\\H", 0x77, 2000);
    filewin::read_directory();
  }
  // What the window lists, each DOS name with the host name it leads to.
  NameMap listing() const {
    NameMap out;
    for (const std::string& name : live_names(current())) {
      const std::optional<std::string> path = host->host_path("C:\\H\\" + name);
      EXPECT_TRUE(path.has_value()) << name << " leads nowhere";
      if (path) out[name] = fs::path(*path).filename().string();
    }
    return out;
  }
  // The host name a listed DOS name leads to.
  std::string dos_name_of(const std::string& host_name) const {
    for (const auto& [dos_name, listed_host] : listing())
      if (listed_host == host_name) return dos_name;
    ADD_FAILURE() << "no entry for host name " << host_name;
    return {};
  }
  static std::string contents(const std::string& path) {
    test::HostTree tree = test::snapshot_tree(fs::path(path).parent_path());
    const auto it = tree.find(fs::path(path).filename().string());
    return it == tree.end() ? "<absent>" : it->second.bytes;
  }

  std::string dir;
  test::HostileFixture made;
};

TEST_F(HostileNamesTest, EveryNameListsAsAPrintableDosNameOfItsOwnFile) {
  const NameMap first = listing();
  // Every file, the directory and every link of the directory (sub/up lies
  // below it), the dangling and looping ones as themselves.
  EXPECT_EQ(first.size(), made.files.size() + made.links.size() - 1 + 1 + made.dangling.size());
  std::set<std::string> hosts;
  for (const auto& [dos_name, host_name] : first) {
    EXPECT_TRUE(dos::is_valid_dos_name(dos_name)) << dos_name;
    EXPECT_EQ(dos::find_device(dos_name), nullptr) << dos_name << " would mean a device";
    hosts.insert(host_name);
  }
  EXPECT_EQ(hosts.size(), first.size()) << "two DOS names lead to one host name";
  for (const std::string& name : made.files) EXPECT_EQ(hosts.count(name), 1u) << name;

  // The same names on every reading, and after the program starts again.
  filewin::read_directory();
  EXPECT_EQ(listing(), first);
  filewin::free_entry_storage(current());
  dos::set_dos(nullptr);
  host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}, {3, drive_d}}), 8192);
  dos::set_dos(host.get());
  ASSERT_TRUE(dos::dos().change_directory("C:\\H").ok());
  open_window("C:\\H", 0x77, 2000);
  filewin::read_directory();
  EXPECT_EQ(listing(), first);
}

TEST_F(HostileNamesTest, ATaggedCopyTakesEachFileToACopyOfItself) {
  const NameMap names = listing();
  for (const auto& [dos_name, host_name] : names)
    if (std::find(made.files.begin(), made.files.end(), host_name) != made.files.end() ||
        host_name == "link to file")
      tag({dos_name.c_str()});
  ASSERT_EQ(current().tagged_files, made.files.size() + 1);
  test::BoxAnswers& answers = test::answer_boxes();
  answers.inputs.push_back("D:\\");
  choose({"Files", "Copy File(s)", "Tagged Files  Alt-K"});
  for (const std::string& box : answers.shown)
    EXPECT_EQ(box.find("Press ESC to continue"), std::string::npos) << box;
  // Each source's bytes are in one copy, under the source's host name but
  // for those that differ from another only in case: the first of those
  // takes its host name, the others keep their aliases (Dos::kept_name).
  const test::HostTree copies = test::snapshot_tree(drive_d);
  EXPECT_EQ(copies.size(), made.files.size() + 2);  // the link's copy, the root itself
  // A link to a file is copied as a file holding what it leads to.
  const auto linked = copies.find("link to file");
  ASSERT_NE(linked, copies.end());
  EXPECT_FALSE(linked->second.link);
  EXPECT_EQ(linked->second.bytes, contents(dir + "/a.txt"));
  std::map<std::string, int> upper_forms;
  for (const std::string& name : made.files) ++upper_forms[dos::to_upper(name)];
  for (std::size_t i = 0; i < made.files.size(); ++i) {
    const std::string& name = made.files[i];
    int holding = 0;
    for (const auto& [path, entry] : copies) holding += entry.bytes == test::hostile_contents(i);
    EXPECT_EQ(holding, name == "a.txt" ? 2 : 1) << name;
    if (upper_forms[dos::to_upper(name)] > 1) continue;
    const auto copy = copies.find(name);
    EXPECT_NE(copy, copies.end()) << name;
  }
}

TEST_F(HostileNamesTest, RenameAndEraseActOnExactlyTheFilesNamed) {
  const test::HostTree before = test::snapshot_tree(dir);
  put_cursor_on(dos_name_of("$(touch pwned)").c_str());
  ui::test::feed({"SAFE.TXT\r"});
  choose({"Files", "Rename/Move File(s)", "Current File  Alt-R"});
  const char* const erased[] = {"-rf", "\x1b]0;PWNED\x07.txt", "CON", "nul.txt", "*.*"};
  for (const char* name : erased) tag({dos_name_of(name).c_str()});
  ui::test::feed_reset();
  ui::test::feed({"y"});
  choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"});
  EXPECT_TRUE(ui::test::key_feed().chunks.empty());

  test::HostTree expected = before;
  expected["safe.txt"] = expected["$(touch pwned)"];
  expected.erase("$(touch pwned)");
  for (const char* name : erased) expected.erase(name);
  test::HostTree after = test::snapshot_tree(dir);
  expected[""].mtime = after[""].mtime = 0;  // the directory itself changed
  EXPECT_EQ(after, expected);
  EXPECT_FALSE(fs::exists(tmp / "c/pwned"));
  EXPECT_FALSE(fs::exists(dir + "/pwned"));
}

// Two long names whose aliases would be the same take the first and the
// next candidate, the first by host-name order; when another program
// removes the first (or adds a name that sorts before both), the second's
// alias moves onto the name the window shows for the first.  Acting on
// that entry must not touch the second file.
TEST_F(HostileNamesTest, NeighboursComingAndGoingNeverRedirectACommand) {
  // The first pair of probe names whose first alias candidates agree.
  std::map<std::string, std::string> by_alias;
  std::string first, second;
  for (int i = 0; first.empty(); ++i) {
    const std::string name = "coll_probe_" + std::to_string(i) + ".txt";
    const std::string alias = dos::alias_candidate(name, 0);
    if (by_alias.count(alias)) {
      first = std::min(by_alias[alias], name);
      second = std::max(by_alias[alias], name);
    }
    by_alias[alias] = name;
  }
  const std::string shared = dos::alias_candidate(first, 0);
  // And a third with the same candidate that sorts before both.
  std::string earlier;
  for (int i = 0; earlier.empty(); ++i) {
    const std::string name = "coll_a_" + std::to_string(i) + ".txt";
    if (dos::alias_candidate(name, 0) == shared) earlier = name;
  }
  struct Command {
    const char* menu;
    const char* item;
    const char* typed;
  };
  const Command commands[] = {
      {"Erase File(s)", "Current File  Alt-E", "y"},
      {"Copy File(s)", "Current File  Alt-C", "D:\\\r"},
      {"Rename/Move File(s)", "Current File  Alt-R", "OTHER.TXT\r"},
  };
  struct Case {
    const char* change;
    bool remove_first;  // else a name sorting before both is added
  };
  for (const Case& c : {Case{"first removed", true}, Case{"one added before", false}}) {
    SCOPED_TRACE(c.change);
    tmp.write_file("c/H/" + first, "the first");
    tmp.write_file("c/H/" + second, "the second");
    filewin::read_directory();
    ASSERT_EQ(dos_name_of(first), shared);
    if (c.remove_first)
      fs::remove(dir + "/" + first);
    else
      tmp.write_file("c/H/" + earlier, "an earlier one");
    for (const Command& command : commands) {
      put_cursor_on(shared.c_str());
      ui::test::feed_reset();
      ui::test::feed({command.typed, "\x1b"});
      choose({"Files", command.menu, command.item});
      EXPECT_TRUE(box_showed("File changed on disk: " + shared)) << command.menu;
      EXPECT_EQ(tmp.read_file("c/H/" + second), "the second");
      if (!c.remove_first) {
        EXPECT_EQ(tmp.read_file("c/H/" + first), "the first");
      }
      EXPECT_FALSE(fs::exists(drive_d + "/" + second));
      EXPECT_FALSE(fs::exists(drive_d + "/" + first));
      EXPECT_FALSE(fs::exists(dir + "/other.txt"));
    }
    for (const std::string& name : {first, second, earlier}) fs::remove(dir + "/" + name);
  }
}

}  // namespace
}  // namespace fileops::testing
