// build/fm with a floppy image as drive A: beside a host drive C:: a copy
// into the image, a rename and an erase inside it, the directory tree of
// the image and a Mkdir in it, checked afterwards with fsck.fat and mtools
// as a user would check the disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"
#include "e2e/sbin_tool.h"

namespace {

using e2e::shown;

using e2e::sbin;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// Standard output and error of a shell command, and its exit status.
int run(const std::string& command, std::string& output) {
  output.clear();
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImageDriveE2E, CopyRenameAndEraseInsideAFloppyImage) {
  e2e::LaunchOptions options;
  options.drives = "A={root}/floppy.img;C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream(root + "/work/alpha.txt") << "first file";
    std::ofstream(root + "/work/beta.txt") << "second file";
    std::string out;
    ASSERT_EQ(run(sbin("mkfs.fat") + " -n FLOPPY -C '" + root + "/floppy.img' 1440", out), 0)
        << out;
  };
  Terminal t(options);
  const std::string image = t.root() + "/floppy.img";
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(e2e::cursor_on(t, "ALPHA.TXT")) << t.screen_text();

  // Tag both files and copy them onto the floppy.
  t.send("++");
  ASSERT_TRUE(t.wait_for([&] { return e2e::tagged_count(t, 2); })) << t.screen_text();
  t.send(keys::alt('k'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Copy to which dir?"); })) << t.screen_text();
  t.send("a:\\\r");
  std::string listing;
  ASSERT_TRUE(t.wait_for([&] {
    return e2e::ready(t) && run(mtools + "mdir -b -i '" + image + "' ::/", listing) == 0 &&
           listing.find("BETA.TXT") != std::string::npos;
  })) << t.screen_text()
      << listing;

  // Log into the floppy: its label and its files.
  t.send(keys::alt('g'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Login to which drive?"); })) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && shown(t, "A:\\") && shown(t, "FLOPPY"); }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "ALPHA.TXT"); })) << t.screen_text();

  // Rename ALPHA.TXT inside the image, then erase BETA.TXT.
  t.send(keys::alt('r'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Enter new file name or directory name for"); }))
      << t.screen_text();
  t.send("omega.txt\r");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && shown(t, "OMEGA.TXT"); }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "BETA.TXT"); })) << t.screen_text();
  t.send(keys::alt('e'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Erase BETA.TXT ? (y/N):"); })) << t.screen_text();
  t.send("y");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "BETA.TXT"); }))
      << t.screen_text();

  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe() << "\n" << t.screen_text();

  std::string out;
  EXPECT_EQ(run(sbin("fsck.fat") + " -n '" + image + "'", out), 0) << out;
  ASSERT_EQ(run(mtools + "mdir -b -i '" + image + "' ::/", out), 0) << out;
  EXPECT_EQ(out, "::/OMEGA.TXT\n");
  ASSERT_EQ(run(mtools + "mtype -i '" + image + "' ::/OMEGA.TXT", out), 0) << out;
  EXPECT_EQ(out, "first file");
  ASSERT_EQ(run(mtools + "mattrib -i '" + image + "' ::/OMEGA.TXT", out), 0) << out;
  EXPECT_EQ(out.substr(0, 3), "  A") << out;
  ASSERT_EQ(run(mtools + "mlabel -s -i '" + image + "' ::", out), 0) << out;
  EXPECT_NE(out.find("FLOPPY"), std::string::npos) << out;
}

