// Image drives checked against the tools a user would run beside the
// program: after each change fsck.fat finds nothing to mend, and mtools
// sees the names, bytes, attributes, dates and label the drive shows.
#include "platform/fat_drive.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_time.h"
#include "support/fat_images.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::FatImageDrive;
using dos::OpenMode;

// Unpacks the packed DOS fields. The date holds years since 1980 from bit 9, the month in bits 5
// to 8 and the day in the low five bits; the time holds hours from bit 11 and minutes from bit 5.
// Date 10143 gives 19, 12 and 31, so 1999-12-31, and time 48960 gives 23:58. Seconds are dropped,
// so two stamps within one minute compare equal.
std::string stamp_text(dos::DosDate date, dos::DosTime time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", 1980 + (date >> 9), (date >> 5) & 15,
                date & 31, time >> 11, (time >> 5) & 63);
  return text;
}

// The drive's listing in the shape mtools_list gives.
std::vector<MtoolsEntry> drive_list(dos::Drive& drive, const std::string& directory) {
  std::vector<MtoolsEntry> out;
  auto listing = drive.read_directory(directory);
  // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(listing.ok()) << directory << ": " << listing.error;
  for (const dos::DirEntry& e : listing.value) {
    // The dot entries are left out so that the size checks in the tests count only what was put
    // into a directory.
    if (e.dos_name == "." || e.dos_name == "..") continue;
    MtoolsEntry entry;
    entry.name = e.dos_name;
    entry.directory = (e.attributes & dos::kAttrDirectory) != 0;
    entry.size = static_cast<unsigned long>(e.size);
    entry.stamp = stamp_text(e.date, e.time);
    // The letters go in a fixed order, R H S A, because describe turns them into text that is
    // compared as it stands.
    if (e.attributes & dos::kAttrReadOnly) entry.attributes += 'R';
    if (e.attributes & dos::kAttrHidden) entry.attributes += 'H';
    if (e.attributes & dos::kAttrSystem) entry.attributes += 'S';
    if (e.attributes & dos::kAttrArchive) entry.attributes += 'A';
    out.push_back(entry);
  }
  return out;
}

// One line per entry, so a single string comparison covers names, sizes, stamps, attributes and
// also the order of entries, and a failure prints both listings. For a directory the size is not
// shown and so not compared.
std::string describe(const std::vector<MtoolsEntry>& entries) {
  std::string text;
  for (const MtoolsEntry& e : entries)
    text += e.name + (e.directory ? " <DIR> " : " " + std::to_string(e.size) + " ") + e.stamp +
            " " + e.attributes + "\n";
  return text;
}

