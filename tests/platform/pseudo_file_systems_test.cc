/*
 * Checks that PseudoFileSystems keeps its answers by device number, with ordinary temporary
 * directories first and /proc/self after them.
 */
#include "platform/pseudo_file_systems.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace dos {
namespace {

// The kernel is asked once per device; a pseudo file system is told.
TEST(PseudoFileSystemsTest, AsksOncePerDeviceAndKnowsProc) {
  test::TempDir tmp;
  PseudoFileSystems pseudo;
  struct stat st {};
  for (const char* dir : {"a", "b", "c"}) {
    const std::string path = tmp.make_dir(dir);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_FALSE(pseudo.directory(path, static_cast<std::uint64_t>(st.st_dev)));
  }
  // The three directories lie on one device, so three calls cost one question.
  EXPECT_EQ(pseudo.questions(), 1u);
  ASSERT_EQ(::stat("/proc/self", &st), 0);
  EXPECT_TRUE(pseudo.directory("/proc/self", static_cast<std::uint64_t>(st.st_dev)));
  // The repeated call must be answered from memory: /proc raises the count from 1 to 2, not 3.
  EXPECT_TRUE(pseudo.directory("/proc/self", static_cast<std::uint64_t>(st.st_dev)));
  EXPECT_EQ(pseudo.questions(), 2u);
  EXPECT_EQ(pseudo.devices_known(), 2u);
}

}  // namespace
}  // namespace dos
