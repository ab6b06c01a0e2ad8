// copy_one_file on real files: what the copy gets, the overwrite question,
// the same file reached another way, and targets that refuse the copy.
#include "fileops/copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/fileops/copy_fixture.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

// The tests share the fixture's state: C: lies over the temporary "c" folder, data() is the
// 65535-byte copy buffer, and Overwrite Check starts switched on. A test that copies onto an
// existing file therefore either feeds an answer or switches the check off first.
class CopyFileTest : public CopyFixture {};

// Date, time and attributes reach copy_one_file as arguments, so the test gives the source the
// same values it passes. The archive bit is not among them and must show up on the copy
// regardless.
TEST_F(CopyFileTest, CopyGetsBytesDateTimeAndAttributesPlusArchive) {
  // The explicit length is needed because a plain C string would end at the embedded NUL, after
  // six bytes. The 15 characters written out and the literal's own closing NUL make 16. The NUL,
  // CR LF and 0x1A bytes would expose a copy that treats its data as text.
  tmp.write_file("c/SRC.DAT", std::string("binary\0\r\n\x1a data", 16));
  // Must come before the read-only bit is set, since stamp opens the file for reading and writing.
  stamp("C:\\SRC.DAT", 0x2A21, 0x6C40);
  ASSERT_TRUE(dos::dos().set_attributes("C:\\SRC.DAT", dos::kAttrReadOnly | dos::kAttrHidden).ok());

  ASSERT_TRUE(copy_one_file("C:\\SUB\\COPY.DAT", "C:\\SRC.DAT", data(), 65535, 0x2A21, 0x6C40,
                            dos::kAttrReadOnly | dos::kAttrHidden));
  EXPECT_EQ(tmp.read_file("c/SUB/copy.dat"), std::string("binary\0\r\n\x1a data", 16));
  const dos::FindData found = find("C:\\SUB\\COPY.DAT");
  EXPECT_EQ(found.date, 0x2A21);
  EXPECT_EQ(found.time, 0x6C40);
  EXPECT_EQ(found.attribute, dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrArchive);
  // Nothing but the copy: no temporary file is left beside it.
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT", "copy.dat"}));
}

// The attributes passed in replace those of the old target instead of being merged with them.
// Passing 0 over a hidden system file must leave the archive bit alone.
TEST_F(CopyFileTest, AttributesRoundTripOverATargetMarkedHiddenAndSystem) {
  app::settings().overwrite_check = 0;
  const std::uint8_t cases[] = {0,
                                dos::kAttrArchive,
                                dos::kAttrHidden,
                                dos::kAttrSystem,
                                dos::kAttrReadOnly,
                                dos::kAttrHidden | dos::kAttrSystem | dos::kAttrReadOnly};
  for (const std::uint8_t attributes : cases) {
    SCOPED_TRACE(static_cast<int>(attributes));
    tmp.write_file("c/SUB/BETA.TXT", "old target");
    // 0x26 is hidden, system and archive together. Read-only is left out because a read-only
    // target refuses the copy.
    ASSERT_TRUE(dos::dos().set_attributes("C:\\SUB\\BETA.TXT", 0x26).ok());
    ASSERT_TRUE(copy_one_file("C:\\SUB\\BETA.TXT", "C:\\BETA.TXT", data(), 65535, 0x2A21, 0,
                              attributes));
    const auto expected = static_cast<std::uint8_t>(attributes | dos::kAttrArchive);
    EXPECT_EQ(find("C:\\SUB\\BETA.TXT").attribute, expected);
    EXPECT_EQ(dos::dos().get_attributes("C:\\SUB\\BETA.TXT").value, expected);
    // Bits a plain file has anyway are not stored.
    char text[16];
    // getxattr returns a negative value when the attribute is absent, so any length from 0 up
    // counts as stored.
    const bool stored = ::getxattr((tmp / "c/SUB/BETA.TXT").c_str(), "user.DOSATTRIB", text,
                                   sizeof text) >= 0;
    // Only hidden and system need the extended attribute. For read-only the expected value is
    // read-only plus archive, so nothing may be stored, although the target was hidden and system
    // just before the copy.
    EXPECT_EQ(stored, (expected & (dos::kAttrHidden | dos::kAttrSystem)) != 0);
    // Clears what this round set, so the next one starts from a plain file.
    ASSERT_TRUE(dos::dos().set_attributes("C:\\SUB\\BETA.TXT", 0).ok());
  }
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"BETA.TXT", "INNER.TXT"}));
}

