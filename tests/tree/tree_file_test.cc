/*
 * Checks the tree file from both sides: trees built in memory are written and compared byte for
 * byte, and files put together by hand are read into an emptied tree. The layout is a ten-byte
 * head, a fixed-size record per directory with parents before their children, and a zero byte
 * where the next depth would stand. The last tests replace the DOS instance to make writing fail,
 * and expect the old contents and tree_changed to survive.
 */
#include "tree/tree_file.h"

#include <filesystem>

#include <sys/stat.h>

#include "platform/host_dos.h"
#include "support/dos_wrapper.h"
#include "support/fat_images.h"
#include "tests/tree/tree_fixture.h"

namespace tree {
namespace {

using testing::TreeFixture;
using Lines = std::vector<std::string>;

// A record: the depth and the name padded with zeros to 13 bytes.
std::string record(int depth, std::string_view name) {
  // record(1, "A") is the byte 1, the letter A and twelve zeros. A name of 13 characters would
  // fill the field and leave no closing zero.
  std::string r(1, static_cast<char>(depth));
  r.append(name);
  r.resize(kRecordSize, '\0');
  return r;
}

// Nine letters and the byte 0x1A. The tests append the end mark as the character '\0', because a
// string literal "\0" would add nothing.
const std::string kHead = std::string("FMDIRTREE") + '\x1A';

class TreeFileTest : public TreeFixture {
 protected:
  std::string file() const { return tmp.read_file("c/fm.dir"); }
  void put_file(const std::string& bytes) const { tmp.write_file("c/fm.dir", bytes); }
  // Reads the file into an empty tree of C:.
  bool read() {
    // Empties the tree first, so that whatever shape() lists afterwards came from the file.
    build({});
    return tree_file_read();
  }
};

TEST_F(TreeFileTest, WritesTheTreeByteForByteAndReadsItBack) {
  struct Case {
    Lines tree;
    std::string bytes;
  } cases[] = {
      {{}, kHead + '\0'},  // the root alone: 11 bytes
      {{"1 A", "2 B", "1 C"}, kHead + record(1, "A") + record(2, "B") + record(1, "C") + '\0'},
      {{"1 DOS", "1 WINDOWS.OLD", "2 SYSTEM", "3 DRIVERS.X", "1 Z"},
       kHead + record(1, "DOS") + record(1, "WINDOWS.OLD") + record(2, "SYSTEM") +
           record(3, "DRIVERS.X") + record(1, "Z") + '\0'},
  };
  for (const Case& c : cases) {
    build(c.tree);
    tree_state().tree_changed = true;
    tree_file_write();
    EXPECT_EQ(file(), c.bytes);
    EXPECT_FALSE(tree_state().tree_changed);
    ASSERT_TRUE(read());
    EXPECT_EQ(shape(), c.tree);
  }
  // Names beginning with ~fm would be temporary files of the write; none may stay in the root.
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "c"))
    EXPECT_NE(entry.path().filename().string().substr(0, 3), "~fm")
        << "left behind: " << entry.path();
}

TEST_F(TreeFileTest, ATreeFarLargerThanOneBufferIsWrittenAndReadWhole) {
  // 100 directories of 199 each: 20,000 records, 280,011 bytes, so both
  // ways cross many buffer edges.
  Lines tree;
  std::string bytes = kHead;
  for (int top = 0; top < 100; ++top) {
    const std::string name = "D" + std::to_string(1000 + top);
    tree.push_back("1 " + name);
    bytes += record(1, name);
    for (int below = 0; below < 199; ++below) {
      // Numbers of equal length keep the names in ascending order, from S10000.X to S10198.X, the
      // very last record.
      const std::string sub = "S" + std::to_string(10000 + below) + ".X";
      tree.push_back("2 " + sub);
      bytes += record(2, sub);
    }
  }
  bytes += '\0';
  ASSERT_EQ(tree.size(), 20000u);
  build(tree);
  tree_file_write();
  ASSERT_EQ(file().size(), 10 + 14 * 20000 + 1u);
  EXPECT_TRUE(file() == bytes);  // not printed: 280 KB
  ASSERT_TRUE(read());
  const Lines read_back = shape();
  ASSERT_EQ(read_back.size(), tree.size());
  EXPECT_TRUE(read_back == tree);
  EXPECT_EQ(read_back.back(), "2 S10198.X");
}

