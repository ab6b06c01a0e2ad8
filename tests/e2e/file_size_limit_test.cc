// build/fm under a file-size limit (ulimit -f, here prlimit --fsize): a
// write past the limit fails as on a full disk and the program goes on.
// The copy is reported and leaves nothing behind, Write Setup To Disk and
// the tree's Write report theirs, and the program ends normally after.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr int kLimit = 1000;  // bytes: below the copy, FM.CFG and FM.DIR

TEST(FileSizeLimitE2E, WritesPastTheLimitFailAsOnAFullDiskAndTheProgramGoesOn) {
  ASSERT_TRUE(fs::exists("/usr/bin/prlimit"));
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  // No settings file anywhere: writing makes one where FMFILES says.
  options.env = {{"FMFILES", "{root}/none"}};
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/sub");
    // Enough directories for a tree file past the limit.
    for (int k = 0; k < 100; ++k) fs::create_directories(root + "/work/dir" + std::to_string(k));
    std::ofstream(root + "/work/big.dat", std::ios::binary) << std::string(64 << 10, 'b');
  };
  options.program = "/usr/bin/prlimit";
  options.args = {"--fsize=" + std::to_string(kLimit), FM_BINARY};
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  const std::string work = t.root() + "/work";

  ASSERT_TRUE(e2e::cursor_on(t, "BIG.DAT")) << t.screen_text();
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("sub\r");
  ASSERT_TRUE(t.wait_for_text("Error writing to BIG.DAT: Disk may be full")) << t.screen_text();
  EXPECT_TRUE(fs::is_empty(work + "/sub"));
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Error writing"); }))
      << t.screen_text();
  EXPECT_TRUE(fs::is_empty(work + "/sub"));
  EXPECT_EQ(fs::file_size(work + "/big.dat"), std::uintmax_t{64} << 10);

  // Write Setup To Disk, into the directory FMFILES names.
  t.send(keys::alt('s'));
  ASSERT_TRUE(t.wait_for_text("Write Setup To Disk")) << t.screen_text();
  t.send("w");
  ASSERT_TRUE(
      t.wait_for_text("Can't write FM.CFG: No space left on device - parameters not written"))
      << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Can't write"); }))
      << t.screen_text();
  // No settings file anywhere, whole or not.
  for (const auto& entry : fs::recursive_directory_iterator(t.root())) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(name, "FM.CFG") << entry.path();
  }

  // The tree's Write.
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }))
      << t.screen_text();
  t.send("w");
  ASSERT_TRUE(t.wait_for_text("Error writing \\FM.DIR: No space left on device"))
      << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return !shown(t, "Error writing"); })) << t.screen_text();
  EXPECT_FALSE(fs::exists(work + "/fm.dir"));
  for (const auto& entry : fs::directory_iterator(work))
    EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "big.dat") << entry.path();

  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

}  // namespace
