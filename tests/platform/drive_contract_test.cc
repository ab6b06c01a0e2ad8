// The drive contract: every drive kind runs these tests (drive_contract.h).
#include "platform/drive_contract.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <filesystem>

#include "platform/dos_names.h"
#include "platform/dos_time.h"
#include "platform/host_drive.h"
#include "platform/unfinished_files.h"
#include "support/wrapped_drive.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::OpenMode;
using dos::SeekFrom;

// Keeps the order of the listing, so comparing the result checks the order of the entries as well
// as their names.
std::vector<std::string> names_of(const std::vector<dos::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const dos::DirEntry& entry : entries) names.push_back(entry.dos_name);
  return names;
}

}  // namespace

// An ASSERT here returns from put alone: the test is marked as failed, but the calling test goes
// on with its next line. A file already at the path is replaced, so put can also be used to reset
// one. The close is checked as well, since an error may show up only there.
void DriveContract::put(const std::string& path, const std::string& content) {
  auto file = drive_->create(path, 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << path << ": error " << file.error;
  auto written = file.value->write(content.data(), content.size());
  ASSERT_TRUE(written.ok());
  ASSERT_EQ(written.value, content.size());
  ASSERT_TRUE(file.value->close().ok());
}

// Returns errors as text so that a plain EXPECT_EQ on the content also shows why a read failed. A
// read may give fewer bytes than asked for; only a read of 0 bytes ends the loop.
std::string DriveContract::get(const std::string& path) {
  auto file = drive_->open(path, OpenMode::kRead);
  if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
  std::string content;
  char buffer[4096];
  for (;;) {
    auto got = file.value->read(buffer, sizeof buffer);
    if (!got.ok()) return "<error " + std::to_string(got.error) + ">";
    if (got.value == 0) break;
    content.append(buffer, got.value);
  }
  return content;
}

TEST_P(DriveContract, FileReadWriteSeekRoundTrip) {
  ASSERT_TRUE(drive_->ready());
  auto file = drive_->create("\\DATA.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok()) << file.error;
  const std::string text = "hello, drive";
  ASSERT_EQ(file.value->write(text.data(), text.size()).value, text.size());
  // The text is 12 bytes long, and "drive" begins at 7. Reading 5 bytes from there moves the
  // position to 12, seeking by -5 brings it back to 7, and writing "DRIVE" then covers the same
  // bytes without changing the size. One position therefore has to serve both reads and writes.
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
  // A second close must report a bad handle, not succeed quietly.
  EXPECT_EQ(file.value->close().error, dos::kErrBadHandle);

  EXPECT_EQ(get("\\DATA.TXT"), "hello, DRIVE");
  auto entry = drive_->stat("\\DATA.TXT");
  ASSERT_TRUE(entry.ok());
  EXPECT_EQ(entry.value.dos_name, "DATA.TXT");
  EXPECT_EQ(entry.value.size, text.size());
  // The file was created with attributes 0; the archive bit is expected on it all the same.
  EXPECT_EQ(entry.value.attributes, dos::kAttrArchive);

  // A read-only open refuses writes; a write-only open refuses reads.
  auto reader = drive_->open("\\DATA.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  EXPECT_FALSE(reader.value->write("x", 1).ok());
  EXPECT_EQ(get("\\DATA.TXT"), "hello, DRIVE");
}

TEST_P(DriveContract, AnOpenFilesStampMovesWithEveryChangeOfIt) {
  put("\\LOG.TXT", "first text");
  auto reader = drive_->open("\\LOG.TXT", OpenMode::kRead);
  ASSERT_TRUE(reader.ok());
  // Asks the same open handle each time, so a change made through another handle must be visible
  // without opening the file again.
  const auto stamp = [&] {
    dos::DosResult<dos::FileStamp> now = reader.value->stamp();
    EXPECT_TRUE(now.ok()) << now.error;
    return now.value;
  };
  // Left alone, the stamp stays and comes to vouch for the bytes once the
  // last change lies a clock tick back.
  const dos::FileStamp first = stamp();
  EXPECT_EQ(first.size, 10u);
  EXPECT_TRUE(stamp().same_as(first));
  // The deadline keeps a drive whose stamps never settle from hanging the suite: after five
  // seconds the loop ends and the check on settled below fails instead.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!stamp().settled && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const dos::FileStamp settled = stamp();
  EXPECT_TRUE(settled.settled);
  EXPECT_TRUE(settled.same_as(first));

  // Written over in place, as long as before, through another handle: a
  // settled stamp moves (a recent one may not, and says so).
  auto writer = drive_->open("\\LOG.TXT", OpenMode::kReadWrite);
  ASSERT_TRUE(writer.ok());
  // "other text" has 10 bytes like "first text", so the size cannot give the change away and
  // another part of the stamp has to move. Waiting for a settled stamp first is what makes this
  // check reliable.
  ASSERT_EQ(writer.value->write("other text", 10).value, 10u);
  const dos::FileStamp rewritten = stamp();
  EXPECT_EQ(rewritten.size, 10u);
  EXPECT_FALSE(rewritten.same_as(settled));
  // The writer stands at 10 after the first write, so this byte extends the file to 11. The stamp
  // before it may not be settled yet, but here the size differs as well.
  ASSERT_EQ(writer.value->write("!", 1).value, 1u);
  const dos::FileStamp grown = stamp();
  EXPECT_EQ(grown.size, 11u);
  EXPECT_FALSE(grown.same_as(rewritten));
  ASSERT_TRUE(writer.value->close().ok());
  EXPECT_EQ(get("\\LOG.TXT"), "other text!");
}

TEST_P(DriveContract, CreateReplacesOrRefusesExisting) {
  put("\\KEEP.TXT", "original");
  auto exclusive = drive_->create("\\KEEP.TXT", 0, CreateMode::kExclusive);
  EXPECT_EQ(exclusive.error, dos::kErrExists);
  // Reading the file back shows that the refused create did not empty it on the way.
  EXPECT_EQ(get("\\KEEP.TXT"), "original");

  auto replace = drive_->create("\\KEEP.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(replace.ok());
  ASSERT_TRUE(replace.value->close().ok());
  // Nothing was written between the replacing create and the close, so the old content must be
  // gone and not merely open to being overwritten.
  EXPECT_EQ(get("\\KEEP.TXT"), "");

  auto fresh = drive_->create("\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(fresh.ok()) << fresh.error;
  ASSERT_TRUE(fresh.value->close().ok());
  EXPECT_TRUE(drive_->stat("\\NEW.TXT").ok());
}

TEST_P(DriveContract, RenameNeverReplaces) {
  put("\\ONE.TXT", "one");
  put("\\TWO.TXT", "two");
  EXPECT_EQ(drive_->rename("\\ONE.TXT", "\\TWO.TXT").error, dos::kErrExists);
  EXPECT_EQ(get("\\ONE.TXT"), "one");
  EXPECT_EQ(get("\\TWO.TXT"), "two");

  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  // A file, unlike a directory, may move to another parent by a rename.
  ASSERT_TRUE(drive_->rename("\\ONE.TXT", "\\SUB\\THREE.TXT").ok());
  EXPECT_EQ(drive_->stat("\\ONE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(get("\\SUB\\THREE.TXT"), "one");

  ASSERT_TRUE(drive_->rename("\\SUB", "\\DIR").ok());
  // Renaming a directory carries its content along: the file is reached through the new name
  // without having been touched itself.
  EXPECT_EQ(get("\\DIR\\THREE.TXT"), "one");
  EXPECT_EQ(drive_->rename("\\DIR", "\\TWO.TXT").error, dos::kErrExists);
  // A directory is renamed in place, never moved to another parent.
  ASSERT_TRUE(drive_->make_directory("\\OTHER").ok());
  EXPECT_EQ(drive_->rename("\\DIR", "\\OTHER\\DIR").error, dos::kErrAccess);
  EXPECT_EQ(get("\\DIR\\THREE.TXT"), "one");
}

// Every entry tells its name on the medium; a drive that keeps host names
// renames an entry to any of them, a drive that keeps DOS names only
// says so and changes nothing.
TEST_P(DriveContract, EntriesTellTheirNamesOnTheMediumAndTakeNewOnes) {
  put("\\NAMED.TXT", "named");
  put("\\OTHER.TXT", "other");
  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  put("\\SUB\\IN.TXT", "in");
  // Decides which half of the contract applies. Both kinds of drive must pass the checks in the
  // loop; after the first rename_host a drive with DOS names only is done.
  const bool keeps = drive_->keeps_host_names();
  for (const dos::DirEntry& entry : drive_->read_directory("\\").value) {
    EXPECT_FALSE(entry.dangling) << entry.dos_name;
    EXPECT_EQ(entry.link_target, "") << entry.dos_name;
    if (!keeps) {
      EXPECT_EQ(entry.host_name, entry.dos_name);
    }
    // A listing and a stat of the same entry must agree on the host name, whichever way a caller
    // came by it.
    EXPECT_EQ(drive_->stat("\\" + entry.dos_name).value.host_name, entry.host_name);
  }

  // The name is 220 bytes long (the euro sign takes three), has spaces and a comma and ends in a
  // long extension, so it cannot be a DOS name itself. rename_host has to answer with the DOS name
  // under which the entry can be reached from then on.
  const std::string wide = "Long name \xe2\x82\xac, " + std::string(200, 'x') + ".Text";
  const dos::DosResult<std::string> renamed = drive_->rename_host("\\NAMED.TXT", wide);
  if (!keeps) {
    EXPECT_EQ(renamed.error, dos::kErrDosNamesOnly);
    EXPECT_EQ(get("\\NAMED.TXT"), "named");
    return;
  }
  ASSERT_TRUE(renamed.ok()) << renamed.error;
  EXPECT_TRUE(dos::is_valid_dos_name(renamed.value)) << renamed.value;
  EXPECT_EQ(drive_->stat("\\NAMED.TXT").error, dos::kErrNoEntry);
  // The old DOS name is gone, so the calls that follow must use the name returned. Code that goes
  // on with the path it passed in would get kErrNoEntry.
  EXPECT_EQ(get("\\" + renamed.value), "named");
  EXPECT_EQ(drive_->stat("\\" + renamed.value).value.host_name, wide);
  // The same name again changes nothing.
  EXPECT_EQ(drive_->rename_host("\\" + renamed.value, wide).value, renamed.value);

  const std::string other = drive_->stat("\\OTHER.TXT").value.host_name;
  // Taking the name of another entry is refused, in contrast to taking one's own name again just
  // above.
  EXPECT_EQ(drive_->rename_host("\\" + renamed.value, other).error, dos::kErrExists);
  // The length 3 keeps the NUL and the "b" after it in the string; without it the name would be a
  // plain "a". The last name has 256 bytes, while the 220 bytes of the long name above are
  // accepted. The two reads after the loop show that the refusals left both files in place.
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."),
                                 std::string("a/b"), std::string("a\0b", 3), std::string(256, 'y')})
    EXPECT_EQ(drive_->rename_host("\\" + renamed.value, bad).error, dos::kErrInvalid) << bad;
  EXPECT_EQ(get("\\" + renamed.value), "named");
  EXPECT_EQ(get("\\OTHER.TXT"), "other");

  // Directories take host names in the same way, and what they hold is then reached through the
  // DOS name returned.
  const dos::DosResult<std::string> directory = drive_->rename_host("\\SUB", "a sub directory");
  ASSERT_TRUE(directory.ok()) << directory.error;
  EXPECT_EQ(get("\\" + directory.value + "\\IN.TXT"), "in");
  EXPECT_EQ(drive_->rename_host("\\", "root").error, dos::kErrAccess);
  EXPECT_EQ(drive_->rename_host("\\MISSING.TXT", "missing").error, dos::kErrNoEntry);
}

TEST_P(DriveContract, DirectoriesAndRemoval) {
  ASSERT_TRUE(drive_->make_directory("\\A").ok());
  EXPECT_EQ(drive_->make_directory("\\A").error, dos::kErrExists);
  ASSERT_TRUE(drive_->make_directory("\\A\\B").ok());
  put("\\A\\B\\F.TXT", "f");

  auto listing = drive_->read_directory("\\A\\B");
  ASSERT_TRUE(listing.ok());
  // "." and ".." come first in a subdirectory, whereas the root listing below has neither: there A
  // is the sole entry.
  EXPECT_EQ(names_of(listing.value), (std::vector<std::string>{".", "..", "F.TXT"}));
  EXPECT_TRUE(listing.value[0].attributes & dos::kAttrDirectory);
  EXPECT_TRUE(listing.value[1].attributes & dos::kAttrDirectory);
  auto root = drive_->read_directory("\\");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(names_of(root.value), std::vector<std::string>{"A"});
  EXPECT_EQ(root.value[0].attributes & dos::kAttrDirectory, dos::kAttrDirectory);

  // The refusals differ by cause: a directory with something in it gives kErrNotEmpty, remove on a
  // directory gives kErrAccess, and remove_directory on a file gives kErrNoEntry, as if no
  // directory of that name existed. The file has to go before the directory can.
  EXPECT_EQ(drive_->remove_directory("\\A\\B").error, dos::kErrNotEmpty);
  EXPECT_EQ(drive_->remove("\\A\\B").error, dos::kErrAccess);
  EXPECT_EQ(drive_->remove_directory("\\A\\B\\F.TXT").error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->remove("\\A\\B\\F.TXT").ok());
  EXPECT_EQ(drive_->stat("\\A\\B\\F.TXT").error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->remove_directory("\\A\\B").ok());
  EXPECT_EQ(drive_->stat("\\A\\B").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->remove_directory("\\").error, dos::kErrAccess);
}

// A listing names the entries of a whole listing in its order and reads
// any of them as read_directory gives it; what it read stays as it was
// when the directory changes afterwards.
TEST_P(DriveContract, ListingsReadTheEntriesOfWholeListings) {
  ASSERT_TRUE(drive_->make_directory("\\L").ok());
  // Created out of alphabetical order, with the path itself as content. The test does not ask for
  // a particular order, just for the same one from both kinds of listing.
  for (const char* name : {"\\L\\B.TXT", "\\L\\A.TXT", "\\L\\C.DAT"}) put(name, name);
  ASSERT_TRUE(drive_->make_directory("\\L\\SUB").ok());
  auto whole = drive_->read_directory("\\L");
  ASSERT_TRUE(whole.ok());
  auto listing = drive_->list_directory("\\L");
  ASSERT_TRUE(listing.ok());
  // A reference into what the result owns: listing has to outlive each use of l.
  dos::DirListing& l = *listing.value;
  ASSERT_EQ(l.size(), whole.value.size());
  for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l.dos_name(i), whole.value[i].dos_name);
  // Some of them, out of order.
  const std::vector<std::size_t> some = {l.size() - 1, 0, 2};
  std::vector<dos::DirEntry> read;
  // The listing has six entries: ".", "..", three files and SUB. The indices asked for are
  // therefore 5, 0 and 2, and the answers must come in that order, so that read[k] belongs to
  // some[k].
  l.read_entries(some, read);
  ASSERT_EQ(read.size(), some.size());
  for (std::size_t k = 0; k < some.size(); ++k) {
    const dos::DirEntry& want = whole.value[some[k]];
    EXPECT_EQ(read[k].dos_name, want.dos_name);
    EXPECT_EQ(read[k].host_name, want.host_name);
    EXPECT_EQ(read[k].attributes, want.attributes);
    EXPECT_EQ(read[k].size, want.size);
    EXPECT_EQ(read[k].date, want.date);
    // listed_identity is found through the namespace of its argument, DirEntry, which is why it
    // needs no dos:: here.
    EXPECT_EQ(listed_identity(read[k]), listed_identity(want));
  }
  // The drive changes the directory: the listing keeps its names.
  put("\\L\\D.TXT", "new");
  ASSERT_TRUE(drive_->remove("\\L\\A.TXT").ok());
  // One file came and one went, so the directory still has six entries and the size alone would
  // not reveal a listing that was read anew. Comparing the names does.
  ASSERT_EQ(l.size(), whole.value.size());
  for (std::size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l.dos_name(i), whole.value[i].dos_name);
  EXPECT_EQ(drive_->list_directory("\\NONE").error, dos::kErrNoEntry);
}

TEST_P(DriveContract, AttributesRoundTrip) {
  put("\\F.TXT", "x");
  ASSERT_TRUE(drive_->make_directory("\\D").ok());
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
    // Each round changes what the one before it set, so set_attributes must also work on a file
    // that is read-only at that moment. The closing plain archive case checks the way back from
    // all four bits.
    ASSERT_TRUE(drive_->set_attributes("\\F.TXT", attributes).ok());
    EXPECT_EQ(drive_->stat("\\F.TXT").value.attributes, attributes);
    ASSERT_TRUE(drive_->set_attributes("\\D", attributes).ok());
    // The directory bit is not among the bits passed in, yet it must survive: setting attributes
    // cannot turn a directory into a file.
    EXPECT_EQ(drive_->stat("\\D").value.attributes, attributes | dos::kAttrDirectory);
  }

  // Read-only is kept by DOS: no write opens, no replacing, no removal.
  ASSERT_TRUE(drive_->set_attributes("\\F.TXT", dos::kAttrReadOnly).ok());
  EXPECT_EQ(drive_->open("\\F.TXT", OpenMode::kWrite).error, dos::kErrAccess);
  EXPECT_EQ(drive_->create("\\F.TXT", 0, CreateMode::kReplace).error, dos::kErrAccess);
  EXPECT_EQ(drive_->remove("\\F.TXT").error, dos::kErrAccess);
  // The failed open, replace and removal must have left the content alone.
  EXPECT_EQ(get("\\F.TXT"), "x");

  auto created = drive_->create("\\H.TXT", dos::kAttrHidden, CreateMode::kExclusive);
  ASSERT_TRUE(created.ok()) << created.error;
  ASSERT_TRUE(created.value->close().ok());
  // Only the hidden bit was asked for; create adds the archive bit to it.
  EXPECT_EQ(drive_->stat("\\H.TXT").value.attributes, dos::kAttrHidden | dos::kAttrArchive);
}

TEST_P(DriveContract, DateTimeRoundTripAtTheLimits) {
  // The cases include the first and the last moment a DOS date and time can hold, and a leap day.
  // The seconds are even because a DOS time counts them in steps of two; an odd value could not
  // come back unchanged.
  struct Case {
    int year, month, day, hour, minute, second;
  };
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
      // The inner block ends the handle's life before the stat, so the date and time are checked
      // twice: through the open handle, and through the path once the close is done. A close that
      // stamped the file with the current time would fail the second check.
      auto file = drive_->open("\\T.TXT", OpenMode::kReadWrite);
      ASSERT_TRUE(file.ok());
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
  // Month 13 and 30 February both fit the bit fields of a packed DOS date, four bits for the month
  // and five for the day, so the value can be built. set_date_time has to check it against the
  // calendar.
  EXPECT_EQ(file.value->set_date_time(dos::make_dos_date(2001, 13, 1), 0).error,
            dos::kErrInvalid);
  EXPECT_EQ(file.value->set_date_time(dos::make_dos_date(2001, 2, 30), 0).error,
            dos::kErrInvalid);
}

TEST_P(DriveContract, VolumeLabel) {
  // A fresh drive has no label, which is reported as kErrNoEntry and not as an empty label.
  EXPECT_EQ(drive_->label().error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->set_label("backup 2").ok());
  EXPECT_EQ(drive_->label().value, "backup 2");  // kept as given
  ASSERT_TRUE(drive_->set_label("ELEVENCHARS").ok());
  EXPECT_EQ(drive_->label().value, "ELEVENCHARS");
  // "ELEVENCHARS" fills the eleven characters a label may have, and this one has twelve. "A*B" is
  // short enough, so there it is the character that is refused. The old label must outlast both
  // attempts.
  EXPECT_EQ(drive_->set_label("TWELVE CHARS").error, dos::kErrInvalid);
  EXPECT_EQ(drive_->set_label("A*B").error, dos::kErrInvalid);
  EXPECT_EQ(drive_->label().value, "ELEVENCHARS");
  ASSERT_TRUE(drive_->set_label("").ok());
  EXPECT_EQ(drive_->label().error, dos::kErrNoEntry);
  // Labels are no entries of the root.
  ASSERT_TRUE(drive_->set_label("VOL").ok());
  // No test before this one can have left files here, since each test gets a new scratch
  // directory; an entry in the root could come only from the label.
  EXPECT_TRUE(drive_->read_directory("\\").value.empty());
}

TEST_P(DriveContract, RootAndSpace) {
  auto root = drive_->stat("\\");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root.value.dos_name, "\\");
  EXPECT_TRUE(root.value.attributes & dos::kAttrDirectory);
  const dos::DiskSpace space = drive_->space();
  EXPECT_TRUE(space.valid);
  // Code that counts space in clusters divides by this value, so it must not be zero on a valid
  // answer.
  EXPECT_GT(space.bytes_per_cluster, 0u);
  EXPECT_GT(space.total_bytes, 0u);
  EXPECT_LE(space.free_bytes, space.total_bytes);
}

TEST_P(DriveContract, MissingNamesGiveNotFound) {
  put("\\FILE.TXT", "f");
  // A missing last component gives the same error from each of these calls, so callers can test
  // for one code whichever operation they tried.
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
  // FILE.TXT exists but is no directory, and that counts as not found too, not as an access error.
  EXPECT_EQ(drive_->stat("\\FILE.TXT\\X.TXT").error, dos::kErrNoEntry);
  // Here the source exists and the target's directory does not. The read below shows that the file
  // stayed where it was.
  EXPECT_EQ(drive_->rename("\\FILE.TXT", "\\NODIR\\FILE.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(get("\\FILE.TXT"), "f");
}

// Every call of a drive whose medium has gone fails with the critical
// error "not ready" (or answers "nothing" where it has no error to give).
TEST_P(DriveContract, EveryCallFailsNotReadyWhenTheMediumHasGone) {
  // The file, directory and label have to be made while the drive still works. They also make sure
  // that the errors below come from the lost medium and not from missing names.
  put("\\F.TXT", "f");
  ASSERT_TRUE(drive_->make_directory("\\D").ok());
  ASSERT_TRUE(drive_->set_label("VOL").ok());
  GetParam().take_medium_away(scratch_);
  // A critical error is passed as one number, the base kCritical plus the code of the cause, so it
  // cannot be taken for a plain kErrNoEntry.
  const int kNotReady = dos::kCritical + dos::kCriticalNotReady;
  EXPECT_FALSE(drive_->ready());
  EXPECT_EQ(drive_->read_directory("\\").error, kNotReady);
  EXPECT_EQ(drive_->stat("\\F.TXT").error, kNotReady);
  EXPECT_EQ(drive_->stat("\\").error, kNotReady);
  EXPECT_EQ(drive_->open("\\F.TXT", OpenMode::kRead).error, kNotReady);
  EXPECT_EQ(drive_->create("\\G.TXT", 0, CreateMode::kExclusive).error, kNotReady);
  EXPECT_EQ(drive_->create("\\F.TXT", 0, CreateMode::kReplace).error, kNotReady);
  EXPECT_EQ(drive_->remove("\\F.TXT").error, kNotReady);
  EXPECT_EQ(drive_->rename("\\F.TXT", "\\G.TXT").error, kNotReady);
  EXPECT_EQ(drive_->replace("\\F.TXT", "\\G.TXT").error, kNotReady);
  EXPECT_EQ(drive_->make_directory("\\E").error, kNotReady);
  EXPECT_EQ(drive_->remove_directory("\\D").error, kNotReady);
  EXPECT_EQ(drive_->set_attributes("\\F.TXT", dos::kAttrHidden).error, kNotReady);
  EXPECT_EQ(drive_->label().error, kNotReady);
  EXPECT_EQ(drive_->set_label("OTHER").error, kNotReady);
  // These calls have no error to return, so each has its own way of saying nothing: an invalid
  // flag, an empty name, an unknown identity, no path, or a mark of -1.
  EXPECT_FALSE(drive_->space().valid);
  EXPECT_EQ(drive_->host_name("\\F.TXT"), "");
  EXPECT_FALSE(drive_->identity("\\F.TXT").known);
  EXPECT_EQ(drive_->host_path("\\F.TXT"), std::nullopt);
  EXPECT_EQ(drive_->mark_unfinished("\\F.TXT"), -1);
  // The drive looked up F.TXT while the medium was there. Holding paths must not let it answer
  // from such memory now.
  drive_->hold_paths(true);
  EXPECT_EQ(drive_->stat("\\F.TXT").error, kNotReady);
  drive_->hold_paths(false);
}

TEST_P(DriveContract, ReplacePutsAFileInPlaceInOneStep) {
  put("\\OLD.TXT", "old");
  put("\\NEW.TMP", "new");
  // Taken before the replace, since afterwards the path leads to the new content and there would
  // be nothing left to compare with.
  const std::string kept_name = drive_->host_name("\\OLD.TXT");
  ASSERT_TRUE(drive_->replace("\\NEW.TMP", "\\OLD.TXT").ok());
  EXPECT_EQ(get("\\OLD.TXT"), "new");
  EXPECT_EQ(drive_->host_name("\\OLD.TXT"), kept_name);  // an existing target keeps its name
  EXPECT_EQ(drive_->stat("\\NEW.TMP").error, dos::kErrNoEntry);

  // A new target; the source may sit in another directory.
  ASSERT_TRUE(drive_->make_directory("\\SUB").ok());
  put("\\SUB\\A.TMP", "moved");
  // FRESH.TXT does not exist yet, so replace acts as a move here, and across directories. SUB must
  // be left with nothing but its two dot entries.
  ASSERT_TRUE(drive_->replace("\\SUB\\A.TMP", "\\FRESH.TXT").ok());
  EXPECT_EQ(get("\\FRESH.TXT"), "moved");
  EXPECT_EQ(drive_->read_directory("\\SUB").value.size(), 2u);  // "." and ".."

  // Never onto a directory or a read-only file; a missing source is 2.
  put("\\B.TMP", "b");
  EXPECT_EQ(drive_->replace("\\B.TMP", "\\SUB").error, dos::kErrAccess);
  ASSERT_TRUE(drive_->set_attributes("\\OLD.TXT", dos::kAttrReadOnly).ok());
  EXPECT_EQ(drive_->replace("\\B.TMP", "\\OLD.TXT").error, dos::kErrAccess);
  // Both sides are read after the refusals: a failed replace may lose neither the target nor the
  // source.
  EXPECT_EQ(get("\\OLD.TXT"), "new");
  EXPECT_EQ(get("\\B.TMP"), "b");
  EXPECT_EQ(drive_->replace("\\NONE.TMP", "\\X.TXT").error, dos::kErrNoEntry);
  EXPECT_EQ(drive_->stat("\\X.TXT").error, dos::kErrNoEntry);
}

// Copying inside the medium either copies and moves both positions, or
// refuses with 22 having copied nothing; reading and writing go on.
TEST_P(DriveContract, CopyToCopiesOrRefusesCleanly) {
  const std::string text(100000, 'q');
  // The four bytes of "head" are read first, so that the copy has to begin at the source's current
  // position. A copy from the start of the file would put "head" into the target.
  put("\\SRC.DAT", "head" + text);
  auto source = drive_->open("\\SRC.DAT", OpenMode::kRead);
  auto target = drive_->create("\\DST.DAT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(source.ok() && target.ok());
  char head[4];
  ASSERT_EQ(source.value->read(head, 4).value, 4u);
  std::size_t copied = 0;
  for (;;) {
    // The number is an upper limit and a step may copy less. With full steps the 100000 bytes go
    // as 40000, 40000 and 20000, and a further call answers 0 at the end of the source.
    auto step = source.value->copy_to(*target.value, 40000);
    if (step.error == dos::kErrInvalid) {
      EXPECT_EQ(step.value, 0u);
      EXPECT_EQ(copied, 0u);  // a pair refused once is refused from the start
      char buffer[4096];
      // After the refusal the rest is copied by hand with the same two handles. This comes out
      // right only if the refused call moved neither position and wrote nothing.
      for (;;) {
        auto got = source.value->read(buffer, sizeof buffer);
        ASSERT_TRUE(got.ok());
        if (got.value == 0) break;
        ASSERT_EQ(target.value->write(buffer, got.value).value, got.value);
      }
      break;
    }
    ASSERT_TRUE(step.ok()) << step.error;
    if (step.value == 0) break;
    EXPECT_LE(step.value, 40000u);
    copied += step.value;
  }
  // A seek by 0 from the current position just reports it. The source ends at 100004, the target
  // at 100000, the same whether copy_to or the loop by hand did the work.
  EXPECT_EQ(source.value->seek(0, SeekFrom::kCurrent).value, text.size() + 4);
  EXPECT_EQ(target.value->seek(0, SeekFrom::kCurrent).value, text.size());
  ASSERT_TRUE(target.value->close().ok());
  EXPECT_EQ(get("\\DST.DAT"), text);
}

// A hold lets the drive keep what it looked up, but its own changes are
// seen at once, inside the hold and after it.
TEST_P(DriveContract, HeldPathsStillShowTheDrivesOwnChanges) {
  ASSERT_TRUE(drive_->make_directory("\\DIR").ok());
  put("\\DIR\\A.TXT", "a");
  drive_->hold_paths(true);
  // Reading A.TXT gives the drive something to remember within the hold, so that the rename
  // further down has a remembered path to make stale.
  EXPECT_EQ(get("\\DIR\\A.TXT"), "a");
  put("\\DIR\\B.TXT", "b");
  EXPECT_EQ(get("\\DIR\\B.TXT"), "b");
  ASSERT_TRUE(drive_->rename("\\DIR\\A.TXT", "\\DIR\\C.TXT").ok());
  EXPECT_EQ(drive_->stat("\\DIR\\A.TXT").error, dos::kErrNoEntry);
  ASSERT_TRUE(drive_->replace("\\DIR\\B.TXT", "\\DIR\\C.TXT").ok());
  EXPECT_EQ(get("\\DIR\\C.TXT"), "b");
  // Renaming the directory affects the paths below it too: what was remembered under \DIR must no
  // longer answer, and \OTHER\C.TXT must be found although it was never looked up under that name.
  ASSERT_TRUE(drive_->rename("\\DIR", "\\OTHER").ok());
  EXPECT_EQ(get("\\OTHER\\C.TXT"), "b");
  EXPECT_EQ(drive_->stat("\\DIR\\C.TXT").error, dos::kErrNoEntry);
  drive_->hold_paths(false);
  // A.TXT became C.TXT and was then replaced by B.TXT, so one file is left once the hold is over.
  EXPECT_EQ(names_of(drive_->read_directory("\\OTHER").value),
            (std::vector<std::string>{".", "..", "C.TXT"}));
}

// Identities tell files apart and agree wherever the drive gives them.
TEST_P(DriveContract, IdentitiesAreConsistentAndDistinct) {
  put("\\ONE.TXT", "1");
  put("\\TWO.TXT", "2");
  ASSERT_TRUE(drive_->make_directory("\\DIR").ok());
  const dos::DirectoryIdentity one = drive_->identity("\\ONE.TXT");
  const dos::DirectoryIdentity two = drive_->identity("\\TWO.TXT");
  const dos::DirectoryIdentity dir = drive_->identity("\\DIR");
  ASSERT_TRUE(one.known && two.known && dir.known);
  EXPECT_FALSE(dir.pseudo);
  // Device and inode are compared as a pair, because an inode number tells files apart only within
  // one device.
  EXPECT_NE(std::make_pair(one.device, one.inode), std::make_pair(two.device, two.inode));
  EXPECT_NE(std::make_pair(one.device, one.inode), std::make_pair(dir.device, dir.inode));
  const dos::FileIdentity stated = drive_->stat("\\ONE.TXT").value.identity;
  EXPECT_TRUE(stated.known);
  EXPECT_EQ(std::make_pair(stated.device, stated.inode), std::make_pair(one.device, one.inode));
  // The same file is reached in three ways, by identity, by stat and through a listing, and they
  // must all give one identity. Otherwise code that compares an entry from a listing with a path
  // would take one file for two.
  for (const dos::DirEntry& entry : drive_->read_directory("\\").value) {
    if (entry.dos_name != "ONE.TXT") continue;
    EXPECT_TRUE(entry.identity.known);
    EXPECT_EQ(std::make_pair(entry.identity.device, entry.identity.inode),
              std::make_pair(one.device, one.inode));
    EXPECT_NE(dos::listed_identity(entry), 0u);
    EXPECT_EQ(dos::listed_identity(entry), dos::listed_identity(drive_->stat("\\ONE.TXT").value));
  }
  // A missing file or directory gives an unknown identity; there is no error code to look at, so
  // callers must check known before using the numbers.
  EXPECT_FALSE(drive_->identity("\\NONE.TXT").known);
  EXPECT_FALSE(drive_->identity("\\NODIR\\X").known);
}

// What a walk of the tree reads of a directory is what a whole listing
// shows of its directories, entry for entry, with the directory's identity
// as a path gives it; that holds for directories read ahead of the walk
// (a directory of many, entered one after the other) and after the
// drive's own changes, which no listing read before may hide.
TEST_P(DriveContract, WalkListingsShowTheDirectoriesOfWholeListings) {
  // Takes the entries by value because it thins them out. Hidden and system directories stay in,
  // since a walk has to show them as well.
  const auto directories_of = [](std::vector<dos::DirEntry> entries) {
    std::erase_if(entries, [](const dos::DirEntry& e) {
      return (e.attributes & dos::kAttrDirectory) == 0 || e.dos_name == "." || e.dos_name == "..";
    });
    return entries;
  };
  // The ASSERT leaves only this lambda, but it does so before the loop could index past the end of
  // the shorter list. Names, host names and the directory bit are compared, not the other
  // attributes.
  const auto same = [](const std::vector<dos::DirEntry>& walk, const std::vector<dos::DirEntry>& whole) {
    ASSERT_EQ(walk.size(), whole.size());
    for (std::size_t k = 0; k < walk.size(); ++k) {
      SCOPED_TRACE(whole[k].dos_name);
      EXPECT_EQ(walk[k].dos_name, whole[k].dos_name);
      EXPECT_EQ(walk[k].host_name, whole[k].host_name);
      EXPECT_NE(walk[k].attributes & dos::kAttrDirectory, 0);
    }
  };
  // Ten directories of a directory, each with a hidden and a plain one
  // inside and a file beside them.
  ASSERT_TRUE(drive_->make_directory("\\TOP").ok());
  put("\\TOP\\NOTE.TXT", "n");
  for (int k = 0; k < 10; ++k) {
    const std::string dir = "\\TOP\\D" + std::to_string(k);
    ASSERT_TRUE(drive_->make_directory(dir).ok());
    ASSERT_TRUE(drive_->make_directory(dir + "\\SHY").ok());
    ASSERT_TRUE(drive_->make_directory(dir + "\\PLAIN").ok());
    ASSERT_TRUE(drive_->set_attributes(dir + "\\SHY", dos::kAttrHidden | dos::kAttrSystem).ok());
    put(dir + "\\F.TXT", "f");
  }
  // Parents come before their children and the siblings in order, as a walk would enter them, so
  // that a drive that reads ahead gets the chance to do so.
  for (const std::string dir : {"\\", "\\TOP", "\\TOP\\D0", "\\TOP\\D1", "\\TOP\\D2"}) {
    SCOPED_TRACE(dir);
    dos::DirectoryIdentity identity;
    auto walk = drive_->read_subdirectories(dir, false, identity);
    ASSERT_TRUE(walk.ok()) << walk.error;
    same(walk.value, directories_of(drive_->read_directory(dir).value));
    // Asked separately by path, to check the identity that read_subdirectories filled in along
    // with the entries.
    const dos::DirectoryIdentity by_path = drive_->identity(dir);
    EXPECT_TRUE(identity.known);
    EXPECT_EQ(std::make_pair(identity.device, identity.inode),
              std::make_pair(by_path.device, by_path.inode));
    EXPECT_FALSE(identity.pseudo);
  }
  // The walk goes on into D3 after the drive changed D4 and D5.
  dos::DirectoryIdentity identity;
  ASSERT_TRUE(drive_->read_subdirectories("\\TOP", false, identity).ok());
  ASSERT_TRUE(drive_->read_subdirectories("\\TOP\\D3", false, identity).ok());
  // Neither D4 nor D5 has been walked yet, but a drive may have read them ahead while TOP and D3
  // were listed. One gains a directory and the other has the attributes of an entry changed, so
  // anything read ahead for them is out of date.
  ASSERT_TRUE(drive_->make_directory("\\TOP\\D4\\NEW").ok());
  ASSERT_TRUE(drive_->set_attributes("\\TOP\\D5\\SHY", 0).ok());
  for (const std::string dir : {"\\TOP\\D4", "\\TOP\\D5"}) {
    SCOPED_TRACE(dir);
    auto walk = drive_->read_subdirectories(dir, false, identity);
    ASSERT_TRUE(walk.ok()) << walk.error;
    same(walk.value, directories_of(drive_->read_directory(dir).value));
  }
  // D4 now holds SHY, PLAIN and NEW; its file F.TXT is not counted.
  EXPECT_EQ(drive_->read_subdirectories("\\TOP\\D4", false, identity).value.size(), 3u);
  EXPECT_EQ(drive_->read_subdirectories("\\TOP\\NONE", false, identity).error, dos::kErrNoEntry);
  // The variable is reused from earlier calls that succeeded, so the failed one has to reset it
  // and must not leave the identity of another directory behind.
  EXPECT_FALSE(identity.known);
}

// A file marked unfinished is undone at an abnormal end (as the program
// ends: its handles closed, then the marks carried out); a cleared mark
// keeps it.
TEST_P(DriveContract, MarkedFilesAreUndoneAtTheEnd) {
  // The unfinished round has to come first: it leaves no PART.DAT, so the exclusive create of the
  // second round can succeed. The other way round, the file kept would make it fail.
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished);
    auto file = drive_->create("\\PART.DAT", 0, CreateMode::kExclusive);
    ASSERT_TRUE(file.ok()) << file.error;
    ASSERT_EQ(file.value->write("part", 4).value, 4u);
    const int mark = drive_->mark_unfinished("\\PART.DAT");
    ASSERT_GE(mark, 0);
    // The mark is cleared while the file is still open; closing it does not clear the mark, as the
    // first round shows.
    if (finished) dos::clear_unfinished(mark);
    ASSERT_TRUE(file.value->close().ok());
    dos::remove_unfinished_files();
    // The file must exist exactly when its mark was cleared: gone in the first round, there in the
    // second.
    EXPECT_EQ(drive_->stat("\\PART.DAT").ok(), finished);
  }
  EXPECT_EQ(get("\\PART.DAT"), "part");
  EXPECT_EQ(drive_->mark_unfinished("\\NONE.DAT"), -1);
}

// The drive is rooted in a subdirectory of the scratch directory, not in the scratch directory
// itself, so that the medium can be removed while the scratch directory stays.
std::unique_ptr<dos::Drive> make_host_drive(const TempDir& scratch) {
  return std::make_unique<dos::HostDrive>(scratch.make_dir("root"));
}

// The tests' wrapper forwards every call: it must keep the same promises.
std::unique_ptr<dos::Drive> make_wrapped_drive(const TempDir& scratch) {
  return std::make_unique<WrappedDrive>(scratch.make_dir("root"));
}

// Must name the same subdirectory as the two makers above. With another name nothing would be
// removed, and the tests for a lost medium would find the drive still ready.
void remove_root(const TempDir& scratch) { std::filesystem::remove_all(scratch / "root"); }

// Runs the whole suite once for each maker. The last argument takes the test's suffix from the
// maker's name, as in Drives/DriveContract.RootAndSpace/HostDrive, so the names must differ and
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drives, DriveContract,
                         ::testing::Values(DriveMaker{"HostDrive", make_host_drive, remove_root},
                                           DriveMaker{"WrappedDrive", make_wrapped_drive,
                                                      remove_root}),
                         drive_maker_name);

}  // namespace test
