// Copies that fail part way: a full disk, failing writes and reads, a copy
// that reads back wrong, a read-only medium.  In every case the message
// names the file and no byte of an existing file is lost.
#include "fileops/copy.h"

#include <sys/mount.h>

#include <cstring>

#include "support/dos_wrapper.h"
#include "tests/fileops/copy_fixture.h"
#include "ui/prompts.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

// Fails the n-th read with an error, and copies nothing inside the medium.
class FailingReads : public test::DosWrapper {
 public:
  // The count starts at 1: with 3 the first two reads succeed, the third fails and later ones work
  // again.
  FailingReads(dos::Dos& target, int n) : DosWrapper(target), fail_at_(n) {}
  dos::DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) override {
    if (++reads_ == fail_at_) {
      // The count returned is 0, as at the end of a file, so only the error code tells the two
      // apart.
      dos::set_dos_last_error(dos::kErrUnknown);
      return {0, dos::kErrUnknown};
    }
    return DosWrapper::read_file(handle, buffer, count);
  }
  // Refusing this leaves the copy to read block by block, so the counted reads do take place.
  dos::DosResult<std::size_t> copy_data(int, int, std::size_t) override {
    return {0, dos::kErrInvalid};
  }

 private:
  int fail_at_;
  int reads_ = 0;
};

// Changes one byte of every write after the layer has been asked to
// verify, and notes whether the verify flag was on while writing.
class CorruptingWrites : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override {
    // Stays true once seen, so it can be checked after the copy has put the flag back.
    verify_seen = verify_seen || verify();
    // The buffer is const and belongs to the caller, so the change is made in a duplicate.
    std::vector<std::uint8_t> changed(static_cast<const std::uint8_t*>(buffer),
                                      static_cast<const std::uint8_t*>(buffer) + count);
    // Flipping all bits makes sure the byte differs: 0x61 becomes 0x9E. The length stays right and
    // the write reports success, so the damage shows only when the copy is read back. An empty
    // write has no byte to change.
    if (corrupt && !changed.empty()) changed[0] ^= 0xFF;
    return DosWrapper::write_file(handle, changed.data(), count);
  }
  bool corrupt = true;
  bool verify_seen = false;
};

// Calls copy_one_file directly, over a DOS layer that fails on purpose or over a tmpfs that is too
// small or read-only. The overwrite check is off, so the one Escape a test feeds is there for the
// error box and not for a question.
class CopyFaultTest : public CopyFixture {
 protected:
  void SetUp() override {
    CopyFixture::SetUp();
    app::settings().overwrite_check = 0;
    tmp.write_file("c/SUB/ALPHA.TXT", "the old copy");
    // Four buffers of 65535 bytes hold only 262140, so this file takes at least five, and a
    // failure at the third read or write comes in mid-file.
    tmp.write_file("c/BIG.DAT", std::string(300000, 'x'));
  }
  void TearDown() override {
    // A test's wrapper is a local of its body and is gone by now, so the host layer goes back
    // first. The tmpfs is detached before the base class clears up, since a folder with a mount on
    // it can't be removed.
    dos::set_dos(host.get());
    if (!mounted_.empty()) ::umount2(mounted_.c_str(), MNT_DETACH);
    CopyFixture::TearDown();
  }
  // A tmpfs of `options` over the temporary folder "d", as drive D:.
  bool mount_tmpfs(const char* options) {
    const std::string where = tmp.make_dir("d");
    // Mounting needs privileges. On failure mounted_ stays empty, so TearDown detaches nothing,
    // and the caller skips its test.
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_ = where;
    mount_d(where);
    return true;
  }
  void expect_message(const std::string& text) {
    // The Escape must also have been used, which shows that the box did wait for a key.
    EXPECT_TRUE(box_showed(text)) << text;
    EXPECT_TRUE(answers_used());
  }
  std::string mounted_;
};

TEST_F(CopyFaultTest, FailedWritesKeepTheOldFileAndLeaveNoPartialCopy) {
  struct Case {
    test::WriteFault fault;
    int n;
  } cases[] = {{test::WriteFault::kDiskFull, 1}, {test::WriteFault::kDiskFull, 3},
               {test::WriteFault::kIoError, 2}, {test::WriteFault::kReadOnly, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    test::FaultyDos faulty(*host);
    dos::set_dos(&faulty);
    faulty.fail_write(c.n, c.fault);
    tmp.write_file("c/SUB/BIG.DAT", "old big");
    ui::test::feed_reset();
    feed({"\x1b"});
    EXPECT_FALSE(copy_one_file("C:\\SUB\\BIG.DAT", "C:\\BIG.DAT", data(), 65535, 0x2A21, 0, 0));
    // The text is the same for a full disk, an I/O error and a read-only medium.
    expect_message("Error writing to BIG.DAT: Disk may be full");
    // One failure only: the copy gives up at once and does not try the write again.
    EXPECT_EQ(faulty.failed_writes(), 1);
    EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT"), "old big");
    EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"ALPHA.TXT", "BIG.DAT", "INNER.TXT"}));
    dos::set_dos(host.get());
  }
}

