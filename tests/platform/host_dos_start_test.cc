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
  ASSERT_EQ(::symlink((tmp / "real").c_str(), (tmp / "link").c_str()), 0);
  auto host = start({{'C', "link"}}, "real/Long Directory Name/sub");
  EXPECT_EQ(host->current_drive(), 2);
  std::string dir = host->current_directory(0).value;
  EXPECT_NE(dir.find('~'), std::string::npos) << dir;  // the alias of the long name
  EXPECT_EQ(dir.substr(dir.size() - 4), "\\SUB");
  // The path found leads back to the same place.
  ASSERT_TRUE(host->change_directory("\\").ok());
  ASSERT_TRUE(host->change_directory("\\" + dir).ok());
  EXPECT_EQ(host_cwd(), tmp / "real/Long Directory Name/sub");
}

TEST_F(HostDosStartTest, DriveTableFromText) {
  const struct {
    const char* text;
    std::vector<std::pair<int, std::string>> expected;
  } cases[] = {
      {"C=/srv/dos;D=/mnt/data", {{2, "/srv/dos"}, {3, "/mnt/data"}}},
      {"d=/x;", {{3, "/x"}}},
      {"C=relative;1=/x;DD=/y;;E=/", {{4, "/"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<DriveMapping> table = parse_drive_table(c.text);
    ASSERT_EQ(table.size(), c.expected.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(table[i].drive, c.expected[i].first);
      EXPECT_EQ(table[i].host_root, c.expected[i].second);
    }
  }
  test::set_variable(&platform::Environment::home, "/home/someone");
  test::set_variable(&platform::Environment::fmdrives, std::nullopt);
  std::vector<DriveMapping> defaults = drive_table_from_environment();
  ASSERT_EQ(defaults.size(), 2u);
  EXPECT_EQ(defaults[0].drive, 2);
  EXPECT_EQ(defaults[0].host_root, "/");
  EXPECT_EQ(defaults[1].drive, 7);
  EXPECT_EQ(defaults[1].host_root, "/home/someone");
  test::set_variable(&platform::Environment::fmdrives, "x=/a;");
  EXPECT_EQ(drive_table_from_environment().size(), 1u);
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
  EXPECT_EQ(host->current_directory(0).value, "DATA\\SUB");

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

// A host directory named on the command line, absolute or relative to the
// working directory: its DOS path only when the whole path has one.
TEST_F(HostDosStartTest, HostDirectoriesOfTheCommandLineGetTheirDosPaths) {
  tmp.make_dir("c/work/Long Project Name/src");
  tmp.make_dir("c/d/x");
  tmp.make_dir("outside");
  tmp.write_file("c/work/file.txt", "");
  std::string deep = "c";
  for (int i = 0; i < 8; ++i) deep += "/aaaaaaaa";
  tmp.make_dir(deep);
  auto host = start({{'C', "c"}, {'D', "c/d"}}, "c/work");
  const struct {
    std::string path;
    std::optional<std::string> dos;
  } cases[] = {
      {tmp / "c/work", "C:\\WORK"},
      {tmp / "c", "C:\\"},
      {tmp / "c/d/x/", "D:\\X"},                 // the longest root holds it
      {"../d/x", "D:\\X"},                       // relative to the working directory
      {"./Long Project Name/src", std::nullopt},  // resolved below, alias checked there
      {tmp / "outside", std::nullopt},           // under no drive
      {tmp / "c/work/file.txt", std::nullopt},   // not a directory
      {tmp / "c/work/missing", std::nullopt},
      {tmp / deep, std::nullopt},                // past 66 characters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::string> dos = host->dos_path_of_host_directory(c.path);
    if (c.path.find("Long") != std::string::npos) {
      ASSERT_TRUE(dos.has_value());
      EXPECT_EQ(dos->substr(0, 8), "C:\\WORK\\");
      EXPECT_NE(dos->find('~'), std::string::npos) << *dos;  // the alias of the long name
      EXPECT_EQ(dos->substr(dos->size() - 4), "\\SRC");
      continue;
    }
    EXPECT_EQ(dos, c.dos);
  }
}

}  // namespace
}  // namespace dos
