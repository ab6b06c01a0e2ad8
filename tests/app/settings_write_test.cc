// Write Setup To Disk when the settings file cannot take the new record: a
// full disk and a read-only medium leave the file as it was, say so, and
// leave no temporary file; a file reached by a link is written whole,
// keeping its link, its permissions and whatever it holds past the record.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/settings.h"
#include "platform/host_dos.h"
#include "support/environment.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_messages;
void log_message(std::string_view text) { g_messages.emplace_back(text); }
std::optional<std::string> refuse_input(std::string_view prompt, const std::string&, int) {
  g_messages.emplace_back(prompt);
  return std::nullopt;
}

std::string record_text(const Settings& s) {
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

class SettingsWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = dir.make_dir("files");
    ::test::reset_program_state();
    ::test::set_variable(&platform::Environment::fmfiles, files);
    dos::set_dos(&host_);
    g_messages.clear();
    app_dialogs().message = log_message;
    app_dialogs().input = refuse_input;
  }
  void TearDown() override {
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    dos::set_dos(nullptr);
    ::test::reset_program_state();
    std::filesystem::current_path(cwd_);
  }
  bool mount_tmpfs(const char* options) {
    if (::mount("tmpfs", files.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_ = files;
    return true;
  }
  // Names in the settings directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(files)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::filesystem::path cwd_ = std::filesystem::current_path();  // the host DOS moves it
  test::TempDir dir;
  std::string files;
  dos::HostDos host_{dos::mount_host_drives({{2, dir.path()}}), 64};

 private:
  std::string mounted_;
};

TEST_F(SettingsWriteTest, AFullDiskOrAReadOnlyMediumLeavesTheFileAndSaysSo) {
  if (!mount_tmpfs("size=16k")) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const std::string old = record_text(settings_defaults());
  dir.write_file("files/FM.CFG", old);
  {
    // The rest of the medium taken, so no new file fits beside it.
    std::ofstream filler(files + "/filler", std::ios::binary);
    const std::string block(1024, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  struct Case {
    const char* medium;
    const char* message;
  };
  const Case cases[] = {
      {"full", "Can't write FM.CFG: No space left on device - parameters not written"},
      {"read-only", "Can't write FM.CFG: Permission denied - parameters not written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.medium);
    if (std::string(c.medium) == "read-only" &&
        ::mount(nullptr, files.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
    g_messages.clear();
    settings().esc_exits = 1;
    settings_write();
    // Reported as what it is, not taken for a missing file.
    EXPECT_EQ(g_messages, std::vector<std::string>{c.message});
    EXPECT_EQ(dir.read_file("files/FM.CFG"), old);
    EXPECT_EQ(names(), (std::vector<std::string>{"FM.CFG", "filler"}));
  }
}

TEST_F(SettingsWriteTest, AFileReachedByALinkIsWrittenWholeKeepingWhatFollows) {
  const std::string real = dir.make_dir("elsewhere") + "/settings.bin";
  const std::string tail = "bytes of a later version";
  dir.write_file("elsewhere/settings.bin", record_text(settings_defaults()) + tail);
  ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(real.c_str(), (files + "/FM.CFG").c_str()), 0);
  settings().view_7bit = 1;
  settings_write();
  EXPECT_TRUE(g_messages.empty());
  EXPECT_TRUE(fs::is_symlink(files + "/FM.CFG"));
  const std::string written = dir.read_file("elsewhere/settings.bin");
  ASSERT_EQ(written.size(), kSettingsSize + tail.size());
  EXPECT_EQ(written.substr(0, kSettingsSize), record_text(settings()));
  EXPECT_EQ(written.substr(kSettingsSize), tail);
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace app
