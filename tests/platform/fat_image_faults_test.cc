// Image drives on images that are write protected, missing, changed by
// another program while mounted, or damaged.
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/fat_drive.h"
#include "platform/fat_layout.h"
#include "platform/host_dos.h"
#include "platform/host_drive.h"
#include "support/fat_images.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::FatImageDrive;
using dos::OpenMode;

// Drive calls report a critical error as kCritical plus a code, so tests compare against the sum.
// The hook in the write protection test gets the bare code instead.
constexpr int kNotReady = dos::kCritical + dos::kCriticalNotReady;
constexpr int kWriteProtected = dos::kCritical + dos::kCriticalWriteProtected;

// Patches bytes in place. Opening with both in and out keeps the rest of the file; out alone would
// truncate it.
void put_bytes(const std::string& path, std::size_t offset, const std::string& bytes) {
  std::fstream out(path, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The ASSERTs return from this helper only, so a caller carries on after a failure here. The close
// belongs to the write, since a new file may reach the image only then.
void write_file(dos::Drive& drive, const std::string& path, const std::string& content) {
  auto file = drive.create(path, 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << path << ": " << file.error;
  ASSERT_EQ(file.value->write(content.data(), content.size()).value, content.size());
  ASSERT_TRUE(file.value->close().ok());
}

// Keeps the drive's own order and drops the listing's error. Tests that expect an error call
// read_directory themselves.
std::vector<std::string> names(dos::Drive& drive, const std::string& dir) {
  std::vector<std::string> out;
  auto listing = drive.read_directory(dir);
  for (const dos::DirEntry& e : listing.value) out.push_back(e.dos_name);
  return out;
}

// Every kind of change a drive offers, each expected to fail with `error`
// and leave the image as it was.
void expect_no_change_possible(dos::Drive& drive, const std::string& image, int error) {
  // The whole image is compared byte by byte at the end, so even a change to a free cluster or a
  // spare FAT copy would show. The image must hold \FILE.TXT, so that the calls on it fail for
  // `error` and not for a missing entry.
  const std::string before = read_host_file(image);
  EXPECT_EQ(drive.create("\\NEW.TXT", 0, CreateMode::kExclusive).error, error);
  EXPECT_EQ(drive.make_directory("\\NEWDIR").error, error);
  EXPECT_EQ(drive.set_label("LABEL").error, error);
  EXPECT_EQ(drive.remove("\\FILE.TXT").error, error);
  EXPECT_EQ(drive.rename("\\FILE.TXT", "\\OTHER.TXT").error, error);
  EXPECT_EQ(drive.set_attributes("\\FILE.TXT", dos::kAttrHidden).error, error);
  // Opening for write has to fail by itself, before any data is written.
  EXPECT_EQ(drive.open("\\FILE.TXT", OpenMode::kWrite).error, error);
  EXPECT_EQ(read_host_file(image), before);
}

// Gives each test a fresh floppy image with a known tree, plus helpers that read and damage its
// raw bytes behind the drive's back. The order in which SetUp makes the entries matters: tests
// expect FILE.TXT before SUB, and the damage cases count on FILE.TXT having consecutive clusters.
class FatImageFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = make_fat_image(tmp_, "disk.img", FatImageKind::kFloppy1440);
    FatImageDrive drive(image_);
    write_file(drive, "\\FILE.TXT", std::string(3000, 'f'));  // six clusters
    ASSERT_TRUE(drive.make_directory("\\SUB").ok());
    write_file(drive, "\\SUB\\INNER.TXT", "inner");
    const std::string boot = read_host_file(image_).substr(0, dos::kFatBootBytes);
    geometry_ =
        *dos::parse_boot_sector(reinterpret_cast<const std::uint8_t*>(boot.data()), boot.size());
  }
  // Sets a 12-bit FAT entry on every copy.
  void set_fat(std::uint32_t cluster, std::uint32_t value) {
    // A 12-bit entry takes one and a half bytes: cluster 4 starts at byte 6, cluster 5 at byte 7,
    // and both share byte 7.
    const std::size_t at = cluster + cluster / 2;
    std::string fat = read_host_file(image_).substr(geometry_.fat_offset, geometry_.fat_bytes);
    // The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the other
    // bits.
    unsigned pair = static_cast<unsigned char>(fat[at]) | static_cast<unsigned char>(fat[at + 1])
                                                              << 8;
    // Four bits of the pair belong to the neighbouring entry and are kept. For value 0xFF0, odd
    // cluster 5 keeps the low four bits and gives 0xFF0n; even cluster 4 keeps the top four and
    // gives 0xnFF0.
    pair = cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
    // The same pair goes to every copy, so the FATs still agree and the chain is the only damage.
    for (std::uint32_t copy = 0; copy < geometry_.fat_count; ++copy) {
      const std::size_t base = geometry_.fat_offset + copy * geometry_.fat_bytes + at;
      put_bytes(image_, base,
                std::string{static_cast<char>(pair & 0xFF), static_cast<char>(pair >> 8)});
    }
  }
  // Knows two names only: any path other than \FILE.TXT is looked up as SUB.
  std::uint32_t first_cluster(const std::string& path) {
    // The first cluster sits at offset 26 of the entry's root slot.
    const std::string root =
        read_host_file(image_).substr(geometry_.root_offset, geometry_.root_bytes());
    // Root slots are 32 bytes long and begin with the name as 8 plus 3 characters, padded with
    // spaces and without a dot.
    for (std::size_t at = 0; at < root.size(); at += 32)
      if (root.compare(at, 11, path == "\\FILE.TXT" ? "FILE    TXT" : "SUB        ") == 0)
        return dos::load16(reinterpret_cast<const std::uint8_t*>(root.data() + at + 26));
    // Data clusters are numbered from 2, so 0 can stand for "not found"; callers check for at
    // least 2.
    return 0;
  }

  TempDir tmp_;
  std::string image_;
  // Read once in SetUp. It stays valid for set_fat because tests that rewrite the image put back
  // the same layout.
  dos::FatGeometry geometry_;
};

TEST_F(FatImageFaultsTest, AnImageWithoutWriteBitsIsAWriteProtectedDisk) {
  ASSERT_EQ(::chmod(image_.c_str(), 0444), 0);
  FatImageDrive drive(image_);
  ASSERT_TRUE(drive.ready());
  EXPECT_EQ(names(drive, "\\"), (std::vector<std::string>{"FILE.TXT", "SUB"}));
  auto reader = drive.open("\\FILE.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  // Even root, who could write the file, sees a protected disk.
  expect_no_change_possible(drive, image_, kWriteProtected);

  // Through the DOS layer the critical error asks; Retry after the user
  // gave the disk its write bit back goes through.
  static std::string* shared_image;
  // The hook's lambda captures nothing, so it reaches the test's state through statics. They are
  // set anew on each run because statics outlive the test body.
  static int asked;
  shared_image = &image_;
  asked = 0;
  dos::set_critical_error_hook([](const dos::CriticalError& error) {
    EXPECT_EQ(error.code, dos::kCriticalWriteProtected);
    ++asked;
    ::chmod(shared_image->c_str(), 0644);
    return dos::CriticalAnswer::kRetry;
  });
  std::vector<dos::DriveMount> mounts;
  mounts.push_back({0, std::make_unique<FatImageDrive>(image_)});
  dos::HostDos host(std::move(mounts), 64);
  auto made = host.create_file("A:\\AFTER.TXT", 0, CreateMode::kExclusive);
  // Cleared before the ASSERT below, which may leave the test and would otherwise leave the hook
  // in place for later tests.
  dos::set_critical_error_hook(nullptr);
  ASSERT_TRUE(made.ok()) << made.error;
  // One question is enough: the retry finds the write bit restored and succeeds.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(host.close_file(made.value).ok());
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
}

TEST_F(FatImageFaultsTest, AnImageOnAReadOnlyFileSystemIsWriteProtected) {
  const std::string where = tmp_.make_dir("ro");
  // Mounting needs privileges that a test run may lack, hence a skip and not a failure.
  if (::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=2m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  const std::string image = where + "/disk.img";
  {
    // The inner block closes the stream before the remount, which the kernel refuses while a file
    // is open for writing.
    std::ofstream out(image, std::ios::binary);
    out << read_host_file(image_);
  }
  // The result is kept in a flag because GTEST_SKIP returns at once; the unmount has to come
  // first.
  const bool remounted =
      ::mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  if (remounted) {
    FatImageDrive drive(image);
    EXPECT_TRUE(drive.ready());
    EXPECT_EQ(names(drive, "\\SUB"), (std::vector<std::string>{".", "..", "INNER.TXT"}));
    expect_no_change_possible(drive, image, kWriteProtected);
  }
  ::umount2(where.c_str(), MNT_DETACH);
  if (!remounted) GTEST_SKIP() << "cannot remount read-only";
}

TEST_F(FatImageFaultsTest, AMissingOrFormatlessImageIsNotReady) {
  const std::string moved = tmp_ / "away.img";
  ASSERT_EQ(std::rename(image_.c_str(), moved.c_str()), 0);
  // Creating a drive on a missing image is no error; the calls made on it report the state.
  FatImageDrive drive(image_);
  EXPECT_FALSE(drive.ready());
  EXPECT_EQ(drive.read_directory("\\").error, kNotReady);
  EXPECT_EQ(drive.stat("\\FILE.TXT").error, kNotReady);
  EXPECT_EQ(drive.label().error, kNotReady);
  EXPECT_FALSE(drive.space().valid);
  // The disk is put in: the drive reads it.
  ASSERT_EQ(std::rename(moved.c_str(), image_.c_str()), 0);
  // The same drive object has to notice the image, with no new mount.
  EXPECT_TRUE(drive.ready());
  EXPECT_EQ(names(drive, "\\"), (std::vector<std::string>{"FILE.TXT", "SUB"}));
  // A file that holds no FAT volume.
  const std::string text = tmp_.write_file("notes.img", std::string(4096, 'x'));
  FatImageDrive plain(text);
  EXPECT_FALSE(plain.ready());
  EXPECT_EQ(plain.create("\\X.TXT", 0, CreateMode::kExclusive).error, kNotReady);
  // The refused create must not have written to a file that is no disk image.
  EXPECT_EQ(read_host_file(text), std::string(4096, 'x'));
}

TEST_F(FatImageFaultsTest, ChangesOfAnotherProgramAreReadNeverOverwritten) {
  FatImageDrive drive(image_);
  // Stays open through all rounds, to be used after the other program removes the file.
  auto held = drive.open("\\FILE.TXT", OpenMode::kReadWrite);
  ASSERT_TRUE(held.ok());
  const std::string host = tmp_.write_file("host.txt", std::string(2000, 'm'));
  // Each round the other program writes right after the drive did, within
  // one tick of the file system's clock.
  for (int round = 0; round < 8; ++round) {
    const std::string theirs = "::/TOOL" + std::to_string(round) + ".TXT";
    // mtools changes the FAT and root directory between two writes of the drive. A drive working
    // from its older copy would hand out clusters or slots that mtools has just taken.
    mtools_put(image_, host, theirs);
    write_file(drive, "\\MINE" + std::to_string(round) + ".TXT", std::string(1500, 'd'));
  }
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
  const std::vector<MtoolsEntry> seen = mtools_list(image_, "::/");
  // FILE.TXT and SUB, plus eight TOOL and eight MINE files.
  EXPECT_EQ(seen.size(), 18u);
  for (int round = 0; round < 8; ++round)
    EXPECT_EQ(mtools_read(image_, "::/TOOL" + std::to_string(round) + ".TXT"),
              std::string(2000, 'm'));

  // The open file removed by the other program: its handle writes nothing.
  std::string out;
  ASSERT_EQ(
      run_command("MTOOLS_SKIP_CHECK=1 mdel -i " + shell_quote(image_) + " ::/FILE.TXT", &out), 0)
      << out;
  // This file may take over the slot and clusters that FILE.TXT gave up, so a write through the
  // old handle could damage it.
  mtools_put(image_, host, "::/TAKEN.TXT");
  EXPECT_EQ(held.value->write("x", 1).error, dos::kErrAccess);
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
  EXPECT_EQ(mtools_read(image_, "::/TAKEN.TXT"), std::string(2000, 'm'));
}

TEST_F(FatImageFaultsTest, AFatChangedDuringAHoldIsNeverWrittenOver) {
  FatImageDrive drive(image_);
  drive.hold_paths(true);
  auto ours = drive.create("\\OURS.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(ours.ok());
  // Another program takes the free clusters the drive would take next.
  const std::string host = tmp_.write_file("host.txt", std::string(5000, 'm'));
  mtools_put(image_, host, "::/TOOL.TXT");
  const std::string text(3000, 'o');
  // The write needs six clusters, and the FAT changed after the drive began its hold. It fails as
  // a whole instead of saving an outdated FAT.
  EXPECT_EQ(ours.value->write(text.data(), text.size()).error,
            dos::kCritical + dos::kCriticalWriteFault);
  // Retry works on the FAT read anew.
  EXPECT_EQ(ours.value->write(text.data(), text.size()).value, text.size());
  ASSERT_TRUE(ours.value->close().ok());
  drive.hold_paths(false);
  std::string report;
  EXPECT_TRUE(fsck_clean(image_, &report)) << report;
  EXPECT_EQ(mtools_read(image_, "::/TOOL.TXT"), std::string(5000, 'm'));
  EXPECT_EQ(mtools_read(image_, "::/OURS.TXT"), text);
}

TEST_F(FatImageFaultsTest, ImpossibleBootSectorsAreNotReady) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::string bytes;
  };
  // Offsets are those of the boot sector's fields, low byte first: "\x64\0" is 100. Strings
  // holding a zero byte are given a length, as a plain literal would end there. A FAT of one
  // sector holds 341 entries of 12 bits, too few for this disk.
  const Case cases[] = {
      {"sector size 0", 11, std::string("\0\0", 2)},
      {"sector size 100", 11, std::string("\x64\0", 2)},
      {"cluster of 3 sectors", 13, "\x03"},
      {"no FAT", 16, std::string("\0", 1)},
      {"no root entries", 17, std::string("\0\0", 2)},
      {"volume smaller than its FATs", 19, std::string("\x0a\0", 2)},
      {"FAT of no sectors", 22, std::string("\0\0", 2)},
      {"FAT too small for the clusters", 22, std::string("\x01\0", 2)},
  };
  const std::string fresh = read_host_file(image_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Each case starts from the sound image, so a single field is wrong at a time.
      std::ofstream out(image_, std::ios::binary | std::ios::trunc);
      out << fresh;
    }
    put_bytes(image_, c.offset, c.bytes);
    const std::string spoiled = read_host_file(image_);
    FatImageDrive drive(image_);
    EXPECT_FALSE(drive.ready());
    EXPECT_EQ(drive.read_directory("\\").error, kNotReady);
    EXPECT_EQ(drive.make_directory("\\NEW").error, kNotReady);
    EXPECT_EQ(read_host_file(image_), spoiled);
  }
}

TEST_F(FatImageFaultsTest, DamagedChainsEndReadsAndRefuseChanges) {
  const std::uint32_t file = first_cluster("\\FILE.TXT");
  const std::uint32_t sub = first_cluster("\\SUB");
  ASSERT_GE(file, 2u);
  ASSERT_GE(sub, 2u);
  struct Case {
    const char* what;
    std::uint32_t cluster;
    std::uint32_t value;
  };
  // FILE.TXT fills clusters file to file + 5. The first case points its third cluster back to the
  // first; 0xFF0 is past the last cluster yet below the end marks, which start at 0xFF8; the last
  // case leads SUB into the file's fourth cluster.
  const Case cases[] = {
      {"file chain loops", file + 2, file},
      {"file chain leaves the disk", file + 1, 0xFF0},
      {"file chain runs into a free cluster", file + 1, 0},
      {"directory chain loops", sub, sub},
      {"two chains share a cluster", sub, file + 3},
  };
  const std::string fresh = read_host_file(image_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(image_, std::ios::binary | std::ios::trunc);
      out << fresh;
    }
    set_fat(c.cluster, c.value);
    FatImageDrive drive(image_);
    // The boot sector is sound, so the drive mounts. The root directory has its own fixed area and
    // lists in full whatever the chains hold.
    ASSERT_TRUE(drive.ready());
    EXPECT_EQ(names(drive, "\\"), (std::vector<std::string>{"FILE.TXT", "SUB"}));
    // Every listing and read ends; none goes on forever.
    (void)names(drive, "\\SUB");
    auto reader = drive.open("\\FILE.TXT", OpenMode::kRead);
    ASSERT_TRUE(reader.ok());
    char buffer[8192];
    std::size_t total = 0;
    // The bound keeps a looping chain from hanging the test, while ten reads of 8192 bytes are
    // plenty to exceed the limit checked below.
    for (int i = 0; i < 10; ++i) {
      auto got = reader.value->read(buffer, sizeof buffer);
      if (!got.ok() || got.value == 0) break;
      total += got.value;
    }
    // The file's size is the upper limit; a broken chain may give less or end in an error.
    EXPECT_LE(total, 3000u);
    // Changes that never touch the damaged chain, such as setting the label, are refused too.
    expect_no_change_possible(drive, image_, dos::kErrDamaged);
  }
}

