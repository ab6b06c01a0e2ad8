/*
 * Runs tables of inputs through the path functions and compares the results with literal answers.
 * normalise_path turns typed text into a drive number and an upper-case path from the root, asking
 * a callback for a drive's current directory; split_last and join_path then take such paths apart
 * and put them together again. Drive numbers count from 0 for A:, so 2 is C: and 25 is Z:.
 */
#include "platform/dos_paths.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

// Current directories: C: (2) is in \WORK\SRC, D: (3) in \DATA, others at
// the root.
std::string current_dirs(int drive, void*) {
  if (drive == 2) return "\\WORK\\SRC";
  if (drive == 3) return "\\DATA";
  return "\\";
}

TEST(DosPathsTest, NormalisesAgainstCurrentDriveAndDirectories) {
  const struct {
    const char* input;
    int drive;
    const char* path;
  } cases[] = {
      {"file.txt", 2, "\\WORK\\SRC\\FILE.TXT"},
      {"\\", 2, "\\"},
      {"C:", 2, "\\WORK\\SRC"},
      {"c:/a/b", 2, "\\A\\B"},
      {"D:FILE", 3, "\\DATA\\FILE"},
      {"d:..\\x", 3, "\\X"},
      {"..", 2, "\\WORK"},
      {"..\\..\\..\\..", 2, "\\"},
      {"\\..\\A", 2, "\\A"},
      {".\\A\\.\\B\\", 2, "\\WORK\\SRC\\A\\B"},
      {"\\A\\\\B", 2, "\\A\\B"},
      {"A:\\", 0, "\\"},
      {"z:x", 25, "\\X"},
      {"\\*.*", 2, "\\*.*"},
      {"\\name with space", 2, "\\NAME WITH SPACE"},
      {"\\\xe9t\xe9", 2, "\\\xe9T\xe9"},  // only a-z change case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // The current drive is C: for the whole table, so the rows for A:, D: and Z: show that a
    // letter in the input wins over it. "d:..\x" starts from drive 3's \DATA, drops DATA for the
    // "..", and ends as \X.
    DosResult<DosPath> r = normalise_path(c.input, 2, current_dirs, nullptr);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.value.drive, c.drive);
    EXPECT_EQ(r.value.path, c.path);
  }
}

TEST(DosPathsTest, RejectsWhatNoDosPathHolds) {
  const struct {
    // A std::string rather than a const char*, since one row holds a NUL inside: as a plain C
    // string it would end after \A, which is a valid path.
    std::string input;
    int error;
  } cases[] = {
      {"", kErrNoEntry},          {"1:\\A", kErrInvalid},      {"\\A:B", kErrInvalid},
      {"C:\\A\\B:", kErrInvalid}, {"\\A|B", kErrInvalid},      {"\\A>B", kErrInvalid},
      {"\\A\tB", kErrInvalid},    {std::string("\\A\0B", 4), kErrInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(normalise_path(c.input, 2, current_dirs, nullptr).error, c.error);
  }
}

TEST(DosPathsTest, SplitsAndJoins) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"\\A\\B", "\\A", "B"}, {"\\B", "\\", "B"}, {"\\", "\\", ""}, {"\\A\\B\\*.C", "\\A\\B", "*.C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SplitPath split = split_last(c.path);
    EXPECT_EQ(split.directory, c.directory);
    EXPECT_EQ(split.name, c.name);
    // The root splits into "\" and no name, so there is nothing to join back for that row.
    if (*c.name) {
      EXPECT_EQ(join_path(split.directory, split.name), c.path);
    }
  }
  EXPECT_EQ(full_dos_path(2, "\\A"), "C:\\A");
}

// One rule for every directory the program joins a name to: a window's,
// a target's, a drive's own path.
TEST(DosPathsTest, JoinPath) {
  const struct {
    const char* directory;
    const char* name;
    const char* joined;
  } cases[] = {
      {"C:\\DOC", "A.TXT", "C:\\DOC\\A.TXT"}, {"C:\\", "A.TXT", "C:\\A.TXT"},
      {"C:", "A.TXT", "C:\\A.TXT"},           {"C:\\DOC\\", "A.TXT", "C:\\DOC\\A.TXT"},
      {"\\", "B", "\\B"},                   {"\\A", "B", "\\A\\B"},
      {"", "A.TXT", "A.TXT"},                 {"C:\\DOC", "*.*", "C:\\DOC\\*.*"},
  };
  // A backslash goes in only where the directory lacks one at its end, and none goes before a name
  // without a directory. "C:" gets one too, so it stands for the root here and not for the drive's
  // current directory.
  for (const auto& c : cases) EXPECT_EQ(join_path(c.directory, c.name), c.joined) << c.directory;
}

}  // namespace
}  // namespace dos
