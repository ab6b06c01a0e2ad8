// The program files' service: where FM.CFG and fm.hlp are looked for, that
// only regular files count and none is opened in a way that blocks, that a
// file in the working directory or on PATH counts only when no one else
// may have put it there, and what the DOS layer makes of them.
#include "platform/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/host_dos.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

std::string read_fd(int fd) {
  std::string text;
  char block[256];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) text.append(block, n);
  ::close(fd);
  return text;
}

class ProgramFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    ASSERT_EQ(::chdir(dir.make_dir("work").c_str()), 0);
    env.path = dir / "bin1:" + dir / "bin2";
    dir.make_dir("bin1");
    dir.make_dir("bin2");
    dir.make_dir("files");
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
    ::test::reset_program_state();
  }
  // What the search finds for `name`: the file's text, or "" for nothing.
  std::string found(const std::string& name, std::string* path = nullptr) {
    std::optional<FoundProgramFile> file = find_program_file(name, env);
    if (!file) return "";
    if (path) *path = file->path;
    return read_fd(file->fd);
  }

  test::TempDir dir;
  Environment env;

 private:
  std::string saved_cwd_;
};

TEST_F(ProgramFilesTest, JoinAddsSeparatorOnlyWhereNeeded) {
  struct Case {
    const char* directory;
    const char* joined;
  } cases[] = {{"", "FM.HLP"},
               {"/opt/fm", "/opt/fm/FM.HLP"},
               {"/opt/fm/", "/opt/fm/FM.HLP"},
               {"C:", "C:FM.HLP"},
               {"D:\\", "D:\\FM.HLP"}};
  for (const Case& c : cases) EXPECT_EQ(join_place_path(c.directory, "FM.HLP"), c.joined);
}

