/*
 * Checks how a program file's path is joined and in which order places are searched. The search
 * test moves into a temporary directory, unsets FMFILES and points PATH there, so its probe file
 * can be found only beside the executable. The same name is then put on PATH and must win.
 */
#include "app/program_files.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/program_location.h"
#include "support/temp_dir.h"

namespace app {
namespace {

std::string read_all(std::FILE* f) {
  std::string text;
  // An int, so that EOF stays distinct from the byte 0xFF.
  int c;
  while ((c = std::fgetc(f)) != EOF) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

TEST(ProgramFilesTest, JoinAddsSeparatorOnlyWhereNeeded) {
  struct Case {
    const char* directory;
    const char* joined;
  } cases[] = {{"", "FM.HLP"},         {"/opt/fm", "/opt/fm/FM.HLP"}, {"/opt/fm/", "/opt/fm/FM.HLP"},
               {"C:", "C:FM.HLP"},     {"D:\\", "D:\\FM.HLP"}};
  // A closing slash, backslash or colon needs no separator after it, and an empty directory gives
  // the bare name, not a file in the root.
  for (const Case& c : cases) EXPECT_EQ(join_host_path(c.directory, "FM.HLP"), c.joined);
}

// The search order after FMFILES, the working directory and PATH: beside
// the executable.
TEST(ProgramFilesTest, FindsFilesBesideTheExecutableLast) {
  std::optional<std::string> exe_dir = platform::executable_directory();
  ASSERT_TRUE(exe_dir.has_value());
  test::TempDir dir;
  char cwd[PATH_MAX];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // Copied into a string, because the setenv below may invalidate the pointer from getenv.
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::unsetenv("FMFILES");
  ::setenv("PATH", (dir / "bin").c_str(), 1);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);

  // The process number keeps parallel runs from sharing a probe file.
  std::string name = "FM-PROBE-" + std::to_string(::getpid()) + ".HLP";
  std::string beside = *exe_dir + "/" + name;
  std::FILE* out = std::fopen(beside.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("beside", out);
  std::fclose(out);

  std::FILE* found = open_program_file(name, "rb");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(read_all(found), "beside");
  // PATH comes before it.
  dir.write_file("bin/" + name, "on path");
  found = open_program_file(name, "rb");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(read_all(found), "on path");
  EXPECT_EQ(open_program_file("FM-NO-SUCH-FILE.HLP", "rb"), nullptr);

  // The probe lies outside the temporary directory, so it has to be removed here.
  std::remove(beside.c_str());
  ::setenv("PATH", saved_path.c_str(), 1);
  EXPECT_EQ(::chdir(cwd), 0);
}

}  // namespace
}  // namespace app