// Either case of "y" replaces the file; "n" and a bare Enter keep it, No being the default. A
// declined question makes copy_one_file return false, just as a failure does.
TEST_F(CopyFileTest, OverwriteQuestionAndOverwriteCheck) {
  struct Case {
    bool check;
    const char* answer;  // nullptr: no question expected
    bool replaced;
  } cases[] = {{true, "y", true}, {true, "Y", true}, {true, "n", false}, {true, "\r", false},
               {false, nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "check " << c.check << " answer "
                                      << (c.answer ? c.answer : "none"));
    // The last case expects the question not to have been shown after four rounds that did show
    // it, so each round has to start from a reset feed.
    ui::test::feed_reset();
    tmp.write_file("c/SUB/BETA.TXT", "old target");
    app::settings().overwrite_check = c.check ? 1 : 0;
    if (c.answer) feed({c.answer});
    EXPECT_EQ(copy_one_file("C:\\SUB\\BETA.TXT", "C:\\BETA.TXT", data(), 65535, 0, 0, 0),
              c.replaced);
    EXPECT_EQ(tmp.read_file("c/SUB/BETA.TXT"), c.replaced ? "bb" : "old target");
    EXPECT_EQ(box_showed("Overwrite BETA.TXT in target directory? (y/N): "), c.answer != nullptr);
    EXPECT_TRUE(answers_used());
    // The replaced file keeps its host name; nothing else appears.
    EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"BETA.TXT", "INNER.TXT"}));
  }
}

// Identity is decided by the file reached, not by the spelling of the path: a symbolic link, a
// hard link, a path through "..", and other case with forward slashes all lead to ALPHA.TXT.
TEST_F(CopyFileTest, SameFileThroughLinksAndPathsIsRefused) {
  ASSERT_EQ(::symlink((tmp / "c/ALPHA.TXT").c_str(), (tmp / "c/SUB/soft.txt").c_str()), 0);
  ASSERT_EQ(::link((tmp / "c/ALPHA.TXT").c_str(), (tmp / "c/SUB/hard.txt").c_str()), 0);
  const char* aliases[] = {"C:\\SUB\\SOFT.TXT", "C:\\SUB\\HARD.TXT", "C:\\SUB\\..\\ALPHA.TXT",
                           "c:/alpha.txt"};
  for (const char* destination : aliases) {
    SCOPED_TRACE(destination);
    ui::test::feed_reset();
    // One key for the message box alone: Overwrite Check is on, yet the refusal comes without an
    // overwrite question.
    feed({"\x1b"});
    EXPECT_FALSE(copy_one_file(destination, "C:\\ALPHA.TXT", data(), 65535, 0, 0, 0));
    EXPECT_TRUE(box_showed("You can't copy a file to itself!"));
    EXPECT_TRUE(answers_used());
    // Opening the target for writing before comparing the files would have emptied the source.
    EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  }
  // A file reached through a linked directory is the same file too.
  ASSERT_EQ(::symlink((tmp / "c/SUB").c_str(), (tmp / "c/linkdir").c_str()), 0);
  ui::test::feed_reset();
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("C:\\LINKDIR\\INNER.TXT", "C:\\SUB\\INNER.TXT", data(), 65535, 0, 0, 0));
  EXPECT_TRUE(box_showed("You can't copy a file to itself!"));
  EXPECT_EQ(tmp.read_file("c/SUB/INNER.TXT"), "inner");
}

