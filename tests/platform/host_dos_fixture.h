// Shared set-up of the HostDos tests: a temporary directory to map drives
// onto, and the process state (working directory, hook, last error) put
// back after each test.
#pragma once

#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host_dos.h"
#include "support/temp_dir.h"

namespace dos {

class HostDosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    saved_cwd_ = buffer;
    set_critical_error_hook(nullptr);
    set_dos_last_error(kErrNone);
  }
  void TearDown() override {
    set_critical_error_hook(nullptr);
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  }

  // HostDos over `table` (paths relative to the temporary directory),
  // started with the host working directory at `cwd` (relative too).
  std::unique_ptr<HostDos> start(const std::vector<std::pair<char, std::string>>& table,
                                 const std::string& cwd = "", std::uint32_t arena = 64) {
    std::vector<DriveMapping> mappings;
    for (const auto& [letter, dir] : table) mappings.push_back({letter - 'A', tmp / dir});
    std::string where = cwd.empty() ? tmp.path() : tmp / cwd;
    EXPECT_EQ(::chdir(where.c_str()), 0) << where;
    return std::make_unique<HostDos>(mount_host_drives(mappings), arena);
  }

  static std::string host_cwd() {
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
  }

  test::TempDir tmp;

 private:
  std::string saved_cwd_;
};

}  // namespace dos
