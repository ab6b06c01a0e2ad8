// Files being written into a disk image: the image holds no entry for a
// file until its data is complete, so a program ended at any point (by a
// signal that runs the ending path, or by SIGKILL, which runs nothing)
// leaves an image that fsck.fat finds clean, with no partial file and no
// lost clusters.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fat_drive.h"
#include "platform/host_dos.h"
#include "platform/unfinished_files.h"
#include "support/fat_image_bytes.h"
#include "support/fat_images.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::FatImageDrive;
using dos::OpenMode;

std::vector<std::string> names_on_disk(const std::string& image, const std::string& dir) {
  std::vector<std::string> names;
  for (const MtoolsEntry& e : mtools_list(image, dir)) names.push_back(e.name);
  return names;
}

// The system areas of an image (boot sector, FATs, root directory): what a
// file in the making must not have changed yet.
std::string system_areas(const std::string& image) {
  const std::string bytes = read_host_file(image);
  const dos::FatGeometry g = FatImageBytes(image).geometry();
  return bytes.substr(0, g.data_offset);
}

class FatUnfinishedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = make_fat_image(tmp_, "disk.img", FatImageKind::kFloppy1440);
    mtools_put(image_, tmp_.write_file("old.txt", "the old text"), "::/OLD.TXT");
  }
  void TearDown() override { dos::unfinished_files_reset(); }

  void expect_clean() {
    std::string report;
    EXPECT_TRUE(fsck_clean(image_, &report)) << report;
  }

  TempDir tmp_;
  std::string image_;
};

TEST_F(FatUnfinishedTest, ANewFileReachesTheDiskWhenItIsClosed) {
  const std::string before = system_areas(image_);
  FatImageDrive drive(image_);
  auto file = drive.create("\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(file.ok()) << file.error;
  const std::string text(20000, 'n');
  ASSERT_EQ(file.value->write(text.data(), 12000).value, 12000u);
  // The program sees the file it writes...
  auto seen = drive.stat("\\NEW.TXT");
  ASSERT_TRUE(seen.ok()) << seen.error;
  EXPECT_EQ(seen.value.size, 12000u);
  auto reader = drive.open("\\NEW.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  char head[5] = {};
  EXPECT_EQ(reader.value->read(head, 4).value, 4u);
  EXPECT_STREQ(head, "nnnn");
  EXPECT_EQ(drive.create("\\NEW.TXT", 0, CreateMode::kExclusive).error, dos::kErrExists);
  // ...the disk does not: no entry, no FAT link, nothing for fsck.
  EXPECT_TRUE(system_areas(image_) == before);
  EXPECT_EQ(names_on_disk(image_, "::/"), (std::vector<std::string>{"OLD.TXT"}));
  expect_clean();
  ASSERT_EQ(file.value->write(text.data() + 12000, 8000).value, 8000u);
  ASSERT_TRUE(file.value->set_date_time(0x5821, 0x6000).ok());
  ASSERT_TRUE(file.value->close().ok());
  // Closed: the entry with its final size, date and the whole chain.
  const std::vector<MtoolsEntry> listed = mtools_list(image_, "::/");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].name, "OLD.TXT");
  EXPECT_EQ(listed[1].name, "NEW.TXT");
  EXPECT_EQ(listed[1].size, text.size());
  EXPECT_EQ(listed[1].stamp, "2024-01-01 12:00");
  EXPECT_EQ(mtools_read(image_, "::/NEW.TXT"), text);
  expect_clean();
}

// Created over an existing file, the old file stays on the disk whole
// until the new one is complete, then gives way in one step.
TEST_F(FatUnfinishedTest, AFileCreatedOverAnotherReplacesItWhenClosed) {
  FatImageDrive drive(image_);
  const dos::DiskSpace space = drive.space();
  auto file = drive.create("\\OLD.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(drive.stat("\\OLD.TXT").value.size, 0u);
  const std::string text(3000, 'r');
  ASSERT_EQ(file.value->write(text.data(), text.size()).value, text.size());
  EXPECT_EQ(mtools_read(image_, "::/OLD.TXT"), "the old text");
  expect_clean();
  ASSERT_TRUE(file.value->close().ok());
  EXPECT_EQ(mtools_read(image_, "::/OLD.TXT"), text);
  EXPECT_EQ(names_on_disk(image_, "::/"), (std::vector<std::string>{"OLD.TXT"}));
  expect_clean();
  EXPECT_EQ(drive.space().free_bytes, space.free_bytes - 5 * 512);
}

// Removing a file while it is written: a new one leaves nothing behind; one
// made over an older file takes the older one with it.
TEST_F(FatUnfinishedTest, RemovingAFileBeingWrittenLeavesNothingOfIt) {
  FatImageDrive drive(image_);
  const std::uint64_t free_before = drive.space().free_bytes;
  const std::string text(5000, 'w');
  for (const char* path : {"\\NEW.TXT", "\\OLD.TXT"}) {
    SCOPED_TRACE(path);
    auto file = drive.create(path, 0, CreateMode::kReplace);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.value->write(text.data(), text.size()).value, text.size());
    ASSERT_TRUE(drive.remove(path).ok());
    EXPECT_EQ(drive.stat(path).error, dos::kErrNoEntry);
    EXPECT_EQ(file.value->write("x", 1).error, dos::kErrAccess);
    (void)file.value->close();
  }
  EXPECT_TRUE(names_on_disk(image_, "::/").empty());
  EXPECT_EQ(drive.space().free_bytes, free_before + 512);  // OLD.TXT's cluster too
  expect_clean();
}

