/*
 * Runs DOS file, directory, device and memory calls against real host directories and checks both
 * what the calls return and what they leave on the host. Tests build a temporary tree first, then
 * start a host with drive letters mapped onto it, so a DOS name such as NEW.TXT is matched to
 * c/new.txt. Open handles, the memory arena and path holds are state of that host, so the order of
 * calls inside a test matters.
 */
#include "platform/host_dos.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/dos_time.h"
#include "platform/host_dos_fixture.h"
#include "support/environment.h"

namespace dos {
namespace {

using HostDosFilesTest = HostDosTest;

// Reads from the handle's present position, not from the start, until a successful read returns no
// bytes. Eleven bytes take at least three reads, such as 7, 4 and 0.
std::string read_all(HostDos& host, int handle) {
  std::string text;
  char chunk[7];  // small, so reads come in several pieces
  for (;;) {
    DosResult<std::size_t> got = host.read_file(handle, chunk, sizeof chunk);
    EXPECT_TRUE(got.ok());
    // A failed read has to end the loop too, or a bad handle would keep it running forever.
    if (!got.ok() || got.value == 0) return text;
    text.append(chunk, got.value);
  }
}

TEST_F(HostDosFilesTest, HandlesCreateWriteSeekReadClose) {
  tmp.make_dir("c");
  auto host = start({{'C', "c"}}, "c");
  DosResult<int> first = host->create_file("NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(first.ok()) << first.error;
  EXPECT_EQ(first.value, 5);
  DosResult<std::size_t> wrote = host->write_file(first.value, "hello world", 11);
  ASSERT_TRUE(wrote.ok());
  EXPECT_EQ(wrote.value, 11u);
  // The write leaves the position at 11, where a read would give nothing. Five back from the end
  // is 11 - 5 = 6, the offset of the w in world.
  EXPECT_EQ(host->seek_file(first.value, -5, SeekFrom::kEnd).value, 6u);
  EXPECT_EQ(read_all(*host, first.value), "world");

  // Opened while the first handle is still open: the two share a file but not a position, so this
  // one later reads all eleven bytes.
  DosResult<int> second = host->open_file("c:\\new.txt", OpenMode::kRead);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(second.value, 6);
  // Each handle tells the file's stamp as the drive gives it.
  const DosResult<FileStamp> stamp = host->file_stamp(second.value);
  ASSERT_TRUE(stamp.ok());
  EXPECT_EQ(stamp.value.size, 11u);
  EXPECT_TRUE(host->file_stamp(first.value).value.same_as(stamp.value));
  ASSERT_TRUE(host->close_file(first.value).ok());
  // The lowest free handle is given out again.
  EXPECT_EQ(host->open_file("NEW.TXT", OpenMode::kRead).value, 5);
  EXPECT_EQ(read_all(*host, second.value), "hello world");

  // The seconds are even because a packed DOS time counts them in steps of two; an odd value could
  // not come back unchanged.
  const DosDate date = make_dos_date(1999, 12, 31);
  const DosTime time = make_dos_time(23, 58, 20);
  ASSERT_TRUE(host->set_file_date_time(second.value, date, time).ok());
  DosDate got_date = 0;
  DosTime got_time = 0;
  ASSERT_TRUE(host->get_file_date_time(second.value, got_date, got_time).ok());
  EXPECT_EQ(got_date, date);
  EXPECT_EQ(got_time, time);
  ASSERT_TRUE(host->close_file(second.value).ok());
  // This is the handle reopened above, whose number was compared but not kept.
  ASSERT_TRUE(host->close_file(5).ok());

  // Replace truncates; exclusive refuses an existing name.
  EXPECT_EQ(host->create_file("NEW.TXT", 0, CreateMode::kExclusive).error, kErrExists);
  DosResult<int> replaced = host->create_file("NEW.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(replaced.ok());
  ASSERT_TRUE(host->close_file(replaced.value).ok());
  EXPECT_EQ(tmp.read_file("c/new.txt"), "");

  char byte;
  // This number was valid until the close above, so it shows that a freed handle is refused, not
  // just one that was never given out.
  const int closed = replaced.value;
  EXPECT_EQ(host->read_file(closed, &byte, 1).error, kErrBadHandle);
  EXPECT_EQ(dos_last_error(), kErrBadHandle);
  EXPECT_EQ(host->write_file(4, &byte, 1).error, kErrBadHandle);
  EXPECT_EQ(host->close_file(closed).error, kErrBadHandle);
  EXPECT_EQ(host->seek_file(999, 0, SeekFrom::kStart).error, kErrBadHandle);
  EXPECT_EQ(host->file_stamp(closed).error, kErrBadHandle);
}

// The refused calls share one host and one tree, so each must leave no trace: FILE.TXT is the
// source of three renames, and one that went through would change the outcome of the next.
TEST_F(HostDosFilesTest, ErrorNumbersOfFailingCalls) {
  tmp.write_file("c/file.txt", "x");
  tmp.write_file("c/full/inside.txt", "x");
  tmp.make_dir("c/empty");
  tmp.make_dir("d");
  auto host = start({{'C', "c"}, {'D', "d"}}, "c");
  // The rmdir current case relies on this. EMPTY has nothing in it, so its removal is refused for
  // being the current directory and not for its contents.
  ASSERT_TRUE(host->change_directory("EMPTY").ok());
  // Lambdas without captures convert to plain function pointers, so the host is passed in. Calls
  // that return a value with their error are narrowed to a DosStatus to fit one signature.
  const struct {
    const char* name;
    DosStatus (*call)(HostDos&);
    int error;
  } cases[] = {
      {"open missing", [](HostDos& h) { return DosStatus{h.open_file("\\NONE", OpenMode::kRead).error}; }, kErrNoEntry},
      {"open in missing dir", [](HostDos& h) { return DosStatus{h.open_file("\\NO\\FILE.TXT", OpenMode::kRead).error}; }, kErrNoEntry},
      {"open on unmapped drive", [](HostDos& h) { return DosStatus{h.open_file("Q:\\X", OpenMode::kRead).error}; }, kErrNoEntry},
      {"create as directory", [](HostDos& h) { return DosStatus{h.create_file("\\X", kAttrDirectory, CreateMode::kReplace).error}; }, kErrAccess},
      {"delete missing", [](HostDos& h) { return h.delete_file("\\NONE"); }, kErrNoEntry},
      {"mkdir existing", [](HostDos& h) { return h.make_directory("\\FULL"); }, kErrExists},
      {"rmdir not empty", [](HostDos& h) { return h.remove_directory("\\FULL"); }, kErrNotEmpty},
      {"rmdir current", [](HostDos& h) { return h.remove_directory("\\EMPTY"); }, kErrAccess},
      {"rmdir root", [](HostDos& h) { return h.remove_directory("\\"); }, kErrAccess},
      {"rename onto existing", [](HostDos& h) { return h.rename("\\FILE.TXT", "\\FULL\\INSIDE.TXT"); }, kErrExists},
      {"rename across drives", [](HostDos& h) { return h.rename("\\FILE.TXT", "D:\\FILE.TXT"); }, kErrCrossDevice},
      {"attributes of missing", [](HostDos& h) { return DosStatus{h.get_attributes("\\NONE").error}; }, kErrNoEntry},
      {"bad character", [](HostDos& h) { return h.make_directory("\\A|B"); }, kErrInvalid},
      // A directory named as a device could never be entered or removed.
      {"mkdir CON", [](HostDos& h) { return h.make_directory("\\CON"); }, kErrAccess},
      {"mkdir nul below", [](HostDos& h) { return h.make_directory("full\\nul"); }, kErrAccess},
      {"mkdir device with extension", [](HostDos& h) { return h.make_directory("C:\\LPT1.TXT"); }, kErrAccess},
      {"rename to a device", [](HostDos& h) { return h.rename("\\FILE.TXT", "\\PRN.DAT"); }, kErrAccess},
      {"rename directory to a device", [](HostDos& h) { return h.rename("\\FULL", "\\AUX"); }, kErrAccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared each time, since neighbouring cases often expect the same number and a stale one
    // would pass the check below.
    set_dos_last_error(kErrNone);
    EXPECT_EQ(c.call(*host).error, c.error);
    EXPECT_EQ(dos_last_error(), c.error);
  }
  // Nothing was made, replaced, moved or removed by the refused calls.
  EXPECT_EQ(tmp.read_file("c/file.txt"), "x");
  EXPECT_EQ(tmp.read_file("c/full/inside.txt"), "x");
  for (const char* made : {"c/con", "c/full/nul", "c/lpt1.txt", "c/prn.dat", "c/aux"}) {
    // lstat does not follow links, so even a dangling link under one of these names would count as
    // something made.
    struct stat st {};
    EXPECT_NE(::lstat((tmp / made).c_str(), &st), 0) << made;
  }
  // A name that only begins like a device is an ordinary name.
  EXPECT_TRUE(host->make_directory("\\CONFIG").ok());
  // The part before the dot is compared whole: NULL is not NUL, while LPT1.TXT above counts as
  // LPT1.
  EXPECT_TRUE(host->make_directory("\\NULL.DIR").ok());
}

TEST_F(HostDosFilesTest, RenameMovesAndKeepsLongHostNames) {
  tmp.write_file("c/A Long File Name.txt", "long");
  tmp.write_file("c/short.txt", "short");
  tmp.make_dir("c/sub");
  auto host = start({{'C', "c"}}, "c");
  FindData data;
  ASSERT_TRUE(host->find_first("*.TXT", 0, data).ok());
  // Two files match, in an order the test does not rely on. Should SHORT.TXT come first, the alias
  // stays empty and the next entry must be the long-named file.
  std::string alias = data.name == std::string("SHORT.TXT") ? "" : data.name;
  if (alias.empty()) {
    ASSERT_TRUE(host->find_next(data).ok());
    alias = data.name;
  }
  host->find_close(data);
  // The target repeats the alias, which keeps the name: the host file arrives in sub as A Long
  // File Name.txt, not under its alias.
  ASSERT_TRUE(host->rename(alias, "SUB\\" + alias).ok());
  EXPECT_EQ(tmp.read_file("c/sub/A Long File Name.txt"), "long");
  ASSERT_TRUE(host->rename("short.txt", "sub\\renamed.txt").ok());
  EXPECT_EQ(tmp.read_file("c/sub/renamed.txt"), "short");
  ASSERT_TRUE(host->make_directory("NEWDIR").ok());
  ASSERT_TRUE(host->remove_directory("newdir").ok());
  ASSERT_TRUE(host->delete_file("SUB\\RENAMED.TXT").ok());
  EXPECT_EQ(host->get_attributes("SUB\\RENAMED.TXT").error, kErrNoEntry);
  EXPECT_EQ(host->get_attributes("SUB").value & kAttrDirectory, kAttrDirectory);
  EXPECT_EQ(*host->host_path("SUB"), tmp / "c/sub");
}

TEST_F(HostDosFilesTest, DevicesOpenByNameAnywhere) {
  tmp.make_dir("c");
  // The script stores its standard input beside itself. The > empties printed at each run, so the
  // file holds the last job alone, and both pages of the first job are there only if its two
  // writes reached one run.
  tmp.write_file("print.sh", "#!/bin/sh\ncat > \"$(dirname \"$0\")/printed\"\n");
  ASSERT_EQ(::chmod((tmp / "print.sh").c_str(), 0755), 0);
  auto host = start({{'C', "c"}}, "c");

  // The directory in the third name does not exist, and that must not turn into an error: the
  // device name is enough.
  for (const char* name : {"NUL", "nul.txt", "\\NO\\SUCH\\DIR\\NUL", "C:NUL.DAT"}) {
    SCOPED_TRACE(name);
    DosResult<int> nul = host->open_file(name, OpenMode::kReadWrite);
    ASSERT_TRUE(nul.ok());
    EXPECT_EQ(host->write_file(nul.value, "abc", 3).value, 3u);
    char byte;
    EXPECT_EQ(host->read_file(nul.value, &byte, 1).value, 0u);
    EXPECT_EQ(host->file_stamp(nul.value).error, kErrInvalid);  // nothing to keep of a device
    EXPECT_TRUE(host->close_file(nul.value).ok());
  }

  // Set after the host has started and changed again below, so the print command cannot be settled
  // once at start.
  test::set_variable(&platform::Environment::fmprint, tmp / "print.sh");
  DosResult<int> prn = host->create_file("PRN", 0, CreateMode::kReplace);
  ASSERT_TRUE(prn.ok()) << prn.error;
  ASSERT_TRUE(host->write_file(prn.value, "page one\n", 9).ok());
  ASSERT_TRUE(host->write_file(prn.value, "page two\n", 9).ok());
  ASSERT_TRUE(host->close_file(prn.value).ok());  // waits for the print command
  EXPECT_EQ(tmp.read_file("printed"), "page one\npage two\n");

  prn = host->create_file("c:\\lpt3.txt", 0, CreateMode::kReplace);
  ASSERT_TRUE(prn.ok()) << prn.error;
  ASSERT_TRUE(host->write_file(prn.value, "page three\n", 11).ok());
  ASSERT_TRUE(host->close_file(prn.value).ok());
  EXPECT_EQ(tmp.read_file("printed"), "page three\n");

  // The DOS clock has no host device: it refuses, and no file appears.
  for (const char* clock : {"CLOCK$", "\\clock$.dat"}) {
    EXPECT_EQ(host->open_file(clock, OpenMode::kRead).error, kErrAccess) << clock;
    EXPECT_EQ(host->create_file(clock, 0, CreateMode::kReplace).error, kErrAccess) << clock;
  }
  struct stat made {};
  for (const char* host_name : {"c/clock$", "c/clock$.dat", "c/CLOCK$"})
    EXPECT_NE(::stat((tmp / host_name).c_str(), &made), 0) << host_name;

  test::set_variable(&platform::Environment::fmprint, tmp / "no-such-printer");
  // A command that cannot be found fails the open itself, while one that starts and then fails is
  // noticed by the close, which waits for it.
  EXPECT_EQ(host->open_file("LPT1", OpenMode::kWrite).error, kErrNoEntry);
  test::set_variable(&platform::Environment::fmprint, "false");  // a print command that fails
  prn = host->open_file("LPT2.TXT", OpenMode::kWrite);
  ASSERT_TRUE(prn.ok());
  EXPECT_FALSE(host->close_file(prn.value).ok());
  platform::environment_reset();
}

// CON is the terminal the screen is drawn on: nothing is written to it.
TEST_F(HostDosFilesTest, ConIsNeverOpenedForWriting) {
  tmp.make_dir("c");
  auto host = start({{'C', "c"}}, "c");
  // SUB does not exist on the drive, yet the answer is kErrAccess and not kErrNoEntry: the device
  // name decides before the directory does.
  for (const char* name : {"CON", "con.txt", "C:\\SUB\\CON.BAK", "\\CON"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host->create_file(name, 0, CreateMode::kReplace).error, kErrAccess);
    EXPECT_EQ(host->create_file_named(name, 0, CreateMode::kExclusive, {}).error, kErrAccess);
    EXPECT_EQ(host->open_file(name, OpenMode::kWrite).error, kErrAccess);
    EXPECT_EQ(host->open_file(name, OpenMode::kReadWrite).error, kErrAccess);
    EXPECT_EQ(dos_last_error(), kErrAccess);
  }
}

TEST_F(HostDosFilesTest, HandleTableFillsUp) {
  tmp.make_dir("c");
  auto host = start({{'C', "c"}}, "c");
  std::vector<int> handles;
  for (int i = 0; i < kHandleCount; ++i) {
    DosResult<int> h = host->open_file("NUL", OpenMode::kRead);
    ASSERT_TRUE(h.ok()) << i;
    handles.push_back(h.value);
  }
  // Handles are given out without gaps, so the last is the first plus the count less one.
  EXPECT_EQ(handles.back(), kFirstHandle + kHandleCount - 1);
  EXPECT_EQ(host->open_file("NUL", OpenMode::kRead).error, kErrTooManyOpen);
  for (int h : handles) ASSERT_TRUE(host->close_file(h).ok());
}

TEST_F(HostDosFilesTest, MemoryComesFromTheArena) {
  tmp.make_dir("c");
  // The arena holds 100 paragraphs of 16 bytes. Taking 60 leaves 40, so a request for 41 is
  // refused and told the largest size that would fit.
  auto host = start({{'C', "c"}}, "c", 100);
  DosBlock a = host->allocate_memory(60);
  ASSERT_NE(a.memory, nullptr);
  std::memset(a.memory, 1, 60 * 16);
  DosBlock refused = host->allocate_memory(41);
  EXPECT_EQ(refused.memory, nullptr);
  EXPECT_EQ(refused.largest, 40u);
  EXPECT_EQ(dos_last_error(), kErrNoMemory);
  // The space behind the block is free, so it grows to the whole arena in place and keeps its
  // address.
  EXPECT_EQ(host->resize_memory(a.memory, 100).memory, a.memory);
  ASSERT_TRUE(host->free_memory(a.memory).ok());
  EXPECT_EQ(host->free_memory(a.memory).error, kErrInvalid);
}

// Holding paths must not hide a change made through the same host, and a change made behind its
// back has to be seen once the hold is over. Holds nest, so two starts need two ends.
TEST_F(HostDosFilesTest, HeldPathsSeeOwnChangesAndEndWithTheHold) {
  tmp.write_file("c/sub/a.txt", "a");
  auto host = start({{'C', "c"}}, "c");
  host->hold_paths(true);
  host->hold_paths(true);
  DosResult<int> opened = host->open_file("C:\\SUB\\A.TXT", OpenMode::kRead);
  ASSERT_TRUE(opened.ok());
  ASSERT_TRUE(host->close_file(opened.value).ok());
  ASSERT_TRUE(host->make_directory("C:\\SUB\\NEW").ok());
  DosResult<int> made = host->create_file("C:\\SUB\\NEW\\B.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(host->close_file(made.value).ok());
  ASSERT_TRUE(host->rename("C:\\SUB\\NEW", "C:\\SUB\\MOVED").ok());
  EXPECT_TRUE(host->get_attributes("C:\\SUB\\MOVED\\B.TXT").ok());
  EXPECT_EQ(host->get_attributes("C:\\SUB\\NEW\\B.TXT").error, kErrNoEntry);
  // Another program moves a directory: seen once the outer hold ends.
  ASSERT_EQ(::rename((tmp / "c/sub").c_str(), (tmp / "c/other").c_str()), 0);
  // Nothing is checked between the move and these two calls, so what a held path shows in that
  // time is left open.
  host->hold_paths(false);
  host->hold_paths(false);
  EXPECT_EQ(host->open_file("C:\\SUB\\A.TXT", OpenMode::kRead).error, kErrNoEntry);
  opened = host->open_file("C:\\OTHER\\A.TXT", OpenMode::kRead);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(host->close_file(opened.value).ok());
  EXPECT_TRUE(host->get_attributes("C:\\OTHER\\MOVED\\B.TXT").ok());
}

}  // namespace
}  // namespace dos