// An ASSERT that fails here leaves only this helper; the calling test runs on and fails at its
// later checks.
void write_file(dos::Drive& drive, const std::string& path, const std::string& content) {
  auto file = drive.create(path, 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << path << ": " << file.error;
  ASSERT_EQ(file.value->write(content.data(), content.size()).value, content.size());
  ASSERT_TRUE(file.value->close().ok());
}

// An error comes back as text in place of the content, even after some bytes were read, so a
// comparison with the expected bytes fails and shows the error number.
std::string read_file(dos::Drive& drive, const std::string& path) {
  auto file = drive.open(path, OpenMode::kRead);
  if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
  std::string content;
  char buffer[8192];
  for (;;) {
    auto got = file.value->read(buffer, sizeof buffer);
    if (!got.ok()) return "<error " + std::to_string(got.error) + ">";
    if (got.value == 0) return content;
    content.append(buffer, got.value);
  }
}

// Text of a given length that differs from byte to byte and file to file.
std::string pattern(std::size_t size, char seed) {
  std::string text(size, ' ');
  // The step of 7 has no common factor with 26, so all 26 letters pass before the text repeats:
  // seed 1 starts B, I, P. A shift by one 512-byte sector moves each letter by 22 places, so
  // neighbouring sectors differ and a mix-up of the two shows.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('A' + (i * 7 + seed) % 26);
  return text;
}

// Gives each test its own image and a drive that stays open on it while fsck.fat and mtools work
// on the same file from outside. What the drive writes must therefore be in the image by the time
// expect_tools_agree runs.
class FatDriveTest : public ::testing::TestWithParam<FatImageKind> {
 protected:
  void SetUp() override {
    image_ = make_fat_image(tmp_, "disk.img", GetParam());
    drive_ = std::make_unique<FatImageDrive>(image_);
  }
  // After every change: fsck clean, and mtools sees what the drive shows.
  void expect_tools_agree(const std::vector<std::string>& directories) {
    std::string report;
    EXPECT_TRUE(fsck_clean(image_, &report)) << report;
    for (const std::string& dir : directories) {
      // Turns the drive's path into the mtools form: \SUB becomes ::/SUB.
      std::string tools_dir = "::" + dir;
      for (char& c : tools_dir) c = c == '\\' ? '/' : c;
      EXPECT_EQ(describe(mtools_list(image_, tools_dir)), describe(drive_list(*drive_, dir)))
          << "directory " << dir;
    }
  }

  // Declared first and so destroyed last: the drive goes away before the directory that holds its
  // image.
  TempDir tmp_;
  std::string image_;
  std::unique_ptr<FatImageDrive> drive_;
};

TEST_P(FatDriveTest, ToolsSeeEveryChangeTheDriveMakes) {
  const std::string big = pattern(70000, 1);  // several clusters on every size
  write_file(*drive_, "\\BIG.DAT", big);
  write_file(*drive_, "\\SMALL.TXT", "small");
  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  write_file(*drive_, "\\SUB\\INNER.TXT", "inner");
  expect_tools_agree({"\\", "\\SUB"});
  // BIG.DAT, SMALL.TXT and SUB. The count guards against two listings that agree only because both
  // are empty.
  ASSERT_EQ(mtools_list(image_, "::/").size(), 3u);
  EXPECT_EQ(mtools_read(image_, "::/BIG.DAT"), big);
  EXPECT_EQ(mtools_read(image_, "::/SUB/INNER.TXT"), "inner");

  // Attributes and a date mtools must read back.
  ASSERT_TRUE(
      drive_
          ->set_attributes("\\SMALL.TXT", dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem)
          .ok());
  {
    // Nothing is written through this handle, so the close must keep the date that was set.
    auto file = drive_->open("\\BIG.DAT", OpenMode::kReadWrite);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(
        file.value->set_date_time(dos::make_dos_date(1999, 12, 31), dos::make_dos_time(23, 58, 0))
            .ok());
    ASSERT_TRUE(file.value->close().ok());
  }
  expect_tools_agree({"\\"});

  // Rename in place, move into a directory, replace, remove.
  ASSERT_TRUE(drive_->rename("\\BIG.DAT", "\\LARGE.BIN").ok());
  ASSERT_TRUE(drive_->rename("\\LARGE.BIN", "\\SUB\\LARGE.BIN").ok());
  write_file(*drive_, "\\SUB\\NEW.TMP", "replacement");
  // NEW.TMP takes over the name INNER.TXT. The listing comparison shows that the old name is gone,
  // and fsck.fat that the replaced file left no lost clusters.
  ASSERT_TRUE(drive_->replace("\\SUB\\NEW.TMP", "\\SUB\\INNER.TXT").ok());
  expect_tools_agree({"\\", "\\SUB"});
  EXPECT_EQ(mtools_read(image_, "::/SUB/INNER.TXT"), "replacement");
  EXPECT_EQ(mtools_read(image_, "::/SUB/LARGE.BIN"), big);

  // The files go first, since a DOS directory can be removed only when it is empty.
  ASSERT_TRUE(drive_->remove("\\SUB\\LARGE.BIN").ok());
  ASSERT_TRUE(drive_->remove("\\SUB\\INNER.TXT").ok());
  ASSERT_TRUE(drive_->remove_directory("\\SUB").ok());
  ASSERT_TRUE(drive_->set_label("MY DISK").ok());
  expect_tools_agree({"\\"});
  EXPECT_EQ(mtools_label(image_), "MY DISK");
  // Every cluster came back: the free space is the fresh disk's less one.
  const dos::DiskSpace space = drive_->space();
  // SMALL.TXT with its 5 bytes is the one file left and takes one cluster; the label is a root
  // entry and takes none. A cluster kept by the moved, replaced or removed files would break the
  // sum.
  EXPECT_EQ(space.free_bytes + space.bytes_per_cluster, space.total_bytes);
}

// A hold (one file copy) keeps the directories it has read; the drive's
// own changes during it must still show in them, also when a directory
// grows by a cluster.
TEST_P(FatDriveTest, ADriveHeldSeesItsOwnChanges) {
  drive_->hold_paths(true);
  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  std::vector<std::string> names;
  // A FAT directory entry takes 32 bytes, so 40 files and the two dot entries need 1344 bytes,
  // more than one cluster of 512 or 1024 bytes holds.
  for (int k = 0; k < 40; ++k) {
    names.push_back("F" + std::to_string(k) + ".TXT");
    write_file(*drive_, "\\SUB\\" + names.back(), "file " + std::to_string(k));
  }
  write_file(*drive_, "\\TOP.TXT", "top");
  ASSERT_TRUE(drive_->rename("\\TOP.TXT", "\\SUB\\MOVED.TXT").ok());
  ASSERT_TRUE(drive_->remove("\\SUB\\F7.TXT").ok());
  // 40 files, plus MOVED.TXT, less F7.TXT. The root then lists SUB alone, because TOP.TXT has left
  // it.
  EXPECT_EQ(drive_list(*drive_, "\\SUB").size(), 40u);
  EXPECT_EQ(drive_list(*drive_, "\\").size(), 1u);
  // The listings above were taken under the hold; those compared with mtools below are taken after
  // its release.
  drive_->hold_paths(false);
  expect_tools_agree({"\\", "\\SUB"});
  EXPECT_EQ(mtools_read(image_, "::/SUB/F39.TXT"), "file 39");
  EXPECT_EQ(mtools_read(image_, "::/SUB/MOVED.TXT"), "top");
}

// The drive was opened in SetUp, before mtools changes the image, so it must pick up changes made
// from outside.
TEST_P(FatDriveTest, FilesPutInByMtoolsShowTheSame) {
  const std::string host = tmp_.write_file("host.txt", pattern(5000, 3));
  mtools_put(image_, host, "::/FROMTOOL.TXT");
  std::string out;
  ASSERT_EQ(run_command("MTOOLS_SKIP_CHECK=1 mmd -i " + shell_quote(image_) + " ::/TOOLDIR", &out),
            0)
      << out;
  mtools_put(image_, host, "::/TOOLDIR/DEEP.TXT");
  ASSERT_EQ(
      run_command(
          "MTOOLS_SKIP_CHECK=1 mattrib -i " + shell_quote(image_) + " +r +h ::/FROMTOOL.TXT", &out),
      0)
      << out;
  ASSERT_EQ(run_command("MTOOLS_SKIP_CHECK=1 mlabel -i " + shell_quote(image_) + " ::TOOLS", &out),
            0)
      << out;

  expect_tools_agree({"\\", "\\TOOLDIR"});
  EXPECT_EQ(read_file(*drive_, "\\FROMTOOL.TXT"), pattern(5000, 3));
  EXPECT_EQ(read_file(*drive_, "\\TOOLDIR\\DEEP.TXT"), pattern(5000, 3));
  EXPECT_EQ(drive_->label().value, "TOOLS");
}

TEST_P(FatDriveTest, LongNamesAreSkippedKeptAndRemovedWithTheirEntry) {
  const std::string host = tmp_.write_file("host.txt", "long");
  mtools_put(image_, host, "::/A long file name.text");
  mtools_put(image_, host, "::/Another long one.text");
  std::vector<MtoolsEntry> shown = drive_list(*drive_, "\\");
  // Each of these 21-character names needs two extra directory entries of up to 13 characters. The
  // drive must show only the two short entries.
  ASSERT_EQ(shown.size(), 2u);
  // The short name drops the spaces, keeps six letters in upper case before ~1 and cuts the
  // extension to three.
  EXPECT_EQ(shown[0].name, "ALONGF~1.TEX");
  EXPECT_EQ(shown[1].name, "ANOTHE~1.TEX");

  // A change elsewhere keeps the other long name; the renamed entry loses
  // its own, which no longer matches it.
  ASSERT_TRUE(drive_->rename("\\ALONGF~1.TEX", "\\SHORT.TXT").ok());
  std::string listing;
  run_command("MTOOLS_SKIP_CHECK=1 mdir -i " + shell_quote(image_) + " ::/", &listing);
  EXPECT_NE(listing.find("Another long one.text"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("A long file name.text"), std::string::npos) << listing;
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;

  ASSERT_TRUE(drive_->remove("\\ANOTHE~1.TEX").ok());
  run_command("MTOOLS_SKIP_CHECK=1 mdir -i " + shell_quote(image_) + " ::/", &listing);
  // Relies on run_command replacing the old text of listing; if it appended, the name found before
  // the removal would still be there.
  EXPECT_EQ(listing.find("Another long one.text"), std::string::npos) << listing;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
  expect_tools_agree({"\\"});
}

TEST_P(FatDriveTest, AFullDiskTakesWhatFitsAndStaysClean) {
  write_file(*drive_, "\\KEEP.TXT", "keep");
  // Taken after KEEP.TXT is written, so this is exactly what FILL.DAT can use.
  const dos::DiskSpace before = drive_->space();
  auto file = drive_->create("\\FILL.DAT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(file.ok());
  const std::string block = pattern(65536, 5);
  std::uint64_t written = 0;
  // The disk can fill up in two ways. With 100000 bytes free, the first write takes 65536, the
  // second only 34464, and one more byte must be refused. If the free space is a multiple of the
  // block, the last block fits whole and the next write gives the error itself.
  for (;;) {
    auto put = file.value->write(block.data(), block.size());
    if (!put.ok()) {
      EXPECT_EQ(put.error, dos::kErrNoSpace);
      break;
    }
    written += put.value;
    if (put.value < block.size()) {
      EXPECT_EQ(file.value->write(block.data(), 1).error, dos::kErrNoSpace);
      break;
    }
  }
  ASSERT_TRUE(file.value->close().ok());
  EXPECT_EQ(written, before.free_bytes);
  EXPECT_EQ(drive_->space().free_bytes, 0u);
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;

  ASSERT_TRUE(drive_->remove("\\FILL.DAT").ok());
  // The root has a fixed area of its own, so the entry for FILL.DAT cost no cluster and the free
  // space returns to the same number.
  EXPECT_EQ(drive_->space().free_bytes, before.free_bytes);
  EXPECT_EQ(read_file(*drive_, "\\KEEP.TXT"), "keep");
  expect_tools_agree({"\\"});
}

TEST_P(FatDriveTest, AFullRootRefusesNewEntries) {
  int made = 0;
  // The files stay empty and use no clusters, so it is the fixed number of root entries that runs
  // out, not the data space.
  for (;; ++made) {
    auto file = drive_->create("\\F" + std::to_string(made) + ".TXT", 0, CreateMode::kExclusive);
    if (!file.ok()) {
      EXPECT_EQ(file.error, dos::kErrNoSpace);
      break;
    }
    // Keeps the loop from running on if the drive never refuses.
    ASSERT_LT(made, 1000);
  }
  EXPECT_GT(made, 100);
  // A subdirectory grows past one cluster instead.
  ASSERT_EQ(drive_->remove("\\F0.TXT").error, dos::kErrNone);
  // Needs the one root entry that F0.TXT has just given back.
  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  // 200 files and the dot entries fill 6464 bytes, which is 13 clusters of 512 bytes.
  for (int i = 0; i < 200; ++i) {
    auto file = drive_->create("\\SUB\\G" + std::to_string(i) + ".TXT", 0, CreateMode::kExclusive);
    ASSERT_TRUE(file.ok()) << i << ": " << file.error;
  }
  EXPECT_EQ(drive_list(*drive_, "\\SUB").size(), 200u);
  expect_tools_agree({"\\SUB"});
}

TEST_P(FatDriveTest, HandlesOfOneFileShareItsSizeAndData) {
  auto writer = drive_->create("\\SHARED.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(writer.ok());
  // Opened while the file is still empty. The read below must find the 9000 bytes written later
  // through the other handle, which has not been closed.
  auto reader = drive_->open("\\SHARED.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  const std::string text = pattern(9000, 7);
  ASSERT_EQ(writer.value->write(text.data(), text.size()).value, text.size());
  std::string back(text.size(), '\0');
  ASSERT_EQ(reader.value->read(back.data(), back.size()).value, text.size());
  EXPECT_EQ(back, text);

  // Past the end: the gap reads as zeros.
  ASSERT_EQ(writer.value->seek(20000, dos::SeekFrom::kStart).value, 20000u);
  // One byte at offset 20000 makes the size 20001; bytes 9000 to 19999 are the gap.
  ASSERT_EQ(writer.value->write("!", 1).value, 1u);
  const std::string all = read_file(*drive_, "\\SHARED.TXT");
  ASSERT_EQ(all.size(), 20001u);
  EXPECT_EQ(all.substr(9000, 11000), std::string(11000, '\0'));

  // A removed file's handles fail instead of writing into freed clusters.
  ASSERT_TRUE(drive_->remove("\\SHARED.TXT").ok());
  EXPECT_EQ(writer.value->write("x", 1).error, dos::kErrAccess);
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FatDriveTest,
                         ::testing::Values(FatImageKind::kFloppy360, FatImageKind::kFloppy1440,
                                           FatImageKind::kDisk32M),
                         [](const ::testing::TestParamInfo<FatImageKind>& param) {
                           // GoogleTest needs suffixes that differ from each other and hold only
                           // letters, digits and underscores.
                           return std::string(fat_image_kind_name(param.param));
                         });

}  // namespace
}  // namespace test
