// Files whose DOS name is an alias only because their directory also
// holds a name that differs in case (a.txt beside A.TXT): copied or moved
// into a directory without that clash, they keep their host name and show
// under it (A.TXT), not under the alias turned into a lower-case host name.
#include <algorithm>
#include <filesystem>

#include "fileops/copy.h"
#include "fileops/rename_move.h"
#include "tests/fileops/fileops_fixture.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

class CaseClashTest : public FileOpsFixture {
 protected:
  void SetUp() override {
    FileOpsFixture::SetUp();
    register_copy_commands();
    app::settings().overwrite_check = 1;
    tmp.write_file("c/a.txt", "lower");
    tmp.write_file("c/A.TXT", "upper");
    read_first_window();
    lower_alias = alias_of("a.txt");
    upper_alias = alias_of("A.TXT");
  }
  // The DOS name the window shows for a host name of C:\.
  std::string alias_of(const std::string& host_name) {
    for (int k = 0; k < current().entry_count; ++k) {
      const std::string name = current().entries[k].name;
      const std::optional<std::string> path = host->host_path("C:\\" + name);
      if (path && std::filesystem::path(*path).filename() == host_name) return name;
    }
    ADD_FAILURE() << host_name << " is not listed";
    return {};
  }
  Strings host_names(const std::string& relative) const {
    Strings out;
    for (const auto& e : std::filesystem::directory_iterator(tmp / relative))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // A second window on a drive's directory; the first is current again.
  static void open_window_on(const char* path) {
    filewin::open_window();
    ASSERT_TRUE(dos::dos().select_drive(path[0] - 'A').ok());
    ASSERT_TRUE(dos::dos().change_directory(path).ok());
    filewin::reread_current_window();
    filewin::switch_to_window(0, false);
  }
  // The names a window on `path` lists, read afresh, in name order.
  static Strings listed(const char* path) {
    open_window_on(path);
    filewin::switch_to_window(1, false);
    Strings out = live_names(current());
    filewin::close_window();
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string lower_alias, upper_alias;
};

TEST_F(CaseClashTest, ACopyTakesTheSourcesHostNameWhereNothingClashes) {
  ASSERT_NE(lower_alias.find('~'), std::string::npos);
  ASSERT_NE(upper_alias.find('~'), std::string::npos);
  open_window_on("D:\\");
  put_cursor_on(lower_alias.c_str());
  ui::test::feed({"D:\\\r"});
  choose({"Files", "Copy File(s)", "Current File  Alt-C"});
  EXPECT_EQ(host_names("d"), Strings{"a.txt"});
  EXPECT_EQ(tmp.read_file("d/a.txt"), "lower");
  // The window on D:\ was told of the copy under the name it shows.
  EXPECT_EQ(live_names(slot(1)), Strings{"A.TXT"});
  filewin::expand_window();
  EXPECT_EQ(listed("D:\\"), Strings{"A.TXT"});

  // The other one clashes with the copy now there: it keeps its alias
  // rather than take A.TXT from the first.
  put_cursor_on(upper_alias.c_str());
  ui::test::feed_reset();
  ui::test::feed({"D:\\\r"});
  choose({"Files", "Copy File(s)", "Current File  Alt-C"});
  EXPECT_EQ(tmp.read_file("d/a.txt"), "lower");
  EXPECT_EQ(listed("D:\\"), (Strings{"A.TXT", upper_alias}));
}

TEST_F(CaseClashTest, ACopyOntoTheSameHostNameAsksAndReplacesIt) {
  tmp.write_file("d/a.txt", "old lower");
  tag({lower_alias.c_str()});
  ui::test::feed({"D:\\\r", "y"});
  choose({"Files", "Copy File(s)", "Tagged Files  Alt-K"});
  EXPECT_TRUE(box_showed("Overwrite A.TXT in target directory? (y/N): "));
  EXPECT_EQ(host_names("d"), Strings{"a.txt"});
  EXPECT_EQ(tmp.read_file("d/a.txt"), "lower");
}

TEST_F(CaseClashTest, UpdateComparesWithTheFileOfTheSameHostName) {
  tmp.write_file("d/a.txt", "a newer lower");
  std::filesystem::last_write_time(
      tmp / "d/a.txt", std::filesystem::last_write_time(tmp / "c/a.txt") + std::chrono::hours(48));
  ui::test::feed({"D:\\\r"});
  choose({"Dir", "Update Target Directory"});
  // a.txt is newer in D: and stays; A.TXT is new there and clashes with it.
  EXPECT_EQ(tmp.read_file("d/a.txt"), "a newer lower");
  Strings expected{"A.TXT", "ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", upper_alias};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed("D:\\"), expected);
}

TEST_F(CaseClashTest, AMoveKeepsTheHostNameAndShowsUnderIt) {
  tag({lower_alias.c_str()});
  ui::test::feed({"SUB\r"});
  choose({"Files", "Rename/Move File(s)", "Tagged Files  Alt-M"});
  EXPECT_EQ(host_names("c/SUB"), (Strings{"INNER.TXT", "a.txt"}));
  EXPECT_EQ(tmp.read_file("c/SUB/a.txt"), "lower");
  // Left alone, A.TXT shows under its own name again.
  EXPECT_EQ(listed("C:\\SUB"), (Strings{"A.TXT", "INNER.TXT"}));
  EXPECT_EQ(listed("C:\\"), (Strings{"A.TXT", "ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
}

}  // namespace
}  // namespace fileops::testing
