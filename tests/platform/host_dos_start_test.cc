#include "platform/host_dos.h"

#include <sys/stat.h>

#include <cstdlib>
#include <unistd.h>

#include "platform/host_dos_fixture.h"
#include "support/environment.h"

namespace dos {
namespace {

using HostDosStartTest = HostDosTest;

TEST_F(HostDosStartTest, StartDirectoryFollowsTheHostWorkingDirectory) {
  const std::string eight = "aaaaaaaa";
  std::string deep = "c";
  for (int i = 0; i < 8; ++i) deep += "/" + eight;  // "C:" + 8 * 9 = 74 > 66
  const struct {
    const char* name;
    std::vector<std::pair<char, std::string>> table;
    std::string cwd;
    int drive;
    std::string dir;      // as current_directory gives it
    std::string host;     // where the host working directory ends up
  } cases[] = {
      {"plain path", {{'C', "c"}}, "c/work/src", 2, "WORK\\SRC", "c/work/src"},
      {"drive root", {{'C', "c"}}, "c", 2, "", "c"},
      {"longest prefix wins", {{'C', "c"}, {'D', "c/d"}}, "c/d/x", 3, "X", "c/d/x"},
      {"prefix only on whole names", {{'E', "c/d"}, {'F', "c/dx"}}, "c/dx/x", 5, "X", "c/dx/x"},
      {"outside every drive: lowest root", {{'F', "f"}, {'E', "e"}}, "c/work", 4, "", "e"},
      {"outside every drive: C first", {{'E', "e"}, {'C', "f"}}, "c/work", 2, "", "f"},
      // A drive that is not ready is never where the program starts while
      // another one can serve: a missing image, a missing directory.
      {"outside: a missing image passed over", {{'A', "none.img"}, {'E', "e"}}, "c/work", 4, "", "e"},
      {"outside: a missing C: passed over", {{'C', "gone"}, {'D', "e"}}, "c/work", 3, "", "e"},
      {"nothing ready: the first mapped, C: order", {{'D', "gone"}, {'A', "none.img"}}, "c/work", 0,
       "", "c/work"},
      {"too long: deepest ancestor that fits", {{'C', "c"}}, deep, 2,
       "AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA\\AAAAAAAA",
       deep.substr(0, deep.size() - 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* dir : {"c/work/src", "c/d/x", "c/dx/x", "e", "f"}) tmp.make_dir(dir);
    tmp.make_dir(deep);
    auto host = start(c.table, c.cwd);
    EXPECT_EQ(host->current_drive(), c.drive);
    DosResult<std::string> dir = host->current_directory(0);
    ASSERT_TRUE(dir.ok());
    EXPECT_EQ(dir.value, c.dir);
    EXPECT_EQ(host_cwd(), tmp / c.host);
    // Every other drive starts at its root.
    for (const auto& [letter, path] : c.table)
      if (letter - 'A' != c.drive) {
        EXPECT_EQ(host->current_directory(letter - 'A' + 1).value, "");
      }
  }
}

TEST_F(HostDosStartTest, LongNamesAndLinkedRootsMapThroughDosNames) {
  tmp.make_dir("real/Long Directory Name/sub");
  // The drive root is a link, while the host reports its working directory by the real path. The
  // two only meet if the link is resolved before they are compared.
  ASSERT_EQ(::symlink((tmp / "real").c_str(), (tmp / "link").c_str()), 0);
  auto host = start({{'C', "link"}}, "real/Long Directory Name/sub");
  EXPECT_EQ(host->current_drive(), 2);
  std::string dir = host->current_directory(0).value;
  EXPECT_NE(dir.find('~'), std::string::npos) << dir;  // the alias of the long name
  EXPECT_EQ(dir.substr(dir.size() - 4), "\\SUB");
  // The path found leads back to the same place.
  ASSERT_TRUE(host->change_directory("\\").ok());
  // current_directory gives its path without the leading backslash, so it is added to make the
  // path absolute.
  ASSERT_TRUE(host->change_directory("\\" + dir).ok());
  EXPECT_EQ(host_cwd(), tmp / "real/Long Directory Name/sub");
}

// The table holds the mappings (drive number, host root) in order, and
// names the entries it ignored.
void expect_drive_table(const DriveTable& table,
                        const std::vector<std::pair<int, std::string>>& expected,
                        const std::vector<std::string>& ignored) {
  ASSERT_EQ(table.mappings.size(), expected.size());
  for (std::size_t i = 0; i < table.mappings.size(); ++i) {
    EXPECT_EQ(table.mappings[i].drive, expected[i].first);
    EXPECT_EQ(table.mappings[i].host_root, expected[i].second);
  }
  EXPECT_EQ(table.ignored, ignored);
}

TEST_F(HostDosStartTest, DriveTableFromText) {
  using Strings = std::vector<std::string>;
  const struct {
    const char* text;
    std::vector<std::pair<int, std::string>> expected;
    Strings ignored;
  } cases[] = {
      {"C=/srv/dos;D=/mnt/data", {{2, "/srv/dos"}, {3, "/mnt/data"}}, {}},
      {"d=/x;", {{3, "/x"}}, {}},
      {"C=relative;1=/x;DD=/y;;E=/", {{4, "/"}}, {"C=relative", "1=/x", "DD=/y"}},
      {" C=/x;C/x;C=", {}, {" C=/x", "C/x", "C="}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    expect_drive_table(parse_drive_table(c.text), c.expected, c.ignored);
  }
}

// Unset, or without one well-formed entry, the default drives; the
// malformed entries are still named, for start-up to say.
TEST_F(HostDosStartTest, DriveTableFromTheEnvironment) {
  using Strings = std::vector<std::string>;
  const struct {
    std::optional<std::string> fmdrives;
    std::vector<std::pair<int, std::string>> expected;
    Strings ignored;
  } cases[] = {
      {std::nullopt, {{2, "/"}, {7, "/home/someone"}}, {}},
      {"", {{2, "/"}, {7, "/home/someone"}}, {}},
      {"x=/a;", {{23, "/a"}}, {}},
      {"x=/a;bad", {{23, "/a"}}, {"bad"}},
      {"xx;Q=rel", {{2, "/"}, {7, "/home/someone"}}, {"xx", "Q=rel"}},
  };
  test::set_variable(&platform::Environment::home, "/home/someone");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fmdrives.value_or("(unset)"));
    test::set_variable(&platform::Environment::fmdrives, c.fmdrives);
    expect_drive_table(drive_table_from_environment(), c.expected, c.ignored);
  }
  platform::environment_reset();
}

TEST_F(HostDosStartTest, CurrentDirectoryPerDriveAndHostDirectoryFollows) {
  tmp.make_dir("c/work");
  tmp.make_dir("d/data/sub");
  tmp.write_file("d/data/file.txt", "x");
  auto host = start({{'C', "c"}, {'D', "d"}}, "c/work");
  ASSERT_TRUE(host->change_directory("d:/data").ok());
  // Changing another drive's directory leaves the current drive alone.
  EXPECT_EQ(host->current_drive(), 2);
  EXPECT_EQ(host->current_directory(0).value, "WORK");
  EXPECT_EQ(host->current_directory(4).value, "DATA");
  EXPECT_EQ(host_cwd(), tmp / "c/work");
  ASSERT_TRUE(host->select_drive(3).ok());
  EXPECT_EQ(host_cwd(), tmp / "d/data");
  ASSERT_TRUE(host->change_directory("SUB").ok());
  EXPECT_EQ(host_cwd(), tmp / "d/data/sub");
  // ".." is taken from C's own directory, WORK, and leads to its root. The current drive is D, so
  // the host directory stays where it is.
  ASSERT_TRUE(host->change_directory("C:..").ok());
  EXPECT_EQ(host->current_directory(3).value, "");
  EXPECT_EQ(host_cwd(), tmp / "d/data/sub");

  const struct {
    const char* path;
    int error;
  } refused[] = {
      {"D:\\DATA\\FILE.TXT", kErrNoEntry},  // a file is no directory
      {"\\NOWHERE", kErrNoEntry},
      {"Q:\\", kErrNoEntry},  // unmapped letter
      {"", kErrNoEntry},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.path);
    set_dos_last_error(kErrNone);
    EXPECT_EQ(host->change_directory(r.path).error, r.error);
    EXPECT_EQ(dos_last_error(), r.error);
  }
  // The refused changes, one of them naming a file on this very drive, left the directory as it
  // was.
  EXPECT_EQ(host->current_directory(0).value, "DATA\\SUB");