TEST_F(TreeFileTest, ReadingKeepsTheOrderOfTheFile) {
  // ZED before ALPHA and B before A: a reader that sorted its records would fail here.
  put_file(kHead + record(1, "ZED") + record(2, "B") + record(2, "A") + record(1, "ALPHA") + '\0');
  ASSERT_TRUE(read());
  EXPECT_EQ(shape(), (Lines{"1 ZED", "2 B", "2 A", "1 ALPHA"}));
}

TEST_F(TreeFileTest, MalformedFilesGiveTheRecordsBeforeTheFault) {
  std::string long_chain;
  Lines long_lines;
  // The sixth level gives a path of 57 characters and the seventh would give 66, which is refused.
  // NEXT, though short and at depth 1, is lost too, since reading stops at the first fault.
  for (int d = 1; d <= 7; ++d) {
    long_chain += record(d, "ABCDEFGH");
    if (d <= 6) long_lines.push_back(std::to_string(d) + " ABCDEFGH");  // C:\ + 6 x 9 = 57
  }
  // In "rise by two" the valid record C is dropped with the faulty one before it. "no zero in the
  // name" fills all 13 bytes, and "cut short" keeps 6 of a record's 14.
  struct Case {
    const char* what;
    std::string after_head;
    Lines tree;
  } cases[] = {
      {"first depth 2", record(2, "A") + record(1, "B") + '\0', {}},
      {"rise by two", record(1, "A") + record(3, "B") + record(1, "C") + '\0', {"1 A"}},
      {"no zero in the name", record(1, "A") + '\1' + std::string("ABCDEFGH.IJKL"), {"1 A"}},
      {"lower case", record(1, "A") + record(1, "b") + '\0', {"1 A"}},
      {"dot dot", record(1, "A") + record(1, "..") + '\0', {"1 A"}},
      {"empty name", record(1, "A") + record(1, "") + '\0', {"1 A"}},
      {"cut short", record(1, "A") + record(1, "B").substr(0, 6), {"1 A"}},
      {"no end byte", record(1, "A") + record(2, "B"), {"1 A", "2 B"}},
      {"bytes after the end", record(1, "A") + '\0' + record(1, "B"), {"1 A"}},
      {"path too long", long_chain + record(1, "NEXT") + '\0', long_lines},
      {"nothing after the magic", "", {}},
  };
  for (const Case& c : cases) {
    put_file(kHead + c.after_head);
    // With the head intact the read succeeds, even when the first record is bad and the tree stays
    // empty.
    EXPECT_TRUE(read()) << c.what;
    EXPECT_EQ(shape(), c.tree) << c.what;
  }
  put_file("FMDIRTRE");  // shorter than the magic
  EXPECT_FALSE(read());
}

TEST_F(TreeFileTest, AFileThatIsNotATreeFileIsNeitherReadNorReplaced) {
  const std::string other = "FM.DIR of another program, no magic here";
  put_file(other);
  EXPECT_FALSE(read());
  build({"1 A"});
  tree_state().tree_changed = true;
  ui::test::feed({"\x1b"});
  tree_file_write();
  EXPECT_TRUE(box_showed("Cannot open \\FM.DIR for writing--tree not written"));
  EXPECT_EQ(file(), other);
  // The change stays pending, so a later write can still save it.
  EXPECT_TRUE(tree_state().tree_changed);
}