TEST_F(CopyFileTest, CopyKeepsTheSourceHostNameUnderTheSameDosName) {
  tmp.write_file("c/Long Name.txt", "long");
  // The wildcard finds the DOS name generated for the long host name, so the test need not assume
  // its exact form.
  dos::FindData alias = find("C:\\LONG*.TXT");
  const std::string source = std::string("C:\\") + alias.name;
  ASSERT_TRUE(copy_one_file(std::string("C:\\SUB\\") + alias.name, source, data(), 65535, 0, 0, 0));
  EXPECT_EQ(tmp.read_file("c/SUB/Long Name.txt"), "long");
  // Under another DOS name the copy gets that name.
  ASSERT_TRUE(copy_one_file("C:\\SUB\\SHORT.TXT", source, data(), 65535, 0, 0, 0));
  EXPECT_EQ(tmp.read_file("c/SUB/short.txt"), "long");
}

// The message names the side that failed: the source for GONE.TXT, the target in the other cases.
// With Overwrite Check off, the one key fed is for the error box.
TEST_F(CopyFileTest, RefusedTargetsAndVanishedSourceLeaveFilesAlone) {
  tmp.write_file("c/SUB/LOCKED.TXT", "locked");
  ASSERT_TRUE(dos::dos().set_attributes("C:\\SUB\\LOCKED.TXT", dos::kAttrReadOnly).ok());
  app::settings().overwrite_check = 0;
  struct Case {
    const char* destination;
    const char* source;
    const char* message;
  } cases[] = {
      {"C:\\SUB\\LOCKED.TXT", "C:\\ALPHA.TXT", "Can't open LOCKED.TXT: Permission denied"},
      {"C:\\SUB", "C:\\ALPHA.TXT", "Can't open SUB: Permission denied"},
      {"C:\\SUB\\NEW.TXT", "C:\\GONE.TXT", "Can't open GONE.TXT: No such file or directory"},
      {"C:\\NODIR\\NEW.TXT", "C:\\ALPHA.TXT", "Can't open NEW.TXT: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    ui::test::feed_reset();
    feed({"\x1b"});
    EXPECT_FALSE(copy_one_file(c.destination, c.source, data(), 65535, 0, 0, 0));
    EXPECT_TRUE(box_showed(c.message));
    EXPECT_TRUE(answers_used());
  }
  EXPECT_EQ(tmp.read_file("c/SUB/LOCKED.TXT"), "locked");
  // NEW.TXT is absent, so a missing source leaves no empty target behind.
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT", "LOCKED.TXT"}));
  EXPECT_EQ(host_names("c"), (std::vector<std::string>{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC",
                                                       "SUB"}));
}

// With Overwrite Check on, an existing file is asked about and a
// read-only one then refused; a directory is refused without a question,
// since nothing can be created over it.
TEST_F(CopyFileTest, OverwriteQuestionOnlyForFiles) {
  tmp.write_file("c/SUB/LOCKED.TXT", "locked");
  ASSERT_TRUE(dos::dos().set_attributes("C:\\SUB\\LOCKED.TXT", dos::kAttrReadOnly).ok());
  app::settings().overwrite_check = 1;
  // "y" answers the question and Esc closes the error box: agreeing to overwrite does not override
  // read-only.
  feed({"y", "\x1b"});
  EXPECT_FALSE(copy_one_file("C:\\SUB\\LOCKED.TXT", "C:\\ALPHA.TXT", data(), 65535, 0, 0, 0));
  EXPECT_TRUE(box_showed("Overwrite LOCKED.TXT in target directory? (y/N): "));
  EXPECT_TRUE(box_showed("Can't open LOCKED.TXT: Permission denied"));
  EXPECT_TRUE(answers_used());
  ui::test::feed_reset();
  feed({"\x1b"});
  EXPECT_FALSE(copy_one_file("C:\\SUB", "C:\\ALPHA.TXT", data(), 65535, 0, 0, 0));
  EXPECT_FALSE(box_showed("Overwrite SUB in target directory? (y/N): "));
  EXPECT_TRUE(box_showed("Can't open SUB: Permission denied"));
  EXPECT_TRUE(answers_used());
  EXPECT_EQ(tmp.read_file("c/SUB/LOCKED.TXT"), "locked");
}

// DOS knows a device by its base name, whatever directory, colon or extension goes with it. No
// answer is fed although Overwrite Check is on, so a device must not raise the question.
TEST_F(CopyFileTest, DevicesTakeTheBytesAndNoFileAppears) {
  for (const char* device : {"NUL", "C:\\SUB\\NUL", "nul:", "nul.txt"}) {
    SCOPED_TRACE(device);
    EXPECT_TRUE(copy_one_file(device, "C:\\ALPHA.TXT", data(), 65535, 0, 0, 0));
  }
  EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT"}));
  EXPECT_EQ(host_names("c").size(), 4u);
}

TEST_F(CopyFileTest, LargeFilesCopyExactlyWithAndWithoutVerify) {
  // 3145745 bytes are 48 full buffers of 65535 and a rest of 65, so a short last block is covered
  // too.
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // The pattern repeats every 2048 bytes, and 65535 is one less than a multiple of that. A block
  // dropped, doubled or swapped therefore shifts the pattern and shows up.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 131) >> 3);
  tmp.write_file("c/BIG.DAT", big);
  for (int verify : {0, 1}) {
    SCOPED_TRACE(verify);
    app::settings().dos_verify = static_cast<std::uint8_t>(verify);
    app::settings().overwrite_check = 0;
    ASSERT_TRUE(copy_one_file("C:\\SUB\\BIG.DAT", "C:\\BIG.DAT", data(), 65535, 0, 0, 0));
    EXPECT_TRUE(tmp.read_file("c/SUB/BIG.DAT") == big);  // the source's host name
    EXPECT_FALSE(dos::dos().verify());  // switched back off
  }
}

// A file with holes is copied with its holes, as cp keeps them: a 5 GiB
// file holding a few MiB takes a few MiB on the target too, with the same
// bytes where the source has data and zeros elsewhere, holes at its start,
// in its middle and at its end alike.
TEST_F(CopyFileTest, SparseFilesKeepTheirHoles) {
  // The shift is done in off_t because 5 << 30 does not fit a 32-bit int.
  constexpr off_t kSize = off_t{5} << 30;
  struct Extent {
    off_t at;
    std::size_t length;
  };
  struct Case {
    const char* name;
    std::vector<Extent> data;
  } cases[] = {
      {"data first, hole last", {{0, 65536}, {off_t{2} << 30, (1 << 20) + 17}}},
      {"hole first, data last", {{off_t{3} << 30, 4096}, {kSize - 100000, 100000}}},
      {"only a hole", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = tmp / "c/SPARSE.DAT";
    const int fd = ::open(source.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    for (const Extent& e : c.data) {
      std::string bytes(e.length, '\0');
      // Each byte depends on its absolute offset, so data landing in the wrong place is noticed:
      // offset 0 holds 'a', offset 65535 holds 'i' (65535 % 23 is 8). The letters are never zero
      // and cannot pass for a hole.
      for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + (e.at + i) % 23);
      ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), e.at), static_cast<ssize_t>(bytes.size()));
    }
    ::close(fd);
    struct stat from {};
    ASSERT_EQ(::stat(source.c_str(), &from), 0);
    // st_blocks counts 512-byte units. The limit is about 5.4 million bytes, while the largest
    // case writes 1114129.
    ASSERT_LT(from.st_blocks * 512, kSize / 1000) << "the file system made no holes";

    ASSERT_TRUE(copy_one_file("C:\\SUB\\SPARSE.DAT", "C:\\SPARSE.DAT", data(), 65535, 0, 0, 0));
    const std::string copy = tmp / "c/SUB/SPARSE.DAT";
    struct stat to {};
    ASSERT_EQ(::stat(copy.c_str(), &to), 0);
    EXPECT_EQ(to.st_size, kSize);
    EXPECT_LE(to.st_blocks, from.st_blocks + 64);  // a few blocks of slack
    const int in = ::open(copy.c_str(), O_RDONLY);
    ASSERT_GE(in, 0);
    for (const Extent& e : c.data) {
      std::string bytes(e.length, '\0');
      ASSERT_EQ(::pread(in, bytes.data(), bytes.size(), e.at), static_cast<ssize_t>(bytes.size()));
      for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(bytes[i], static_cast<char>('a' + (e.at + i) % 23)) << e.at + i;
    }
    // Samples of the holes: 69632 lies shortly after the first case's opening extent, and kSize -
    // 100001 is the last byte before the second case's closing one.
    for (off_t at : {off_t{4096 * 17}, off_t{1} << 30, off_t{4} << 30, kSize - 100001}) {
      bool in_data = false;
      for (const Extent& e : c.data)
        in_data = in_data || (at >= e.at && at < e.at + off_t(e.length));
      if (in_data) continue;
      // Starts non-zero so that only a byte really read can satisfy the check.
      char zero = 1;
      ASSERT_EQ(::pread(in, &zero, 1, at), 1);
      EXPECT_EQ(zero, '\0') << at;
    }
    ::close(in);
    // Overwrite Check is still on, so a copy left here would make the next round ask a question
    // nobody answers.
    ASSERT_TRUE(dos::dos().delete_file("C:\\SUB\\SPARSE.DAT").ok());
  }
}

