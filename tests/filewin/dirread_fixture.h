// Set-up shared by the directory reading tests: drive C: over a temporary
// directory, DOS memory enough for the largest block of entries, no
// expanded memory unless a test asks for it, a fresh current window, and
// message boxes answered from the key feed.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/directory_read.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "platform/clock.h"
#include "platform/ems_driver.h"
#include "platform/host_dos.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "app/ems.h"

namespace filewin::testing {

class DirReadFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    saved_cwd_ = buffer;
    root = tmp.make_dir("c");
    ::test::reset_program_state();
    ui::set_hangup_hook([] {});
    platform::clock_set_ticks(500);
    app::settings().use_ems = 0;
    app::settings().sound_effects = 0;
    dos::ems_driver_reset(0);
    start_dos(8192);
  }
  void TearDown() override {
    FileWindow& w = current_window();
    release_directory_list(w);
    free_entry_storage(w);
    dos::set_dos(nullptr);
    host.reset();
    ::test::reset_program_state();
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  }

  // HostDos with C: over the "c" folder and an arena of that many paragraphs.
  void start_dos(std::uint32_t arena) {
    dos::set_dos(nullptr);
    host.reset();
    EXPECT_EQ(::chdir(root.c_str()), 0);
    host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}}), arena);
    dos::set_dos(host.get());
  }

  // The current window on `path` with its own storage.
  FileWindow& open_window(const char* path, std::uint8_t selection = 0x77,
                          std::uint16_t requested = 1000) {
    FileWindow& w = current_window();
    std::snprintf(w.path, sizeof w.path, "%s", path);
    w.selection_attributes = selection;
    w.sort_key = SortKey::kName;
    EXPECT_EQ(allocate_entry_storage(w, requested), requested);
    return w;
  }

  static std::vector<std::string> names(const FileWindow& w) {
    std::vector<std::string> out;
    for (int k = 0; k < w.entry_count; ++k) out.emplace_back(w.entries[k].name);
    return out;
  }

  // Whether a message box showed the text while it waited for a key.
  static bool box_showed(const std::string& text) {
    for (const ui::test::Snapshot& shot : ui::test::key_feed().snapshots)
      for (int r = 0; r < 25; ++r)
        if (shot.row(r).find(text) != std::string::npos) return true;
    return false;
  }

  test::TempDir tmp;
  std::string root;
  std::unique_ptr<dos::HostDos> host;

 private:
  std::string saved_cwd_;
};

}  // namespace filewin::testing