// The tree window of an image made by mkfs.fat and mmd shows its
// directories exactly, under the names the image stores (the short name of
// a long one, no files), in their places; Mkdir in it makes a directory
// that mdir sees and fsck.fat finds clean.
TEST(ImageDriveE2E, TheTreeOfAnImageShowsItsDirectoriesAndMakesNewOnes) {
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  e2e::LaunchOptions options;
  options.drives = "A={root}/floppy.img;C={root}/work";
  options.prepare = [mtools](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream(root + "/work/note.txt") << "note";
    const std::string image = root + "/floppy.img";
    std::string out;
    ASSERT_EQ(run(sbin("mkfs.fat") + " -n FLOPPY -C '" + image + "' 1440", out), 0) << out;
    ASSERT_EQ(run(mtools + "mmd -i '" + image + "' ::/DOS ::/GAMES ::/GAMES/DOOM ::/A.B " +
                      "'::/Long Directory' ::/WORK ::/WORK/DEEP",
                  out),
              0)
        << out;
    ASSERT_EQ(run(mtools + "mcopy -i '" + image + "' '" + root + "/work/note.txt' ::/README.TXT", out), 0)
        << out;
    ASSERT_EQ(run(mtools + "mcopy -i '" + image + "' '" + root + "/work/note.txt' ::/GAMES/SAVE.DAT",
                  out),
              0)
        << out;
  };
  Terminal t(options);
  const std::string image = t.root() + "/floppy.img";
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::alt('g'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Login to which drive?"); })) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && shown(t, "README.TXT"); })) << t.screen_text();
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }))
      << t.screen_text();
  const auto path_is = [&](const std::string& path) {
    return t.wait_for([&] { return t.text(2, 14, 30).rfind(path + " ", 0) == 0; });
  };
  ASSERT_TRUE(path_is("A:\\")) << t.screen_text();

  // Every directory in its place, in name order, and nothing else.
  struct Step {
    std::string key;
    const char* path;
  } steps[] = {
      {std::string(keys::kRight), "A:\\A.B"},       {std::string(keys::kDown), "A:\\DOS"},
      {std::string(keys::kDown), "A:\\GAMES"},      {std::string(keys::kRight), "A:\\GAMES\\DOOM"},
      {std::string(keys::kLeft), "A:\\GAMES"},      {std::string(keys::kDown), "A:\\LONGDI~1"},
      {std::string(keys::kDown), "A:\\WORK"},       {std::string(keys::kRight), "A:\\WORK\\DEEP"},
      {std::string(keys::kRight), "A:\\WORK\\DEEP"}, {std::string(keys::kLeft), "A:\\WORK"},
      {std::string(keys::kDown), "A:\\WORK"},
  };
  for (const Step& step : steps) {
    t.send(step.key);
    ASSERT_TRUE(path_is(step.path)) << step.path << "\n" << t.screen_text();
  }
  const std::string tree = t.screen_text();
  for (const char* absent : {"README", "SAVE", "Long", "NOTE"})
    EXPECT_EQ(tree.find(absent), std::string::npos) << absent << "\n" << tree;

  // Mkdir below GAMES: shown there, and in the image.
  t.send(std::string(keys::kUp) + std::string(keys::kUp));
  ASSERT_TRUE(path_is("A:\\GAMES")) << t.screen_text();
  t.send("m");
  ASSERT_TRUE(t.wait_for_text("Enter the new subdirectory name:")) << t.screen_text();
  t.send("saves\r");
  ASSERT_TRUE(t.wait_for_text("SAVES")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Dir  Files") != std::string::npos; }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe() << "\n" << t.screen_text();

  std::string out;
  EXPECT_EQ(run(sbin("fsck.fat") + " -n '" + image + "'", out), 0) << out;
  ASSERT_EQ(run(mtools + "mdir -/ -b -i '" + image + "' ::/GAMES", out), 0) << out;
  EXPECT_NE(out.find("::/GAMES/SAVES/\n"), std::string::npos) << out;
  ASSERT_EQ(run(mtools + "mdir -i '" + image + "' ::/GAMES/SAVES", out), 0) << out;
  EXPECT_NE(out.find("Directory for ::/GAMES/SAVES"), std::string::npos) << out;
}

// The bytes of a host file from its start, at most `count`.
std::string head_of(const std::string& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

long long allocated_bytes(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_blocks) * 512 : -1;
}

// The image's modification time in nanoseconds.
long long changed_at(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The program ended in the middle of a large copy into an image: by
// SIGTERM, whose handler runs the ending path, and by SIGKILL, which runs
// nothing.  Either way the image is as before the copy: no entry, no lost
// cluster, nothing for fsck.fat to mend.
TEST(ImageDriveE2E, AProgramEndedMidCopyLeavesTheImageAsItWas) {
  constexpr std::uintmax_t kSize = std::uintmax_t{400} << 20;
  for (const int ending : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(ending));
    e2e::LaunchOptions options;
    options.drives = "A={root}/disk.img;C={root}/work";
    options.prepare = [](const std::string& root) {
      fs::create_directories(root + "/work");
      std::ofstream(root + "/work/big.dat", std::ios::binary).close();
      fs::resize_file(root + "/work/big.dat", kSize);
      std::string out;
      ASSERT_EQ(run(sbin("mkfs.fat") + " -F 16 -C '" + root + "/disk.img' 524288", out), 0) << out;
    };
    Terminal t(options);
    const std::string image = t.root() + "/disk.img";
    // Boot sector, FATs and root directory of the empty disk.
    const std::string system_areas = head_of(image, 1 << 20);
    const long long allocated = allocated_bytes(image);
    const long long formatted = changed_at(image);
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
    t.send(keys::alt('c'));
    ASSERT_TRUE(t.wait_for([&] { return shown(t, "Copy to where?"); })) << t.screen_text();
    t.send("a:\\\r");
    // Stopped once the copy's data is going into the image (its first
    // write of all), long before all of it is there.
    ASSERT_TRUE(t.wait_for([&] { return changed_at(image) != formatted; }, 30000))
        << t.screen_text();
    t.kill_with(SIGSTOP);
    EXPECT_LT(allocated_bytes(image), allocated + static_cast<long long>(kSize));
    t.kill_with(ending);
    t.kill_with(SIGCONT);
    const e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.signal, ending) << status.describe();

    std::string out;
    EXPECT_EQ(run(sbin("fsck.fat") + " -n '" + image + "'", out), 0) << out;
    EXPECT_EQ(run("MTOOLS_SKIP_CHECK=1 mdir -b -i '" + image + "' ::/", out), 0) << out;
    EXPECT_EQ(out, "") << out;
    EXPECT_TRUE(head_of(image, 1 << 20) == system_areas);
  }
}

