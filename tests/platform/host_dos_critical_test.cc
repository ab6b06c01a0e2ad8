/*
 * Exercises critical errors in HostDos: a failing call is offered to a hook, whose answer decides
 * whether it is tried again or fails. The trouble comes from a drive root renamed away, a drive
 * that damages chosen writes, and a FaultyDos wrapper that fails chosen calls. logging_hook
 * records into the log that the global hook_log points to, so a test sets that pointer before it
 * installs the hook. Without a hook, the same failures come back as plain DOS error numbers.
 */
#include "platform/host_dos.h"

#include <cstdio>
#include <cstring>

#include "platform/host_dos_fixture.h"
#include "platform/host_drive.h"
#include "support/dos_wrapper.h"
#include "support/wrapped_drive.h"

namespace dos {
namespace {

using HostDosCriticalTest = HostDosTest;

// What the test hooks saw and what they do before answering.
struct HookLog {
  std::vector<CriticalError> calls;
  std::string restore_from, restore_to;  // renamed back on the first call
  CriticalAnswer answer = CriticalAnswer::kRetry;
};
// The hook has no argument for context, so the log is reached through this pointer. It points at a
// local of the running test and must be set before the hook can be called.
HookLog* hook_log = nullptr;

CriticalAnswer logging_hook(const CriticalError& error) {
  hook_log->calls.push_back(error);
  // Repairs the drive before answering, so that a retry can succeed. Clearing restore_from limits
  // this to one call: when the root is moved away again later, it stays away.
  if (!hook_log->restore_from.empty()) {
    EXPECT_EQ(std::rename(hook_log->restore_from.c_str(), hook_log->restore_to.c_str()), 0);
    hook_log->restore_from.clear();
  }
  return hook_log->answer;
}

TEST_F(HostDosCriticalTest, VanishedRootIsNotReadyUntilItComesBack) {
  tmp.write_file("c/x", "");
  tmp.write_file("d/file.txt", "data");
  auto host = start({{'C', "c"}, {'D', "d"}}, "c");
  ASSERT_EQ(std::rename((tmp / "d").c_str(), (tmp / "gone").c_str()), 0);

  // Without a hook the call fails with a plain number.
  EXPECT_FALSE(host->drive_valid(4));
  EXPECT_EQ(host->open_file("D:\\FILE.TXT", OpenMode::kRead).error, kErrNoEntry);
  EXPECT_EQ(dos_last_error(), kErrNoEntry);
  // Drive 4 is D: here, counted from 1; the device word checked below counts from 0 and gives 3.
  EXPECT_FALSE(host->disk_space(4).valid);

  HookLog log;
  log.restore_from = tmp / "gone";
  log.restore_to = tmp / "d";
  hook_log = &log;
  set_critical_error_hook(logging_hook);
  // The first try fails because d is gone, the hook renames it back and answers Retry, and the
  // second try opens the file. One logged call shows that the hook was not asked again.
  DosResult<int> opened = host->open_file("D:\\FILE.TXT", OpenMode::kRead);
  ASSERT_TRUE(opened.ok()) << opened.error;
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].device_word, 3);  // disk error, drive D
  EXPECT_EQ(log.calls[0].code, kCriticalNotReady);
  char text[4];
  EXPECT_EQ(host->read_file(opened.value, text, 4).value, 4u);
  EXPECT_TRUE(host->drive_valid(4));
  ASSERT_TRUE(host->close_file(opened.value).ok());

  // A hook that answers Abort (and returns, which the real one never does)
  // leaves the call failed.
  ASSERT_EQ(std::rename((tmp / "d").c_str(), (tmp / "gone").c_str()), 0);
  log.answer = CriticalAnswer::kAbort;
  EXPECT_EQ(host->make_directory("D:\\NEW").error, kErrNoEntry);
  EXPECT_EQ(log.calls.size(), 2u);
  hook_log = nullptr;
}

// A drive whose files drop the first byte of one write, as a failing
// medium might; everything else goes to the host drive.
class CorruptingFile final : public test::WrappedFile {
 public:
  // corrupt counts the writes still to be damaged. The test owns it and shares it with the drive
  // and its files, so it can be set again while the drive is in use.
  CorruptingFile(std::unique_ptr<DriveFile> file, int* corrupt)
      : WrappedFile(std::move(file)), corrupt_(corrupt) {}
  DosResult<std::size_t> write(const void* b, std::size_t n) override {
    if (*corrupt_ > 0 && n > 0) {
      --*corrupt_;
      // Works on a copy, since the caller's bytes are const and are what the data read back must
      // match. One byte changes and the length doesn't, so "abc" becomes "4bc" and the count gives
      // no sign of it.
      std::string bad(static_cast<const char*>(b), n);
      bad[0] = static_cast<char>(bad[0] ^ 0x55);
      return WrappedFile::write(bad.data(), n);
    }
    return WrappedFile::write(b, n);
  }

 private:
  int* corrupt_;
};

class CorruptingDrive final : public test::WrappedDrive {
 public:
  CorruptingDrive(std::string root, int* corrupt) : WrappedDrive(std::move(root)), corrupt_(corrupt) {}

 protected:
  std::unique_ptr<DriveFile> wrap_file(std::unique_ptr<DriveFile> file) override {
    return std::make_unique<CorruptingFile>(std::move(file), corrupt_);
  }

 private:
  int* corrupt_;
};