  // Number 16 here and 17 in current_directory are the same letter, Q, once counted from 0 and
  // once from 1.
  EXPECT_EQ(host->select_drive(16).error, kErrInvalid);
  EXPECT_EQ(host->current_drive(), 3);
  EXPECT_EQ(host->current_directory(17).error, kErrInvalid);
  EXPECT_TRUE(host->drive_valid(0));
  EXPECT_TRUE(host->drive_valid(3));
  EXPECT_FALSE(host->drive_valid(1));
  EXPECT_FALSE(host->disk_space(17).valid);
  DiskSpace space = host->disk_space(4);
  EXPECT_TRUE(space.valid);
  EXPECT_GT(space.total_bytes, 0u);
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

// A host path named on the command line, absolute or relative to the
// directory the program was started in: its DOS path only when the whole
// path has one, else the reason; nothing when no such path exists.
TEST_F(HostDosStartTest, HostPathsOfTheCommandLineGetTheirDosPaths) {
  tmp.make_dir("c/work/Long Project Name/src");
  tmp.make_dir("c/d/x");
  tmp.make_dir("outside");
  tmp.write_file("c/work/file.txt", "");
  ASSERT_EQ(::symlink((tmp / "c/gone").c_str(), (tmp / "c/work/dangling").c_str()), 0);
  std::string deep = "c";
  for (int i = 0; i < 8; ++i) deep += "/aaaaaaaa";
  tmp.make_dir(deep);
  auto host = start({{'C', "c"}, {'D', "c/d"}}, "c/work");
  // Where the process now is does not change what a relative path names.
  ASSERT_TRUE(host->change_directory("D:\\X").ok());
  ASSERT_TRUE(host->select_drive(3).ok());
  const struct {
    std::string path;
    std::optional<std::string> dos;  // the DOS path, when there is one
    int error;                       // else, when the path exists, why not
    bool exists;
  } cases[] = {
      {tmp / "c/work", "C:\\WORK", kErrNone, true},
      {tmp / "c", "C:\\", kErrNone, true},
      {tmp / "c/d/x/", "D:\\X", kErrNone, true},                // the longest root holds it
      {"../d/x", "D:\\X", kErrNone, true},                      // from the start directory
      {"./Long Project Name/src", std::nullopt, kErrNone, true},  // checked below
      {tmp / "outside", std::nullopt, kErrOutsideDrives, true},  // under no drive
      {tmp / "c/work/file.txt", std::nullopt, kErrNoEntry, true},  // not a directory
      {"dangling", std::nullopt, kErrNoEntry, true},             // a link to nothing
      {tmp / deep, std::nullopt, kErrPathTooLong, true},         // past 66 characters
      {tmp / "c/work/missing", std::nullopt, kErrNone, false},
      {"missing/too", std::nullopt, kErrNone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<DosResult<std::string>> answer = host->dos_path_of_host_path(c.path);
    ASSERT_EQ(answer.has_value(), c.exists);
    if (!c.exists) continue;
    if (c.path.find("Long") != std::string::npos) {
      ASSERT_TRUE(answer->ok());
      const std::string& dos = answer->value;
      EXPECT_EQ(dos.substr(0, 8), "C:\\WORK\\");
      EXPECT_NE(dos.find('~'), std::string::npos) << dos;  // the alias of the long name
      EXPECT_EQ(dos.substr(dos.size() - 4), "\\SRC");
      continue;
    }
    EXPECT_EQ(answer->error, c.error);
    if (c.dos) {
      EXPECT_EQ(answer->value, *c.dos);
    }
  }
  EXPECT_EQ(host->launch_relative("out"), tmp / "c/work/out");
  EXPECT_EQ(host->launch_relative("/abs/out"), "/abs/out");
}

}  // namespace
}  // namespace dos