// What the ending path (a fatal signal's handler, or the end after Abort)
// does with a copy into an image, at each point of its making: the image
// is as before, with no lost clusters, until the copy stands under its
// final name, which it then keeps.
TEST_F(FatUnfinishedTest, TheEndingPathLeavesTheImageAsBeforeUntilTheCopyIsInPlace) {
  enum class Stop { kWhileWriting, kClosed, kInPlace };
  for (const Stop stop : {Stop::kWhileWriting, Stop::kClosed, Stop::kInPlace}) {
    SCOPED_TRACE(static_cast<int>(stop));
    const std::string fresh = make_fat_image(tmp_, "fresh.img", FatImageKind::kFloppy1440);
    mtools_put(fresh, tmp_ / "old.txt", "::/OLD.TXT");
    std::vector<dos::DriveMount> mounts;
    mounts.push_back({0, std::make_unique<FatImageDrive>(fresh)});
    dos::HostDos host(std::move(mounts), 64);
    const dos::DiskSpace space = host.disk_space(1);
    int mark = -1;
    auto made = host.create_file_named("A:\\~FM01234.TMP", dos::kAttrArchive,
                                       CreateMode::kExclusive, {}, &mark);
    ASSERT_TRUE(made.ok()) << made.error;
    ASSERT_GE(mark, 0);
    const std::string text(40000, 'c');
    ASSERT_EQ(host.write_file(made.value, text.data(), text.size()).value, text.size());
    if (stop != Stop::kWhileWriting) {
      ASSERT_TRUE(host.close_file(made.value).ok());
    }
    if (stop == Stop::kInPlace) {
      ASSERT_TRUE(host.replace_file("A:\\~FM01234.TMP", "A:\\COPY.TXT", {}).ok());
    }
    dos::remove_unfinished_files();
    std::string report;
    EXPECT_TRUE(fsck_clean(fresh, &report)) << report;
    if (stop == Stop::kInPlace) {
      EXPECT_EQ(names_on_disk(fresh, "::/"), (std::vector<std::string>{"OLD.TXT", "COPY.TXT"}));
      EXPECT_EQ(mtools_read(fresh, "::/COPY.TXT"), text);
    } else {
      EXPECT_EQ(names_on_disk(fresh, "::/"), (std::vector<std::string>{"OLD.TXT"}));
      dos::HostDos again(dos::mount_host_drives({{0, fresh}}), 64);
      EXPECT_EQ(again.disk_space(1).free_bytes, space.free_bytes);
    }
    if (stop == Stop::kWhileWriting) (void)host.close_file(made.value);
    host.mark_finished(mark);
    std::filesystem::remove(fresh);
  }
}

// SIGKILL runs nothing at all: killed at any write of a copy, the image
// holds no partial file and fsck.fat finds it clean.
TEST_F(FatUnfinishedTest, AProcessKilledMidCopyLeavesACleanImage) {
  const std::string before = system_areas(image_);
  for (int writes : {1, 5}) {
    SCOPED_TRACE(writes);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FatImageDrive drive(image_);
      auto file = drive.create("\\KILLED.TXT", 0, CreateMode::kExclusive);
      const std::string block(4096, 'k');
      for (int k = 0; file.ok() && k < writes; ++k)
        (void)file.value->write(block.data(), block.size());
      ::kill(::getpid(), SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(system_areas(image_) == before);
    EXPECT_EQ(names_on_disk(image_, "::/"), (std::vector<std::string>{"OLD.TXT"}));
    expect_clean();
  }
}

// Under a file-size limit (ulimit -f) with SIGXFSZ ignored, a write into
// the image past the limit fails as a full disk does, not as a fault of
// the medium, and the image keeps nothing of the file.
TEST_F(FatUnfinishedTest, AFileSizeLimitStopsAWriteAsAFullDisk) {
  const std::string before = system_areas(image_);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {256 * 1024, 256 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FatImageDrive drive(image_);
    auto file = drive.create("\\BIG.DAT", 0, CreateMode::kExclusive);
    if (!file.ok()) ::_exit(100);
    const std::string block(65536, 'b');
    for (int k = 0; k < 20; ++k) {
      auto put = file.value->write(block.data(), block.size());
      if (!put.ok()) ::_exit(put.error == dos::kErrNoSpace ? 0 : 101);
    }
    ::_exit(102);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(system_areas(image_) == before);
  expect_clean();
}

}  // namespace
}  // namespace test
