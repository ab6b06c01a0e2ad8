/*
 * Checks the viewer's block cache by comparing the bytes it hands out with the known content of a
 * file, and by reading its own figures to see what that cost. Reads and seeks share one position
 * per open view, so a forward pass leaves it at the end, where a backward pass can start. The
 * block_reads count shows whether a block came from the table or from the file, and last is the
 * index of the highest table entry in use. Later tests vary what lies beneath the cache: expanded
 * memory, the size of the DOS arena, a file cut short and a file stamp that moves.
 */
#include "viewer/view_buffer.h"

#include <unistd.h>

#include <string>

#include "support/dos_wrapper.h"
#include "tests/viewer/viewer_fixture.h"

namespace viewer {
namespace {

using testing::ViewerFixture;
// Signed, so that offsets such as 17 * kBlock - 3 are computed in the type that view_seek and
// view_tell work with.
constexpr std::int64_t kBlock = static_cast<std::int64_t>(kViewBlockSize);

class ViewBufferTest : public ViewerFixture {
 protected:
  // Every byte from the position forwards; the count of -1 results is
  // checked separately.
  std::string read_forward() {
    // A byte of FFh arrives as 255, not -1, so data cannot end the loop early; the position is
    // left at the end of the file.
    std::string out;
    for (int c = view_next_byte(handle()); c >= 0; c = view_next_byte(handle()))
      out.push_back(static_cast<char>(c));
    return out;
  }
  std::string read_backward() {
    std::string out;
    for (int c = view_prev_byte(handle()); c >= 0; c = view_prev_byte(handle()))
      out.push_back(static_cast<char>(c));
    // The bytes came last to first, so they are turned round to compare directly with the file's
    // content.
    return {out.rbegin(), out.rend()};
  }
};

TEST_F(ViewBufferTest, ReadsEveryFileSizeToItsEndAndNoFurther) {
  // A block that comes back short already marks the end: 20 * 16384 + 17 bytes take 20 full blocks
  // and a 21st of 17 bytes, so 21 reads suffice.
  struct Case {
    std::size_t size;
    std::uint64_t reads_at_end;  // blocks read once -1 came
  } cases[] = {
      {1, 1}, {100, 1}, {16383, 1},
      {16384, 2},  // the empty block after it is read once
      {16385, 2}, {5 * 16384, 6}, {20 * 16384 + 17, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string content = pattern(c.size);
    open_file("F.BIN", content);
    EXPECT_EQ(read_forward(), content);
    EXPECT_EQ(view_tell(), static_cast<std::int64_t>(c.size));
    EXPECT_EQ(view_buffer().block_reads, c.reads_at_end);
    // Asking again at the end must neither move the position nor go back to the file.
    for (int again = 0; again < 3; ++again) EXPECT_EQ(view_next_byte(handle()), -1);
    EXPECT_EQ(view_buffer().block_reads, c.reads_at_end);
    // The largest case has 21 blocks, more than the table has entries, so entries must have been
    // reused rather than added.
    EXPECT_LE(view_buffer().last, kViewBlockCount - 1);
    // And all the way back.
    EXPECT_EQ(read_backward(), content);
    EXPECT_EQ(view_tell(), 0);
    close_file();
  }
}

TEST_F(ViewBufferTest, BackwardsFromTheStartGivesNothing) {
  open_file("F.BIN", "abc");
  EXPECT_EQ(view_prev_byte(handle()), -1);
  EXPECT_EQ(view_prev_byte(handle()), -1);
  EXPECT_EQ(view_tell(), 0);
  EXPECT_EQ(view_next_byte(handle()), 'a');
}

TEST_F(ViewBufferTest, AJumpReadsOneBlockAndBackAcrossItsEdgePrependsOne) {
  const std::string content = pattern(40 * kViewBlockSize);
  open_file("F.BIN", content);
  // Byte 5 of block 20, so the ten steps back below take five bytes from block 20 and five from
  // block 19.
  const std::int64_t middle = 20 * kBlock + 5;
  view_seek(handle(), middle);
  EXPECT_EQ(view_buffer().last, 0);
  // One read was made when the buffer was opened (block 0) and one by the jump, which starts the
  // table afresh with block 20 alone.
  EXPECT_EQ(view_buffer().block_reads, 2u);
  EXPECT_EQ(view_tell(), middle);
  std::string back;
  for (int k = 0; k < 10; ++k) back.insert(back.begin(), static_cast<char>(view_prev_byte(handle())));
  EXPECT_EQ(back, content.substr(static_cast<std::size_t>(middle - 10), 10));
  EXPECT_EQ(view_buffer().last, 0);  // the table does not grow backwards
  EXPECT_EQ(view_buffer().block_reads, 3u);
  // Forwards again over the edge: the block after is appended, and the
  // one before it was replaced, so it is read again.
  view_seek(handle(), middle);
  EXPECT_EQ(view_next_byte(handle()), static_cast<std::uint8_t>(content[middle]));
  EXPECT_EQ(view_buffer().block_reads, 4u);
  // Byte 16383 of block 19, the last before the edge, so this checks that appending block 20 left
  // block 19 in place.
  view_seek(handle(), middle - 6);
  EXPECT_EQ(view_next_byte(handle()), static_cast<std::uint8_t>(content[middle - 6]));
  view_seek(handle(), middle);  // both blocks are in the table now
  EXPECT_EQ(view_buffer().block_reads, 4u);
  // Seeks to every offset in a stretch across several edges give its bytes.
  for (std::int64_t at = 17 * kBlock - 3; at < 23 * kBlock + 3; at += 4099) {
    view_seek(handle(), at);
    ASSERT_EQ(view_next_byte(handle()), static_cast<std::uint8_t>(content[at])) << at;
  }
}

TEST_F(ViewBufferTest, ExpandedMemoryHoldsEveryBlockWhenTheSettingIsOn) {
  start_dos(9000);  // room for eight DOS blocks too
  for (bool setting : {true, false}) {
    SCOPED_TRACE(setting);
    // The driver and the program's view of it start anew in each round, and the setting must be in
    // place before open_file, because opening the buffer is what allocates the blocks.
    dos::ems_driver_reset(64);
    app::ems_reset();
    app::settings().use_ems = setting ? 1 : 0;
    const int calls_before = dos::ems_driver_calls();
    // Thirteen blocks, more than the table holds, so blocks are replaced while reading in both
    // directions.
    const std::string content = pattern(12 * kViewBlockSize + 3);
    open_file("F.BIN", content);
    EXPECT_EQ(read_forward(), content);
    EXPECT_EQ(read_backward(), content);
    int ems_blocks = 0, memory_blocks = 0;
    for (const ViewBlock& b : view_buffer().view_blocks) {
      // A block has a buffer wherever it lives, so this count is the full table in both rounds and
      // only in_ems tells them apart.
      if (b.buffer) ++memory_blocks;
      if (b.in_ems) ++ems_blocks;
    }
    EXPECT_EQ(memory_blocks, kViewBlockCount);
    EXPECT_EQ(ems_blocks, setting ? kViewBlockCount : 0);
    if (setting) {
      EXPECT_EQ(app::ems_unallocated_pages(), 64 - kViewBlockCount);
    } else {
      EXPECT_EQ(dos::ems_driver_calls(), calls_before);  // the manager is not asked
    }
    close_file();
    (void)app::ems_detect();
    // With the setting off nothing had asked the manager, hence the detection just before; all 64
    // pages must be free in both rounds.
    EXPECT_EQ(app::ems_unallocated_pages(), 64);
    EXPECT_EQ(host->arena().largest_free(), host->arena().size());
  }
}

TEST_F(ViewBufferTest, LowDosMemoryShrinksTheTableOrRefusesTheView) {
  const std::string content = pattern(30 * kViewBlockSize);
  // 1025 paragraphs a block; the arena is 8192 paragraphs otherwise.
  struct Case {
    // In paragraphs of 16 bytes: 1025 of them are 16400 bytes, one paragraph more than the block's
    // data. An arena of 3085 thus holds three blocks with 10 paragraphs to spare.
    std::uint32_t arena;
    int capacity;
  } cases[] = {{3 * 1025 + 10, 3}, {1025, 1}, {9000, kViewBlockCount}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arena);
    start_dos(c.arena);
    open_file("F.BIN", content);
    EXPECT_EQ(read_forward(), content);
    EXPECT_EQ(view_buffer().capacity, c.capacity);
    // The file's 30 blocks outnumber the entries in each case, so reading through it must fill the
    // table to its last entry.
    EXPECT_EQ(view_buffer().last, c.capacity - 1);
    EXPECT_EQ(read_backward(), content);
    view_seek(handle(), 29 * kBlock + 1);
    EXPECT_EQ(view_prev_byte(handle()), static_cast<std::uint8_t>(content[29 * kBlock]));
    close_file();
    EXPECT_EQ(host->arena().largest_free(), host->arena().size());
  }
  // Less than the 1025 paragraphs a single block needs, so not even a table of one entry is
  // possible.
  start_dos(1000);
  // The key is queued first because the message box appears inside view_open_buffer, before it
  // throws.
  ui::test::feed({"\x1b"});
  tmp.write_file("c/F.BIN", content);
  // Opened by hand, leaving the handle in viewer_state at -1, so that TearDown does not close a
  // buffer that was never set up.
  dos::DosResult<int> opened = dos::dos().open_file("F.BIN", dos::OpenMode::kRead);
  ASSERT_TRUE(opened.ok());
  EXPECT_THROW(view_open_buffer(opened.value), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("No memory for view buffer"));
  EXPECT_EQ(host->arena().largest_free(), host->arena().size());
  (void)dos::dos().close_file(opened.value);
}

TEST_F(ViewBufferTest, AShrunkFileEndsWhereItsDataEnds) {
  const std::string content = pattern(3 * kViewBlockSize);
  open_file("F.BIN", content);
  // The recorded file_size stays at 49152, so the end has to come from what the reads return:
  // block 1 now yields 20000 - 16384 = 3616 bytes.
  ASSERT_EQ(::truncate((root + "/F.BIN").c_str(), 20000), 0);
  // The first block was read before; beyond it only the data left counts.
  view_seek(handle(), 30000);
  EXPECT_EQ(view_next_byte(handle()), -1);
  // The seek to 30000 must have settled at 20000, since one step back gives byte 19999.
  EXPECT_EQ(view_prev_byte(handle()), static_cast<std::uint8_t>(content[19999]));
  view_seek(handle(), 16384);
  EXPECT_EQ(read_forward(), content.substr(16384, 20000 - 16384));
  EXPECT_EQ(view_tell(), 20000);
}

// The DOS layer with the stamps of open files as the test sets them.
class StampingDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  // Ignores the handle and answers with the two fields below, so a test moves the stamp without
  // touching the file's real times or size.
  dos::DosResult<dos::FileStamp> file_stamp(int) override { return {stamp, error}; }
  dos::FileStamp stamp{100, 7, 7, true};
  int error = dos::kErrNone;
};

TEST_F(ViewBufferTest, EveryBlockIsReadAgainOnceTheStampMoves) {
  StampingDos stamping(*host);
  dos::set_dos(&stamping);
  const std::string content = pattern(3 * kViewBlockSize);
  open_file("F.BIN", content);
  // Neighbouring blocks extend the table one by one, and going back to 0 finds block 0 still held,
  // which makes three reads in all.
  view_seek(handle(), kBlock + 5);
  view_seek(handle(), 2 * kBlock + 5);
  view_seek(handle(), 0);
  ASSERT_EQ(view_buffer().block_reads, 3u);  // blocks 0 to 2 are held
  ASSERT_EQ(view_buffer().last, 2);

  // The file is rewritten in place, size and all; only its stamp tells.
  std::string rewritten = content;
  // Inverting the bits changes each byte, so a single stale byte would show.
  for (char& c : rewritten) c = static_cast<char>(~c);
  struct Step {
    const char* what;
    dos::FileStamp stamp;
    int error;
    // Whether view_buffer_check should drop the held blocks. An unsettled stamp with the same
    // figures keeps them, yet the next settled one forces a reread, as it cannot prove that
    // nothing changed in between.
    bool reread;
  } steps[] = {
      {"the same settled stamp", {100, 7, 7, true}, dos::kErrNone, false},
      {"the data changed", {100, 8, 8, true}, dos::kErrNone, true},
      {"the same again", {100, 8, 8, true}, dos::kErrNone, false},
      {"only the entry changed", {100, 8, 9, true}, dos::kErrNone, true},
      {"the size changed", {101, 8, 9, true}, dos::kErrNone, true},
      {"a stamp too recent to vouch", {101, 8, 9, false}, dos::kErrNone, false},
      {"the same stamp, now settled", {101, 8, 9, true}, dos::kErrNone, true},
      {"a file that cannot tell", {}, dos::kErrInvalid, true},
      {"and then can again", {101, 8, 9, true}, dos::kErrNone, true},
      {"unchanged since", {101, 8, 9, true}, dos::kErrNone, false},
  };
  bool first_rewrite = true;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The new bytes go in with the first step that expects a reread; the step before it must still
    // see the old ones.
    if (step.reread && first_rewrite) {
      tmp.write_file("c/F.BIN", rewritten);
      first_rewrite = false;
    }
    stamping.stamp = step.stamp;
    stamping.error = step.error;
    // Done before the count is taken, because the step before may have left block 1 out of the
    // table and this seek would then read it.
    view_seek(handle(), kBlock + 3);
    const std::uint64_t reads = view_buffer().block_reads;
    EXPECT_EQ(view_buffer_check(handle()), step.reread);
    EXPECT_EQ(view_tell(), kBlock + 3);
    const std::string& now = first_rewrite ? content : rewritten;
    EXPECT_EQ(view_next_byte(handle()), static_cast<std::uint8_t>(now[kBlock + 3]));
    if (step.reread) {
      // Only the block at the position is held; the others come afresh.
      EXPECT_EQ(view_buffer().last, 0);
      view_seek(handle(), 5);
      EXPECT_EQ(view_next_byte(handle()), static_cast<std::uint8_t>(now[5]));
      // One read for block 1 at the position and one for block 0 after the seek to 5.
      EXPECT_EQ(view_buffer().block_reads, reads + 2);
    } else {
      EXPECT_EQ(view_buffer().block_reads, reads);
    }
  }
  view_seek(handle(), 0);
  EXPECT_EQ(read_forward(), rewritten);
  close_file();
  // The stamping layer is a local object, so the global pointer must go back to the host before it
  // is destroyed.
  dos::set_dos(host.get());
}

}  // namespace
}  // namespace viewer