// Under a file-size limit (ulimit -f, here prlimit --fsize) below the
// image's size, a copy whose data would pass the limit fails as a full
// disk does: the program goes on, the image keeps nothing of the copy
// (fsck.fat finds nothing to mend, no entry, no lost cluster), also after
// the program has ended.
TEST(ImageDriveE2E, ACopyPastTheFileSizeLimitFailsAsOnAFullDisk) {
  ASSERT_TRUE(fs::exists("/usr/bin/prlimit"));
  // Past the floppy's system areas (the first 16.5 KB) and a few clusters.
  constexpr int kLimit = 64 << 10;
  e2e::LaunchOptions options;
  options.drives = "A={root}/floppy.img;C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream(root + "/work/big.dat", std::ios::binary) << std::string(200 << 10, 'b');
    std::string out;
    ASSERT_EQ(run(sbin("mkfs.fat") + " -C '" + root + "/floppy.img' 1440", out), 0) << out;
  };
  options.program = "/usr/bin/prlimit";
  options.args = {"--fsize=" + std::to_string(kLimit), FM_BINARY};
  Terminal t(options);
  const std::string image = t.root() + "/floppy.img";
  const std::string system_areas = head_of(image, 16 << 10);
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();

  ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("a:\\\r");
  ASSERT_TRUE(t.wait_for_text("Error writing to BIG.DAT: Disk may be full")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Error writing"); }))
      << t.screen_text();
  std::string out;
  EXPECT_EQ(run(sbin("fsck.fat") + " -n '" + image + "'", out), 0) << out;
  EXPECT_EQ(out.find("Reclaimed"), std::string::npos) << out;
  EXPECT_EQ(run(mtools + "mdir -b -i '" + image + "' ::/", out), 0) << out;
  EXPECT_EQ(out, "") << out;
  EXPECT_TRUE(head_of(image, 16 << 10) == system_areas);

  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
  EXPECT_EQ(run(sbin("fsck.fat") + " -n '" + image + "'", out), 0) << out;
  EXPECT_EQ(run(mtools + "mdir -b -i '" + image + "' ::/", out), 0) << out;
  EXPECT_EQ(out, "") << out;
}

// An image holds DOS names only: Give Host Name says so and asks nothing,
// Show Host Path says why there is none, and the frame's top line stays
// plain, an image's names being the names the window shows.
TEST(ImageDriveE2E, HostNameCommandsSayTheImageHoldsOnlyDosNames) {
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  e2e::LaunchOptions options;
  options.drives = "A={root}/floppy.img;C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream(root + "/work/note.txt") << "note";
    std::string out;
    ASSERT_EQ(run(sbin("mkfs.fat") + " -n FLOPPY -C '" + root + "/floppy.img' 1440 && " +
                      "MTOOLS_SKIP_CHECK=1 mcopy -i '" + root + "/floppy.img' '" + root +
                      "/work/note.txt' ::/README.TXT",
                  out),
              0)
        << out;
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::alt('g'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Login to which drive?"); })) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::cursor_on(t, "README.TXT"); }))
      << t.screen_text();
  EXPECT_EQ(t.row(1).find("README"), std::string::npos) << t.row(1);

  t.send(keys::alt('w'));
  ASSERT_TRUE(t.wait_for_text("The drive holds only DOS names")) << t.screen_text();
  EXPECT_FALSE(shown(t, "Enter new host name")) << t.screen_text();
  ASSERT_TRUE(e2e::key_and_ready(t, keys::kEsc));
  t.send(keys::alt('h'));
  ASSERT_TRUE(t.wait_for_text("No host path for README.TXT: The drive holds only DOS names"))
      << t.screen_text();
  ASSERT_TRUE(e2e::key_and_ready(t, keys::kEsc));

  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe() << "\n" << t.screen_text();
  std::string out;
  ASSERT_EQ(run(mtools + "mdir -b -i '" + t.root() + "/floppy.img' ::/", out), 0) << out;
  EXPECT_EQ(out, "::/README.TXT\n");
}

}  // namespace
