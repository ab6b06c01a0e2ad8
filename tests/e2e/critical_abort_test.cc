// The critical-error box in a terminal: a drive whose disk is write
// protected (a tmpfs mounted read-only).  Retry asks again while it is
// protected and goes on once it is not; Abort ends the program with the
// terminal given back and nothing left half written.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// Mounts a tmpfs over a directory for the test's lifetime.
class Tmpfs {
 public:
  explicit Tmpfs(std::string where) : where_(std::move(where)) {
    mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=4m") == 0;
  }
  ~Tmpfs() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  bool protect(bool on) {
    return ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) ==
           0;
  }

 private:
  std::string where_;
  bool mounted_ = false;
};

TEST(CriticalErrorE2E, RetryWaitsForTheDiskAndAbortGivesTheTerminalBack) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work;D={root}/floppy";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    fs::create_directories(root + "/floppy");
    std::ofstream(root + "/work/alpha.txt") << std::string(300000, 'a');
  };
  Terminal t(options);
  const std::string floppy = t.root() + "/floppy";
  const std::string work = t.root() + "/work";
  Tmpfs disk(floppy);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  ASSERT_TRUE(disk.protect(true)) << std::strerror(errno);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();

  // A copy onto the protected disk meets "Write protected disk".
  ASSERT_TRUE(e2e::cursor_on(t, "ALPHA.TXT")) << t.screen_text();
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("D:\\\r");
  ASSERT_TRUE(t.wait_for_text("Retry or Abort?")) << t.screen_text();
  EXPECT_TRUE(e2e::shown(t, "Error accessing drive D")) << t.screen_text();
  EXPECT_TRUE(e2e::shown(t, "Write protected disk")) << t.screen_text();
  // Esc and Enter are no answers; R with the disk still protected asks again.
  t.send(keys::kEsc);
  t.send(keys::kEnter);
  t.send("r");
  ASSERT_TRUE(t.wait_for([&] { return t.unread_input() == 0; }));
  ASSERT_TRUE(t.wait_for_text("Retry or Abort?")) << t.screen_text();
  EXPECT_FALSE(fs::exists(floppy + "/alpha.txt"));
  // Unprotected: R goes on and the copy is made.
  ASSERT_TRUE(disk.protect(false)) << std::strerror(errno);
  t.send("R");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(floppy + "/alpha.txt"); }))
      << t.screen_text();
  EXPECT_EQ(fs::file_size(floppy + "/alpha.txt"), 300000u);

  // Protected again, and this time Abort.
  ASSERT_TRUE(disk.protect(true)) << std::strerror(errno);
  t.send(keys::alt('c'));
  ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
  t.send("D:\\NEW.TXT\r");
  ASSERT_TRUE(t.wait_for_text("Retry or Abort?")) << t.screen_text();
  t.send("a");
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 1) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(floppy), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(work), fs::directory_iterator()), 1);
}

}  // namespace