TEST_F(CopyFaultTest, ReadErrorIsReportedAndNotTakenForTheEnd) {
  // Were the error taken for the end of the file, the old copy would be replaced by an empty file
  // at 1 and by the first two blocks at 3.
  for (int n : {1, 3}) {
    SCOPED_TRACE(n);
    FailingReads reads(*host, n);
    dos::set_dos(&reads);
    tmp.write_file("c/SUB/BIG.DAT", "old big");
    ui::test::feed_reset();
    feed({"\x1b"});
    EXPECT_FALSE(copy_one_file("C:\\SUB\\BIG.DAT", "C:\\BIG.DAT", data(), 65535, 0x2A21, 0, 0));
    expect_message(std::string("Error reading BIG.DAT: ") + ui::error_message(dos::kErrUnknown));
    EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT"), "old big");
    EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"ALPHA.TXT", "BIG.DAT", "INNER.TXT"}));
    dos::set_dos(host.get());
  }
  // A new file whose source cannot be read is not left half written.
  FailingReads reads(*host, 3);
  dos::set_dos(&reads);
  ui::test::feed_reset();
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("C:\\SUB\\NEW.DAT", "C:\\BIG.DAT", data(), 65535, 0x2A21, 0, 0));
  expect_message(std::string("Error reading BIG.DAT: ") + ui::error_message(dos::kErrUnknown));
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"ALPHA.TXT", "BIG.DAT", "INNER.TXT"}));
  dos::set_dos(host.get());
}

TEST_F(CopyFaultTest, VerifyReadsTheCopyBackAndDropsOneThatDiffers) {
  app::settings().dos_verify = 1;
  CorruptingWrites writes(*host);
  dos::set_dos(&writes);
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("C:\\SUB\\ALPHA.TXT", "C:\\ALPHA.TXT", data(), 65535, 0x2A21, 0, 0));
  expect_message("Error writing to ALPHA.TXT: Verify failed");
  EXPECT_TRUE(writes.verify_seen);
  // A failed copy has to put the verify flag back as well.
  EXPECT_FALSE(dos::dos().verify());
  EXPECT_EQ(tmp.read_file("c/SUB/ALPHA.TXT"), "the old copy");
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"ALPHA.TXT", "INNER.TXT"}));

  // A good copy with the flag already on leaves it on.
  writes.corrupt = false;
  dos::dos().set_verify(true);
  EXPECT_TRUE(copy_one_file("C:\\SUB\\ALPHA.TXT", "C:\\ALPHA.TXT", data(), 65535, 0x2A21, 0, 0));
  EXPECT_TRUE(dos::dos().verify());
  EXPECT_EQ(tmp.read_file("c/SUB/ALPHA.TXT"), "aaaa");
}

TEST_F(CopyFaultTest, TargetFileSystemFillingUpKeepsTheOldFile) {
  // 128k is 131072 bytes, less than half of the 300000 in BIG.DAT, so the medium fills up during
  // the copy.
  if (!mount_tmpfs("size=128k")) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  tmp.write_file("d/BIG.DAT", "old big on d");
  for (int verify : {0, 1}) {
    SCOPED_TRACE(verify);
    app::settings().dos_verify = static_cast<std::uint8_t>(verify);
    ui::test::feed_reset();
    feed({"\x1b"});
    EXPECT_FALSE(copy_one_file("D:\\BIG.DAT", "C:\\BIG.DAT", data(), 65535, 0x2A21, 0, 0));
    expect_message("Error writing to BIG.DAT: Disk may be full");
    EXPECT_EQ(tmp.read_file("d/BIG.DAT"), "old big on d");
    EXPECT_EQ(host_names("d"), (std::vector<std::string>{"BIG.DAT"}));
  }
  // A new file that does not fit leaves nothing.
  ui::test::feed_reset();
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("D:\\NEW.DAT", "C:\\BIG.DAT", data(), 65535, 0x2A21, 0, 0));
  EXPECT_EQ(host_names("d"), (std::vector<std::string>{"BIG.DAT"}));
}

TEST_F(CopyFaultTest, ReadOnlyMediumRefusesTheCopy) {
  if (!mount_tmpfs("size=128k")) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  tmp.write_file("d/ALPHA.TXT", "kept");
  // The medium turns read-only only now, since ALPHA.TXT had to be written to it first.
  if (::mount(nullptr, mounted_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("D:\\ALPHA.TXT", "C:\\ALPHA.TXT", data(), 65535, 0x2A21, 0, 0));
  // The refusal comes when the target is opened, so the message differs from that of a failed
  // write.
  expect_message("Can't open ALPHA.TXT: Permission denied");
  EXPECT_EQ(tmp.read_file("d/ALPHA.TXT"), "kept");
}

}  // namespace
}  // namespace fileops::testing