TEST(FatImageMounting, FmdrivesMountsRegularFilesAsImages) {
  TempDir tmp;
  const std::string image = make_fat_image(tmp, "floppy.img", FatImageKind::kFloppy360);
  const std::string dir = tmp.make_dir("dir");
  const std::vector<dos::DriveMapping> table =
      dos::parse_drive_table("A=" + image + ";C=" + dir + ";B=" + tmp.path() +
                             "/later.IMA;D=" + tmp.path() + "/none")
          .mappings;
  // Mounts keep the order of the table, not of the letters: A, C, B, D.
  std::vector<dos::DriveMount> mounts = dos::mount_host_drives(table);
  ASSERT_EQ(mounts.size(), 4u);
  EXPECT_NE(dynamic_cast<FatImageDrive*>(mounts[0].medium.get()), nullptr);
  EXPECT_TRUE(mounts[0].medium->ready());
  EXPECT_NE(dynamic_cast<dos::HostDrive*>(mounts[1].medium.get()), nullptr);
  // A missing path named like an image is an empty disk drive.
  EXPECT_NE(dynamic_cast<FatImageDrive*>(mounts[2].medium.get()), nullptr);
  EXPECT_FALSE(mounts[2].medium->ready());
  // A missing path without an image's extension is mounted as a host directory.
  EXPECT_NE(dynamic_cast<dos::HostDrive*>(mounts[3].medium.get()), nullptr);
}

}  // namespace
}  // namespace test
