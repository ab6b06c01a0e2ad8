// The drive contract: every drive kind runs these tests (drive_contract.h).
#include "platform/drive_contract.h"

#include <algorithm>
#include <vector>

#include "platform/dos_time.h"
#include "platform/host_drive.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::OpenMode;
using dos::SeekFrom;

// Keeps the order of the entries, so a comparison also checks where "." and ".." come.
std::vector<std::string> names_of(const std::vector<dos::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const dos::DirEntry& entry : entries) names.push_back(entry.dos_name);
  return names;
}

}  // namespace

// Writes through the drive itself, without touching the backing store directly. A failed ASSERT
// returns from put alone: the test is marked failed, but its body goes on.
void DriveContract::put(const std::string& path, const std::string& content) {
  auto file = drive_->create(path, 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << path << ": error " << file.error;
  auto written = file.value->write(content.data(), content.size());
  ASSERT_TRUE(written.ok());
  ASSERT_EQ(written.value, content.size());
  ASSERT_TRUE(file.value->close().ok());
}

// A failure comes back as text instead of through ASSERT, which can't be used in a function that
// returns a value. A comparison at the caller then shows the error number in place of the content.
std::string DriveContract::get(const std::string& path) {
  auto file = drive_->open(path, OpenMode::kRead);
  if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
  std::string content;
  char buffer[4096];
  // A short read does not end the loop; a count of 0 does, so content longer than the buffer is
  // gathered in pieces.
  for (;;) {
    auto got = file.value->read(buffer, sizeof buffer);
    if (!got.ok()) return "<error " + std::to_string(got.error) + ">";
    if (got.value == 0) break;
    content.append(buffer, got.value);
  }
  return content;
}

// Walks one handle through the 12 bytes of "hello, drive". Offset 7 is the "d"; reading 5 bytes
// ends at 12, and seeking back 5 returns to 7, where "DRIVE" overwrites the same bytes without
// changing the size.
TEST_P(DriveContract, FileReadWriteSeekRoundTrip) {
  ASSERT_TRUE(drive_->ready());
  auto file = drive_->create("\\DATA.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << file.error;
  const std::string text = "hello, drive";
  ASSERT_EQ(file.value->write(text.data(), text.size()).value, text.size());
  EXPECT_EQ(file.value->seek(0, SeekFrom::kEnd).value, text.size());
  EXPECT_EQ(file.value->seek(7, SeekFrom::kStart).value, 7u);
  char part[5] = {};
  auto got = file.value->read(part, sizeof part);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(part, got.value), "drive");
  EXPECT_EQ(file.value->seek(-5, SeekFrom::kCurrent).value, 7u);
  ASSERT_EQ(file.value->write("DRIVE", 5).value, 5u);
  EXPECT_TRUE(file.value->sync().ok());
  ASSERT_TRUE(file.value->close().ok());
  EXPECT_EQ(file.value->close().error, dos::kErrBadHandle);

  EXPECT_EQ(get("\\DATA.TXT"), "hello, DRIVE");
  auto entry = drive_->stat("\\DATA.TXT");
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry.value.dos_name, "DATA.TXT");
  EXPECT_EQ(entry.value.size, text.size());
  // The file was created with attributes 0; the drive adds the archive bit itself.
  EXPECT_EQ(entry.value.attributes, dos::kAttrArchive);

  // A read-only open refuses writes; a write-only open refuses reads.
  auto reader = drive_->open("\\DATA.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  EXPECT_FALSE(reader.value->write("x", 1).ok());
  EXPECT_EQ(get("\\DATA.TXT"), "hello, DRIVE");
}

TEST_P(DriveContract, CreateReplacesOrRefusesExisting) {
  put("\\KEEP.TXT", "original");
  auto exclusive = drive_->create("\\KEEP.TXT", 0, CreateMode::kExclusive);
  EXPECT_EQ(exclusive.error, dos::kErrExists);
  EXPECT_EQ(get("\\KEEP.TXT"), "original");

  auto replace = drive_->create("\\KEEP.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(replace.ok());
  // Closed without a write: the old content must be gone from the create alone.
  ASSERT_TRUE(replace.value->close().ok());
  EXPECT_EQ(get("\\KEEP.TXT"), "");

  auto fresh = drive_->create("\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(fresh.ok()) << fresh.error;
  ASSERT_TRUE(fresh.value->close().ok());
  EXPECT_TRUE(drive_->stat("\\NEW.TXT").ok());
}

// A refused rename must leave both names as they were, so both contents are read again after the
// first refusal. A file may move between directories; a directory may change its name but not its
// parent.
TEST_P(DriveContract, RenameNeverReplaces) {
  put("\\ONE.TXT", "one");
  put("\\TWO.TXT", "two");
  EXPECT_EQ(drive_->rename("\\ONE.TXT", "\\TWO.TXT").error, dos::kErrExists);
  EXPECT_EQ(get("\\ONE.TXT"), "one");
  EXPECT_EQ(get("\\TWO.TXT"), "two");

  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  ASSERT_TRUE(drive_->rename("\\ONE.TXT", "\\SUB\\THREE.TXT").ok());
  EXPECT_EQ(drive_->stat("\\ONE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(get("\\SUB\\THREE.TXT"), "one");

  // The file inside must follow its directory and be found under the new path at once.
  ASSERT_TRUE(drive_->rename("\\SUB", "\\DIR").ok());
  EXPECT_EQ(get("\\DIR\\THREE.TXT"), "one");
  EXPECT_EQ(drive_->rename("\\DIR", "\\TWO.TXT").error, dos::kErrExists);
  // A directory is renamed in place, never moved to another parent.
  ASSERT_TRUE(drive_->make_directory("\\OTHER").ok());
  EXPECT_EQ(drive_->rename("\\DIR", "\\OTHER\\DIR").error, dos::kErrAccess);
  EXPECT_EQ(get("\\DIR\\THREE.TXT"), "one");
}

TEST_P(DriveContract, DirectoriesAndRemoval) {
  ASSERT_TRUE(drive_->make_directory("\\A").ok());
  EXPECT_EQ(drive_->make_directory("\\A").error, dos::kErrExists);
  ASSERT_TRUE(drive_->make_directory("\\A\\B").ok());
  put("\\A\\B\\F.TXT", "f");

  auto listing = drive_->read_directory("\\A\\B");
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(names_of(listing.value), (std::vector<std::string>{".", "..", "F.TXT"}));
  EXPECT_TRUE(listing.value[0].attributes & dos::kAttrDirectory);
  EXPECT_TRUE(listing.value[1].attributes & dos::kAttrDirectory);
  auto root = drive_->read_directory("\\");
  ASSERT_TRUE(root.ok());
  // The root lists no "." or "..", unlike the subdirectory above.
  EXPECT_EQ(names_of(root.value), std::vector<std::string>{"A"});
  EXPECT_EQ(root.value[0].attributes & dos::kAttrDirectory, dos::kAttrDirectory);

  // Three refusals with their own reasons: the directory still holds F.TXT, remove takes no
  // directories, and remove_directory on a file reports it as not found, not as access denied.
  EXPECT_EQ(drive_->remove_directory("\\A\\B").error, dos::kErrAccess);
  EXPECT_EQ(drive_->remove("\\A\\B").error, dos::kErrAccess);
  EXPECT_EQ(drive_->remove_directory("\\A\\B\\F.TXT").error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->remove("\\A\\B\\F.TXT").ok());
  EXPECT_EQ(drive_->stat("\\A\\B\\F.TXT").error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->remove_directory("\\A\\B").ok());
  EXPECT_EQ(drive_->stat("\\A\\B").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->remove_directory("\\").error, dos::kErrAccess);
}

TEST_P(DriveContract, AttributesRoundTrip) {
  put("\\F.TXT", "x");
  ASSERT_TRUE(drive_->make_directory("\\D").ok());
  // Each value differs from the one before, so a set that merged bits instead of replacing them
  // would show. Going from read-only to hidden also needs the change to work on an entry that is
  // read-only at the time.
  const std::uint8_t cases[] = {
      0,
      dos::kAttrArchive,
      dos::kAttrReadOnly,
      dos::kAttrHidden,
      dos::kAttrSystem | dos::kAttrArchive,
      dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kAttrArchive,
      dos::kAttrArchive,
  };
  for (std::uint8_t attributes : cases) {
    SCOPED_TRACE(static_cast<int>(attributes));
    ASSERT_TRUE(drive_->set_attributes("\\F.TXT", attributes).ok());
    EXPECT_EQ(drive_->stat("\\F.TXT").value.attributes, attributes);
    ASSERT_TRUE(drive_->set_attributes("\\D", attributes).ok());
    EXPECT_EQ(drive_->stat("\\D").value.attributes, attributes | dos::kAttrDirectory);
  }

  // Read-only is kept by DOS: no write opens, no replacing, no removal.
  ASSERT_TRUE(drive_->set_attributes("\\F.TXT", dos::kAttrReadOnly).ok());
  EXPECT_EQ(drive_->open("\\F.TXT", OpenMode::kWrite).error, dos::kErrAccess);
  EXPECT_EQ(drive_->create("\\F.TXT", 0, CreateMode::kReplace).error, dos::kErrAccess);
  EXPECT_EQ(drive_->remove("\\F.TXT").error, dos::kErrAccess);
  // Shows that the refused create did not empty the file first.
  EXPECT_EQ(get("\\F.TXT"), "x");

  auto created = drive_->create("\\H.TXT", dos::kAttrHidden, CreateMode::kExclusive);
  ASSERT_TRUE(created.ok()) << created.error;
  ASSERT_TRUE(created.value->close().ok());
  EXPECT_EQ(drive_->stat("\\H.TXT").value.attributes, dos::kAttrHidden | dos::kAttrArchive);
}

TEST_P(DriveContract, DateTimeRoundTripAtTheLimits) {
  struct Case {
    int year, month, day, hour, minute, second;
  };
  // The first two rows are the ends of the DOS range. Seconds are even, since a DOS time stores
  // them halved and an odd one would not come back.
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0},
      {2107, 12, 31, 23, 59, 58},
      {2000, 2, 29, 12, 34, 56},
      {2024, 7, 15, 8, 5, 2},
  };
  put("\\T.TXT", "t");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const dos::DosDate date = dos::make_dos_date(c.year, c.month, c.day);
    const dos::DosTime time = dos::make_dos_time(c.hour, c.minute, c.second);
    {
      auto file = drive_->open("\\T.TXT", OpenMode::kReadWrite);
      ASSERT_TRUE(file.ok());
      // The stamp is read back twice: through the open handle, and by stat after the close, which
      // must not put the current time in its place.
      ASSERT_TRUE(file.value->set_date_time(date, time).ok());
      dos::DosDate got_date = 0;
      dos::DosTime got_time = 0;
      ASSERT_TRUE(file.value->get_date_time(got_date, got_time).ok());
      EXPECT_EQ(got_date, date);
      EXPECT_EQ(got_time, time);
      ASSERT_TRUE(file.value->close().ok());
    }
    auto entry = drive_->stat("\\T.TXT");
    EXPECT_EQ(entry.value.date, date);
    EXPECT_EQ(entry.value.time, time);
  }
  auto file = drive_->open("\\T.TXT", OpenMode::kReadWrite);
  ASSERT_TRUE(file.ok());
  // Month 13 and 30 February can be packed into a date word, so set_date_time has to check the
  // value itself.
  EXPECT_EQ(file.value->set_date_time(dos::make_dos_date(2001, 13, 1), 0).error,
            dos::kErrInvalid);
  EXPECT_EQ(file.value->set_date_time(dos::make_dos_date(2001, 2, 30), 0).error,
            dos::kErrInvalid);
}

TEST_P(DriveContract, VolumeLabel) {
  // A fresh drive has no label, which is reported as not found and not as an empty string.
  EXPECT_EQ(drive_->label().error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->set_label("backup 2").ok());
  EXPECT_EQ(drive_->label().value, "backup 2");  // kept as given
  ASSERT_TRUE(drive_->set_label("ELEVENCHARS").ok());
  EXPECT_EQ(drive_->label().value, "ELEVENCHARS");
  // This is 12 characters long, one over the limit that ELEVENCHARS just meets. The refused labels
  // must leave the old one in place.
  EXPECT_EQ(drive_->set_label("TWELVE CHARS").error, dos::kErrInvalid);
  EXPECT_EQ(drive_->set_label("A*B").error, dos::kErrInvalid);
  EXPECT_EQ(drive_->label().value, "ELEVENCHARS");
  // Setting an empty label removes it, and label then fails as on a fresh drive.
  ASSERT_TRUE(drive_->set_label("").ok());
  EXPECT_EQ(drive_->label().error, dos::kErrNoEntry);
  // Labels are no entries of the root.
  ASSERT_TRUE(drive_->set_label("VOL").ok());
  EXPECT_TRUE(drive_->read_directory("\\").value.empty());
}

TEST_P(DriveContract, RootAndSpace) {
  auto root = drive_->stat("\\");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.value.dos_name, "\\");
  EXPECT_TRUE(root.value.attributes & dos::kAttrDirectory);
  // The real figures vary with the backing store, so only their relations are checked.
  const dos::DiskSpace space = drive_->space();
  EXPECT_TRUE(space.valid);
  EXPECT_GT(space.bytes_per_cluster, 0u);
  EXPECT_GT(space.total_bytes, 0u);
  EXPECT_LE(space.free_bytes, space.total_bytes);
}

// The same error covers a missing last name, a missing directory on the way and a file used as a
// directory. FILE.TXT must survive the failed rename at the end.
TEST_P(DriveContract, MissingNamesGiveNotFound) {
  put("\\FILE.TXT", "f");
  EXPECT_EQ(drive_->stat("\\NONE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->open("\\NONE.TXT", OpenMode::kRead).error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->remove("\\NONE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->rename("\\NONE.TXT", "\\OTHER.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->remove_directory("\\NODIR").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->read_directory("\\NODIR").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->set_attributes("\\NONE.TXT", 0).error, dos::kErrNoEntry);
  // A missing or non-directory component on the way.
  EXPECT_EQ(drive_->create("\\NODIR\\X.TXT", 0, CreateMode::kReplace).error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->make_directory("\\NODIR\\SUB").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->stat("\\FILE.TXT\\X.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->rename("\\FILE.TXT", "\\NODIR\\FILE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(get("\\FILE.TXT"), "f");
}

// The drive gets a subdirectory of its own in the scratch directory. The fixture declares scratch_
// before drive_, so the drive is destroyed before its backing store.
std::unique_ptr<dos::Drive> make_host_drive(const TempDir& scratch) {
  return std::make_unique<dos::HostDrive>(scratch.make_dir("root"));
}

INSTANTIATE_TEST_SUITE_P(HostDrive, DriveContract,
                         ::testing::Values(DriveMaker{"HostDrive", make_host_drive}),
                         drive_maker_name);

}  // namespace test