TEST_F(ProgramFilesTest, TheSettingsDirectoryStandsForAnUnsetFmfiles) {
  struct Case {
    std::optional<std::string> fmfiles, xdg, home;
    const char* directory;
  } cases[] = {
      {"/etc/fm", "/x", "/h", "/etc/fm"},
      {"", "/x", "/h", ""},  // set but empty: no directory
      {std::nullopt, "/x", "/h", "/x/folimare"},
      {std::nullopt, "relative", "/h", "/h/.config/folimare"},
      {std::nullopt, std::nullopt, "/h", "/h/.config/folimare"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    Environment e;
    e.fmfiles = c.fmfiles;
    e.xdg_config_home = c.xdg;
    e.home = c.home;
    EXPECT_EQ(program_files_directory(e), c.directory);
    EXPECT_EQ(new_program_file_path("FM.CFG", e),
              *c.directory ? std::string(c.directory) + "/FM.CFG" : "");
  }
}

// FMFILES, the working directory, each PATH directory in order, beside
// the executable: the first place that holds the name wins, the exact name
// before another case.
TEST_F(ProgramFilesTest, TheFirstPlaceInTheSearchOrderWins) {
  const std::optional<std::string> exe_dir = executable_directory();
  ASSERT_TRUE(exe_dir.has_value());
  const std::string name = "FM-PROBE-" + std::to_string(::getpid()) + ".HLP";
  const std::string beside = *exe_dir + "/" + name;
  {
    std::FILE* out = std::fopen(beside.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("beside", out);
    std::fclose(out);
  }
  env.fmfiles = dir / "files";
  EXPECT_EQ(found(name), "beside");
  dir.write_file("bin2/" + name, "bin2");
  EXPECT_EQ(found(name), "bin2");
  dir.write_file("bin1/" + name, "bin1");
  EXPECT_EQ(found(name), "bin1");
  dir.write_file("work/" + name, "work");
  EXPECT_EQ(found(name), "work");
  dir.write_file("files/fm-probe-" + std::to_string(::getpid()) + ".hlp", "files, other case");
  EXPECT_EQ(found(name), "files, other case");
  dir.write_file("files/" + name, "files");
  EXPECT_EQ(found(name), "files");
  EXPECT_EQ(found("FM-NO-SUCH-FILE.HLP"), "");
  std::remove(beside.c_str());
}

// A FIFO, a directory, a socket and a device under the name are passed
// over without being opened for good (a FIFO would block): the search goes
// on to the next place.
TEST_F(ProgramFilesTest, OnlyRegularFilesCountAndNoneBlocks) {
  env.fmfiles = dir / "files";
  dir.write_file("bin2/FM.CFG", "the regular one");
  ASSERT_EQ(::mkfifo((dir / "files/FM.CFG").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "work/FM.CFG").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("/dev/zero", (dir / "bin1/FM.CFG").c_str()), 0);
  EXPECT_EQ(found("FM.CFG"), "the regular one");
  // The same for the names that match only ignoring case.
  ASSERT_EQ(::mkfifo((dir / "files/fm-probe.cfg").c_str(), 0600), 0);
  EXPECT_EQ(found("FM-PROBE.CFG"), "");
  EXPECT_EQ(open_regular_file(dir / "files/FM.CFG", false), -1);
  // What is found reads as a file that blocks as usual.
  const int fd = open_regular_file(dir / "bin2/FM.CFG", false);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);
}

// In the working directory and on PATH a file counts only when it is the
// user's or root's and no one else may write it; FMFILES and the
// executable's own places are the user's choice and taken as they are.
TEST_F(ProgramFilesTest, AFileOthersCouldHavePutThereIsPassedOver) {
  struct Case {
    const char* place;
    const char* fmfiles;  // under the temporary directory; "" for set but empty
    mode_t mode;
    bool other_owner;
    bool counts;
  } cases[] = {
      {"work", "nowhere", 0644, false, true},
      {"work", "nowhere", 0664, false, false},
      {"work", "nowhere", 0646, false, false},
      {"work", "nowhere", 0644, true, false},
      {"bin1", "nowhere", 0600, false, true},
      {"bin1", "nowhere", 0666, false, false},
      {"bin1", "nowhere", 0644, true, false},
      {"files", "files", 0666, false, true},
      {"files", "files", 0644, true, true},
      // A relative FMFILES names the working directory, held to its rule.
      {"work", "", 0666, false, false},
      {"work", "", 0644, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.mode) +
                 (c.other_owner ? " owned by another user" : "") + " FMFILES=" + c.fmfiles);
    const bool root = ::geteuid() == 0;
    if (c.other_owner && !root) continue;  // only root can give a file away
    const std::string path = dir.write_file(std::string(c.place) + "/FM.CFG", c.place);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (c.other_owner) {
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    env.fmfiles = *c.fmfiles ? dir / c.fmfiles : "";
    dir.write_file("bin2/FM.CFG", "bin2");
    EXPECT_EQ(found("FM.CFG"), c.counts ? c.place : "bin2");
    ASSERT_EQ(::unlink(path.c_str()), 0);
  }
}

// A file reached by a link is found as the file the link leads to, where
// it is replaced.
TEST_F(ProgramFilesTest, ALinkIsFoundAsTheFileItLeadsTo) {
  const std::string real = dir.write_file("elsewhere/settings.bin", "linked");
  ASSERT_EQ(::symlink(real.c_str(), (dir / "files/FM.CFG").c_str()), 0);
  env.fmfiles = dir / "files";
  std::string path;
  EXPECT_EQ(found("FM.CFG", &path), "linked");
  EXPECT_EQ(path, real);
}

// Through the DOS layer: the handle reads like any file's; a new file is
// made with the directories above it (0700) and only where no name is;
// replacing keeps the old file's permissions and refuses a file the user
// may not write; every failure is a plain DOS error.
TEST_F(ProgramFilesTest, TheDosLayerServesThemByHostPath) {
  env.fmfiles = dir / "files";
  set_environment(env);
  dos::HostDos host(dos::mount_host_drives({{2, dir / "work"}}), 64);
  dir.write_file("files/fm.hlp", "help text");
  std::string where;
  const dos::DosResult<int> help = host.open_program_file("FM.HLP", where);
  ASSERT_TRUE(help.ok());
  EXPECT_EQ(where, dir / "files/fm.hlp");
  char text[32] = {};
  EXPECT_EQ(host.read_file(help.value, text, sizeof text).value, 9u);
  EXPECT_STREQ(text, "help text");
  EXPECT_TRUE(host.close_file(help.value).ok());
  EXPECT_EQ(host.open_program_file("FM.CFG", where).error, dos::kErrNoEntry);

  const std::string made = dir / "config/folimare/new.tmp";
  int mark = -1;
  const dos::DosResult<int> created = host.create_program_file(made, &mark);
  ASSERT_TRUE(created.ok());
  EXPECT_GE(mark, 0);
  EXPECT_EQ(host.write_file(created.value, "new", 3).value, 3u);
  EXPECT_TRUE(host.close_file(created.value).ok());
  host.mark_finished(mark);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "config/folimare").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(host.create_program_file(made, nullptr).error, dos::kErrExists);

  const std::string old = dir.write_file("config/folimare/FM.CFG", "old");
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  ASSERT_TRUE(host.replace_program_file(made, old).ok());
  EXPECT_EQ(dir.read_file("config/folimare/FM.CFG"), "new");
  ASSERT_EQ(::stat(old.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_NE(::access(made.c_str(), F_OK), 0);

  if (::geteuid() != 0) {  // root may write any file
    dir.write_file("config/folimare/other.tmp", "other");
    ASSERT_EQ(::chmod(old.c_str(), 0440), 0);
    EXPECT_EQ(host.replace_program_file(dir / "config/folimare/other.tmp", old).error,
              dos::kErrAccess);
    EXPECT_EQ(dir.read_file("config/folimare/FM.CFG"), "new");
  }
  EXPECT_EQ(host.replace_program_file(dir / "config/none", old).error, dos::kErrNoEntry);
  EXPECT_EQ(host.delete_program_file(dir / "config/none").error, dos::kErrNoEntry);
  EXPECT_EQ(host.create_program_file(dir / "files/fm.hlp/x", nullptr).error, dos::kErrNoEntry);
}

}  // namespace
}  // namespace platform
