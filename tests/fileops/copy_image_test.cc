// Copies between a host drive C: and a disk image D:, checked with the
// tools a user would run on the image afterwards.
#include "fileops/copy.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/shutdown.h"
#include "fileops/paths.h"
#include "support/dos_wrapper.h"
#include "support/fat_image_bytes.h"
#include "support/fat_images.h"
#include "tests/fileops/copy_fixture.h"
#include "ui/prompts.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

class CopyImageTest : public CopyFixture {
 protected:
  void SetUp() override {
    CopyFixture::SetUp();
    app::settings().overwrite_check = 0;
    image = test::make_fat_image(tmp, "floppy.img", test::FatImageKind::kFloppy360);
    mount_d(image);
  }
  void TearDown() override {
    dos::set_dos(host.get());
    CopyFixture::TearDown();
  }
  bool copy(const char* destination, const char* source) {
    const dos::FindData found = find(source);
    return copy_one_file(destination, source, data(), 65535, found.date, found.time,
                         found.attribute);
  }
  void expect_clean() {
    std::string report;
    EXPECT_TRUE(test::fsck_clean(image, &report)) << report;
  }

  std::string image;
};

TEST_F(CopyImageTest, FilesGoIntoTheImageAndBackUnderTheirDosNames) {
  tmp.write_file("c/a long name.text", "long named");
  const dos::FindData alias = find("C:\\A*.TEX");
  const std::string dos_name = alias.name;
  ASSERT_NE(dos_name.find('~'), std::string::npos);
  for (bool verify : {false, true}) {
    SCOPED_TRACE(verify);
    dos::dos().set_verify(verify);
    ASSERT_TRUE(copy("D:\\ALPHA.TXT", "C:\\ALPHA.TXT"));
    ASSERT_TRUE(copy(("D:\\" + dos_name).c_str(), ("C:\\" + dos_name).c_str()));
  }
  dos::dos().set_verify(false);
  EXPECT_EQ(test::mtools_read(image, "::/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(test::mtools_read(image, "::/" + dos_name), "long named");
  // Date, time and attributes came with the file.
  const dos::FindData source = find("C:\\ALPHA.TXT");
  const dos::FindData copied = find("D:\\ALPHA.TXT");
  EXPECT_EQ(copied.date, source.date);
  EXPECT_EQ(copied.time, source.time);
  EXPECT_EQ(copied.attribute, dos::kAttrArchive);
  expect_clean();

  // Back onto the host: the host drive's own name for the DOS name.
  ASSERT_TRUE(copy(("C:\\SUB\\" + dos_name).c_str(), ("D:\\" + dos_name).c_str()));
  std::string lower = dos_name;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  EXPECT_EQ(tmp.read_file("c/SUB/" + lower), "long named");
  // A move across drives fails as DOS makes it fail.
  EXPECT_EQ(dos::dos().rename("D:\\ALPHA.TXT", "C:\\SUB\\ALPHA.TXT").error, dos::kErrCrossDevice);
}

TEST_F(CopyImageTest, ACopyOverAnImageFileReplacesItWhole) {
  ASSERT_TRUE(copy("D:\\BETA.TXT", "C:\\ALPHA.TXT"));
  ASSERT_TRUE(copy("D:\\BETA.TXT", "C:\\BETA.TXT"));
  EXPECT_EQ(test::mtools_read(image, "::/BETA.TXT"), "bb");
  EXPECT_EQ(test::mtools_list(image, "::/").size(), 1u);
  expect_clean();
}

TEST_F(CopyImageTest, ACopyThatFillsTheImageLeavesNothingBehind) {
  ASSERT_TRUE(copy("D:\\ALPHA.TXT", "C:\\ALPHA.TXT"));
  tmp.write_file("c/HUGE.DAT", std::string(400000, 'h'));
  const std::string before = test::mtools_read(image, "::/ALPHA.TXT");
  const dos::DiskSpace space = dos::dos().disk_space(4);
  feed({"\x1b"});
  EXPECT_FALSE(copy("D:\\HUGE.DAT", "C:\\HUGE.DAT"));
  EXPECT_TRUE(box_showed("Error writing to HUGE.DAT: Disk may be full"));
  EXPECT_TRUE(answers_used());
  const std::vector<test::MtoolsEntry> left = test::mtools_list(image, "::/");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "ALPHA.TXT");
  EXPECT_EQ(test::mtools_read(image, "::/ALPHA.TXT"), before);
  EXPECT_EQ(dos::dos().disk_space(4).free_bytes, space.free_bytes);
  expect_clean();
}

std::string image_bytes(const std::string& image) {
  std::ifstream in(image, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A FAT zeroed behind the program's back: a copy into the image would
// take the clusters of the files already there.  It is refused before
// anything is written, and says why.
TEST_F(CopyImageTest, ACopyIntoAnImageWithAZeroedFatIsRefused) {
  const std::string old = tmp.write_file("old.txt", std::string(3000, 'o'));
  test::mtools_put(image, old, "::/OLD.TXT");
  test::FatImageBytes bytes(image);
  const dos::FatGeometry& g = bytes.geometry();
  for (std::uint32_t copy = 0; copy < g.fat_count; ++copy)
    bytes.put(g.fat_offset + copy * g.fat_bytes + 3, std::string(g.fat_bytes - 3, '\0'));
  const std::string damaged = bytes.bytes();
  feed({"\x1b"});
  EXPECT_FALSE(copy("D:\\NEW.TXT", "C:\\ALPHA.TXT"));
  EXPECT_TRUE(box_showed("Can't open NEW.TXT: Disk is damaged"));
  EXPECT_TRUE(answers_used());
  EXPECT_TRUE(bytes.bytes() == damaged);
  // What the disk holds still reads as far as it goes: the listing.
  EXPECT_EQ(find("D:\\OLD.TXT").size, 3000u);
}

// A chain that points at itself would read one cluster over and over:
// the copy out of the image fails as a read error and leaves nothing.
TEST_F(CopyImageTest, ACopyOfAFileWhoseChainLoopsFailsAndLeavesNothing) {
  const std::string old = tmp.write_file("old.txt", std::string(3000, 'o'));
  test::mtools_put(image, old, "::/LOOP.TXT");
  test::FatImageBytes bytes(image);
  const std::vector<std::uint32_t> chain = bytes.chain("\\LOOP.TXT");
  ASSERT_GE(chain.size(), 3u);
  bytes.set_fat(chain[1], chain[1]);
  feed({"\x1b"});
  EXPECT_FALSE(copy("C:\\SUB\\LOOP.TXT", "D:\\LOOP.TXT"));
  EXPECT_TRUE(box_showed("Error reading LOOP.TXT: Disk is damaged"));
  EXPECT_TRUE(answers_used());
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT"}));
}

// An image cut short of its system areas is no disk: a copy into it is
// refused at the drive check, and the image file never grows.
TEST_F(CopyImageTest, ATruncatedImageIsNotReadyAndNeverWritten) {
  for (std::uint64_t size : {100u, 512u, 3000u}) {
    SCOPED_TRACE(size);
    std::filesystem::resize_file(image, size);
    feed({"\x1b", "\x1b"});
    EXPECT_THROW(check_target_drive("D:\\"), ui::AbandonCommand);
    EXPECT_TRUE(box_showed("Drive D is invalid or NOT ready!"));
    const dos::CriticalErrorHook hook = dos::critical_error_hook();
    static int not_ready;
    not_ready = 0;
    dos::set_critical_error_hook([](const dos::CriticalError& error) {
      not_ready += error.code == dos::kCriticalNotReady;
      return dos::CriticalAnswer::kAbort;
    });
    EXPECT_FALSE(copy("D:\\NEW.TXT", "C:\\ALPHA.TXT"));
    dos::set_critical_error_hook(hook);
    EXPECT_GE(not_ready, 1);
    EXPECT_EQ(image_bytes(image).size(), size);
    ui::test::feed_reset();
  }
}

// Abort in the critical-error box part way through a copy into an image:
// the copy being written is given up on the way out before any handle is
// closed, so not even a passing entry for it reaches the image.
TEST_F(CopyImageTest, AbortMidCopyLeavesTheImageAsItWas) {
  tmp.write_file("c/BIG.DAT", std::string(200000, 'b'));
  const dos::FatGeometry g = test::FatImageBytes(image).geometry();
  const std::string before = image_bytes(image).substr(0, g.data_offset);
  EXPECT_EXIT(
      {
        test::FaultyDos faulty(*host);
        dos::set_dos(&faulty);
        faulty.fail_write(2, test::WriteFault::kIoError);
        dos::set_critical_error_hook([](const dos::CriticalError&) -> dos::CriticalAnswer {
          app::shutdown(1);
        });
        copy("D:\\BIG.DAT", "C:\\BIG.DAT");
        std::exit(99);  // the copy came back instead of ending the program
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(image_bytes(image).substr(0, g.data_offset) == before);
  EXPECT_TRUE(test::mtools_list(image, "::/").empty());
  expect_clean();
}

TEST_F(CopyImageTest, FilesOfTwoImagesAtTheSameClusterAreTwoFiles) {
  const std::string second =
      test::make_fat_image(tmp, "second.img", test::FatImageKind::kFloppy360);
  dos::set_dos(nullptr);
  host.reset();
  host = std::make_unique<dos::HostDos>(
      dos::mount_host_drives({{2, root}, {3, image}, {4, second}}), 8192);
  dos::set_dos(host.get());
  // The first file of each image starts at cluster 2: only the image tells
  // the two apart.
  ASSERT_TRUE(copy("D:\\SAME.TXT", "C:\\ALPHA.TXT"));
  ASSERT_TRUE(copy("E:\\SAME.TXT", "C:\\BETA.TXT"));
  const dos::FileIdentity on_d = dos::dos().file_identity("D:\\SAME.TXT");
  const dos::FileIdentity on_e = dos::dos().file_identity("E:\\SAME.TXT");
  ASSERT_TRUE(on_d.known && on_e.known);
  ASSERT_EQ(on_d.inode, on_e.inode);

  ASSERT_TRUE(copy("E:\\SAME.TXT", "D:\\SAME.TXT"));
  EXPECT_FALSE(box_showed("You can't copy a file to itself!"));
  EXPECT_EQ(test::mtools_read(second, "::/SAME.TXT"), "aaaa");
  EXPECT_EQ(test::mtools_read(image, "::/SAME.TXT"), "aaaa");
  expect_clean();
  std::string report;
  EXPECT_TRUE(test::fsck_clean(second, &report)) << report;
}

}  // namespace
}  // namespace fileops::testing