// A file that says it is empty may hold bytes all the same (as /proc files
// do): they are read and copied.
TEST_F(CopyFileTest, AFileThatSaysItIsEmptyIsReadAllTheSame) {
  mount_d("/proc/self");
  ASSERT_TRUE(copy_one_file("C:\\SUB\\STATUS", "D:\\STATUS", data(), 65535, 0, 0, 0));
  // Only a field label is looked for, since the contents of a live /proc file can change between
  // reads.
  EXPECT_NE(tmp.read_file("c/SUB/status").find("Name:"), std::string::npos);
}

// A paragraph is 16 bytes. 8192 of them hold the full 65535-byte block, 200 give whatever is free
// (3200 bytes at most), and 60, under 1 KiB, are too few, so the command is abandoned.
TEST_F(CopyFileTest, BufferIsTheFullBlockOrTheLargestOrNone) {
  struct Case {
    std::uint32_t arena;  // paragraphs
    bool abandons;
  } cases[] = {{8192, false}, {200, false}, {60, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arena);
    // Detached first because the assignment below destroys the old HostDos, which the global
    // pointer would otherwise still name.
    dos::set_dos(nullptr);
    host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}}), c.arena);
    dos::set_dos(host.get());
    const std::uint32_t free_before = host->arena().largest_free();
    ui::test::feed_reset();
    if (c.abandons) {
      feed({"\x1b"});
      EXPECT_THROW(allocate_copy_buffer(), ui::AbandonCommand);
      EXPECT_TRUE(box_showed("No memory for buffer -- copy aborted!"));
    } else {
      CopyBuffer block = allocate_copy_buffer();
      ASSERT_NE(block.memory, nullptr);
      EXPECT_EQ(block.size, c.arena >= 4096 ? 65535u : free_before * 16);
      free_copy_buffer(block);
    }
    // Holds on both paths: after freeing the block, and after the exception, which must not leave
    // a partial allocation in the arena.
    EXPECT_EQ(host->arena().largest_free(), free_before);  // given back
  }
}

}  // namespace
}  // namespace fileops::testing
