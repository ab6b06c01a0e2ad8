// Set-up of the copy tests: drive C: over the temporary "c" folder (and
// D: where a test mounts one), a DOS memory arena, the key feed answering
// questions and message boxes, and host-side helpers to look at files.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "fileops/copy.h"
#include "platform/host_dos.h"
#include "tests/filewin/ring_fixture.h"

namespace fileops::testing {

class CopyFixture : public filewin::testing::RingFixture {
 protected:
  void SetUp() override {
    RingFixture::SetUp();
    app::settings().overwrite_check = 1;
    app::settings().dos_verify = 0;
    dos::dos().set_verify(false);
  }

  // Restarts the DOS layer with C: and D: (a host directory); the current
  // window's path stays C:\.
  void mount_d(const std::string& host_dir) {
    dos::set_dos(nullptr);
    host.reset();
    host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}, {3, host_dir}}), 8192);
    dos::set_dos(host.get());
  }

  // Sets a file's DOS date and time through the layer.
  static void stamp(const char* path, dos::DosDate date, dos::DosTime time) {
    dos::DosResult<int> h = dos::dos().open_file(path, dos::OpenMode::kReadWrite);
    ASSERT_TRUE(h.ok()) << path;
    ASSERT_TRUE(dos::dos().set_file_date_time(h.value, date, time).ok());
    ASSERT_TRUE(dos::dos().close_file(h.value).ok());
  }

  static dos::FindData find(const char* path) {
    dos::FindData data;
    EXPECT_TRUE(dos::dos().find_first(path, 0x16, data).ok()) << path;
    dos::dos().find_close(data);
    return data;
  }

  // Host names in a folder of the temporary directory, sorted.
  std::vector<std::string> host_names(const std::string& relative) const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(tmp / relative))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Whether every queued answer was used (no box failed to appear).
  static bool answers_used() { return ui::test::key_feed().chunks.empty(); }

  // The copy buffer for tests calling copy_one_file directly.
  std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65535);
  std::uint8_t* data() { return buffer.data(); }
};

}  // namespace fileops::testing