TEST_F(TreeFileTest, AFailedWriteKeepsTheOldFile) {
  build({"1 OLD"});
  tree_file_write();
  const std::string old = file();

  // Wraps the fixture's host, so the faults asked for below hit the real calls on the temporary
  // drive.
  test::FaultyDos faulty(*host);
  dos::set_dos(&faulty);
  build({"1 NEW", "2 DEEPER"});
  tree_state().tree_changed = true;

  // The very first write fails, before the old file may be replaced.
  faulty.fail_write(1, test::WriteFault::kDiskFull, true);
  ui::test::feed({"\x1b"});
  tree_file_write();
  EXPECT_TRUE(box_showed("Error writing \\FM.DIR: No space left on device"));
  EXPECT_EQ(file(), old);
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "c"))
    EXPECT_NE(entry.path().filename().string().substr(0, 3), "~fm")
        << "left behind: " << entry.path();
  EXPECT_TRUE(tree_state().tree_changed);

  // A root where nothing can be made: the file cannot be opened.
  faulty.fail_write(0, test::WriteFault::kDiskFull);
  // The write fault was withdrawn just above, so this refused create is the only failure. It
  // strikes once: the last write of the test succeeds without clearing it.
  faulty.fail_create(1, dos::kErrAccess);
  ui::test::feed({"\x1b"});
  tree_file_write();
  EXPECT_TRUE(box_showed("Cannot open \\FM.DIR for writing--tree not written"));
  EXPECT_EQ(file(), old);
  EXPECT_TRUE(tree_state().tree_changed);

  // Once the disk takes it, the new tree replaces the old one.
  tree_file_write();
  EXPECT_EQ(file(), kHead + record(1, "NEW") + record(2, "DEEPER") + '\0');
  EXPECT_FALSE(tree_state().tree_changed);
  // faulty is a local object, so the global pointer must go back to the host before it is
  // destroyed.
  dos::set_dos(host.get());
}

// On a write-protected disk the write is given up with the message and no
// critical-error box, whose Abort would end the program: the tree stays
// changed and the program goes on.
TEST_F(TreeFileTest, AWriteProtectedDiskGivesUpTheWriteWithoutTheBox) {
  const std::string image = ::test::make_fat_image(tmp, "a.img", ::test::FatImageKind::kFloppy1440);
  ASSERT_EQ(::chmod(image.c_str(), 0444), 0);
  // Assigning host destroys the old instance, so the global pointer is cleared first and set again
  // afterwards.
  dos::set_dos(nullptr);
  // Drive numbers count from zero: 2 is C on the host directory, 0 is A on the read-only image.
  host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}, {0, image}}), 4096);
  dos::set_dos(host.get());
  ASSERT_TRUE(host->select_drive(0).ok());
  build({"1 A", "2 B"});
  // The tree was built for C, so its root name and drive letter are changed to send the write to
  // A.
  std::strcpy(tree_state().tree_root.name, "A:\\");
  tree_state().tree_drive = 'A';
  tree_state().tree_changed = true;
  // A lambda without captures can reach this counter only because it is static; the assignment
  // after it starts a repeated run from zero again.
  static int asked = 0;
  asked = 0;
  const dos::CriticalErrorHook hook = [](const dos::CriticalError&) {
    ++asked;
    return dos::CriticalAnswer::kAbort;
  };
  dos::set_critical_error_hook(hook);
  ui::test::feed({"\x1b"});
  tree_file_write();
  // The box is there again for everything else.
  EXPECT_EQ(dos::critical_error_hook(), hook);
  dos::set_critical_error_hook(nullptr);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(box_showed("Cannot open \\FM.DIR for writing--tree not written"));
  EXPECT_TRUE(tree_state().tree_changed);
  // The image's root directory is still empty, so not even a temporary file was made.
  EXPECT_TRUE(::test::mtools_list(image, "::/").empty());
}

}  // namespace
}  // namespace tree
