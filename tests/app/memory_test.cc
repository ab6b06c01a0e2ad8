/*
 * Checks the allocation helpers on bounded text copies, zero-byte requests and sizes that cannot
 * be met. For the last kind, the fixture's scope turns the end of the program into a ProgramEnded
 * exception that carries the exit code. An Esc is queued beforehand to close the message box that
 * the refusal opens.
 */
#include "app/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/shutdown.h"
#include "support/ending_dos.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/screen.h"
#include "support/program_reset.h"

namespace {

// The block as bytes, terminator and padding included.
std::string block_bytes(const char* block, std::size_t size) { return std::string(block, size); }

TEST(MemoryDuplicate, PrefixCopiesAtMostNAndAlwaysTerminates) {
  struct Case {
    std::string_view text;
    std::size_t n;
    std::string expected;  // all n + 1 bytes of the block
  };
  const Case cases[] = {
      {"HELLO", 3, std::string("HEL\0", 4)},
      {"HELLO", 5, std::string("HELLO\0", 6)},
      {"HI", 5, std::string("HI\0\0\0\0", 6)},  // shorter text: zero-filled
      {"", 0, std::string("\0", 1)},
      {"ABC", 0, std::string("\0", 1)},
      {std::string_view("AB\0CD", 5), 4, std::string("AB\0\0\0", 5)},  // ends at a zero byte
  };
  for (const Case& c : cases) {
    char* copy = app::duplicate_prefix(c.text, c.n);
    // Comparing all n + 1 bytes also catches stale bytes after the terminator, which a C string
    // comparison would not reach.
    EXPECT_EQ(block_bytes(copy, c.n + 1), c.expected) << "text " << c.text << " n " << c.n;
    app::release_memory(copy);
  }
}

TEST(MemoryDuplicate, StringIsAnIndependentCopy) {
  std::string original = "C:\\WORK";
  char* copy = app::duplicate_string(original);
  original[0] = 'D';
  EXPECT_STREQ(copy, "C:\\WORK");
  app::release_memory(copy);
}

TEST(MemoryAllocate, ZeroBytesStillGivesABlock) {
  void* block = app::allocate_or_die(0);
  EXPECT_NE(block, nullptr);
  app::release_memory(block);
}

class MemoryExhausted : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
  }
  void TearDown() override {
    // A queued Esc that no message box consumed would otherwise be read by a later test.
    ui::flush_keys();
    ::test::reset_program_state();
  }
  test::EndingDosScope scope;
};

TEST_F(MemoryExhausted, RefusedBlockEndsTheProgramWithCode4) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator aborts on impossible sizes";
#endif
  ui::push_back_key(ui::kKeyEsc);  // closes the message box
  // Stays -1 if nothing is thrown, so a call that simply returns fails the check too.
  int code = -1;
  try {
    app::allocate_or_die(SIZE_MAX / 2);
  } catch (const test::ProgramEnded& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 4);
  EXPECT_EQ(app::shutdown_state().pending_message, app::kOutOfMemoryMessage);
}

TEST_F(MemoryExhausted, PrefixOfTheLargestSizeDoesNotWrapAround) {
  ui::push_back_key(ui::kKeyEsc);
  int code = -1;
  try {
    // The block needs n + 1 bytes, and SIZE_MAX + 1 wraps to 0. Such a request would succeed, and
    // the copy would then run past its block.
    app::duplicate_prefix("ABC", SIZE_MAX);
  } catch (const test::ProgramEnded& end) {
    code = end.code;
  }
  EXPECT_EQ(code, 4);
}

}  // namespace