TEST_F(HostDosCriticalTest, VerifyReadsBackEveryWrite) {
  tmp.make_dir("c");
  int corrupt = 0;
  std::vector<DriveMount> mounts;
  mounts.push_back({2, std::make_unique<CorruptingDrive>(tmp / "c", &corrupt)});
  ASSERT_EQ(::chdir((tmp / "c").c_str()), 0);
  HostDos host(std::move(mounts), 64);

  auto write_file = [&](const char* name, const char* text) {
    DosResult<int> h = host.create_file(name, 0, CreateMode::kReplace);
    EXPECT_TRUE(h.ok());
    DosResult<std::size_t> r = host.write_file(h.value, text, std::strlen(text));
    EXPECT_TRUE(host.close_file(h.value).ok());
    return r;
  };

  // Verify off: the damage goes unnoticed.
  corrupt = 1;
  EXPECT_FALSE(host.verify());
  EXPECT_TRUE(write_file("A.TXT", "abc").ok());
  EXPECT_NE(tmp.read_file("c/a.txt"), "abc");

  // Verify on, no hook: the write fails as a write fault.
  host.set_verify(true);
  EXPECT_TRUE(host.verify());
  corrupt = 1;
  EXPECT_EQ(write_file("B.TXT", "abc").error, kErrUnknown);
  EXPECT_EQ(dos_last_error(), kErrUnknown);

  // Verify on with a hook: Retry writes the bytes again at the same place.
  HookLog log;
  hook_log = &log;
  set_critical_error_hook(logging_hook);
  corrupt = 1;
  DosResult<int> h = host.create_file("C.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(h.ok());
  ASSERT_TRUE(host.write_file(h.value, "first,", 6).ok());
  // The damage hit the first write, at offset 0. Its retry must leave the position at 6, or
  // "second" would land in the wrong place.
  DosResult<std::size_t> second = host.write_file(h.value, "second", 6);
  ASSERT_TRUE(host.close_file(h.value).ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value, 6u);
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].code, kCriticalWriteFault);
  EXPECT_EQ(log.calls[0].device_word, 2);
  EXPECT_EQ(tmp.read_file("c/c.txt"), "first,second");
  EXPECT_TRUE(write_file("D.TXT", "clean").ok());
  EXPECT_EQ(tmp.read_file("c/d.txt"), "clean");
  hook_log = nullptr;
}

TEST_F(HostDosCriticalTest, FaultyDosFailsChosenCalls) {
  tmp.write_file("c/old.txt", "x");
  auto host = start({{'C', "c"}}, "c");
  test::FaultyDos faulty(*host);

  auto write_four = [&](std::vector<int>& errors) {
    DosResult<int> h = faulty.create_file("OUT.TXT", 0, CreateMode::kReplace);
    ASSERT_TRUE(h.ok());
    // One byte per call makes the nth letter the nth write, so the letter absent from the file
    // tells which write failed.
    for (char c : std::string("abcd")) errors.push_back(faulty.write_file(h.value, &c, 1).error);
    ASSERT_TRUE(faulty.close_file(h.value).ok());
  };
  // A failed write leaves no gap: with the second of "abcd" refused, the file holds "acd". With
  // and_after set, the fault lasts from the third write on and leaves "ab".
  const struct {
    const char* name;
    int n;
    test::WriteFault fault;
    bool and_after;
    std::vector<int> errors;
    const char* content;
  } cases[] = {
      {"second write, disk full", 2, test::WriteFault::kDiskFull, false, {0, kErrNoSpace, 0, 0}, "acd"},
      {"from the third on", 3, test::WriteFault::kDiskFull, true, {0, 0, kErrNoSpace, kErrNoSpace}, "ab"},
      {"read-only without hook", 1, test::WriteFault::kReadOnly, false, {kErrAccess, 0, 0, 0}, "bcd"},
      {"I/O error without hook", 4, test::WriteFault::kIoError, false, {0, 0, 0, kErrUnknown}, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each call starts the count again and replaces the former fault; the third case fails on its
    // first write although eight went before.
    faulty.fail_write(c.n, c.fault, c.and_after);
    std::vector<int> errors;
    write_four(errors);
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(tmp.read_file("c/out.txt"), c.content);
  }

  // With a hook, a write-protected fault is offered to it; Retry goes on.
  HookLog log;
  hook_log = &log;
  set_critical_error_hook(logging_hook);
  faulty.fail_write(2, test::WriteFault::kReadOnly);
  std::vector<int> errors;
  write_four(errors);
  EXPECT_EQ(errors, (std::vector<int>{0, 0, 0, 0}));
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].code, kCriticalWriteProtected);
  EXPECT_EQ(tmp.read_file("c/out.txt"), "abcd");
  hook_log = nullptr;
  set_critical_error_hook(nullptr);

  faulty.fail_create(1, kErrNoSpace);
  EXPECT_EQ(faulty.create_file("NEW.TXT", 0, CreateMode::kReplace).error, kErrNoSpace);
  EXPECT_EQ(dos_last_error(), kErrNoSpace);
  DosResult<int> again = faulty.create_file("NEW.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(again.ok());  // only the first was to fail
  ASSERT_TRUE(faulty.close_file(again.value).ok());
  faulty.fail_open(2);
  DosResult<int> opened = faulty.open_file("OLD.TXT", OpenMode::kRead);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(faulty.open_file("OLD.TXT", OpenMode::kRead).error, kErrNoEntry);
  ASSERT_TRUE(faulty.close_file(opened.value).ok());
  faulty.fail_rename(1);
  EXPECT_EQ(faulty.rename("OLD.TXT", "NEWER.TXT").error, kErrAccess);
  // The refused rename left the file under its old name; the next one goes through, as the fault
  // was for one call.
  EXPECT_EQ(tmp.read_file("c/old.txt"), "x");
  EXPECT_TRUE(faulty.rename("OLD.TXT", "NEWER.TXT").ok());
}

}  // namespace
}  // namespace dos
