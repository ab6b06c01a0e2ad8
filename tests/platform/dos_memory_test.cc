/*
 * Checks a DOS-style memory arena that hands out blocks in 16-byte paragraphs. The first test
 * plays tables of allocate, free and resize steps, each table on a fresh arena, and compares block
 * positions as offsets from the arena's first block. The others cover the bytes behind a block,
 * the refusal of addresses that don't start a block in use, and the arena size read from the
 * environment.
 */
#include "platform/dos_memory.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "support/environment.h"

namespace dos {
namespace {

// One step of a scenario on a 100-paragraph arena: allocate into a slot,
// free a slot, or resize a slot; then what the arena must answer.
struct Step {
  enum Kind { kAlloc, kFree, kResize } kind;
  // Index into the eight pointers the runner keeps, so 0 to 7; a resize or free needs a slot that
  // an earlier step filled.
  int slot;
  std::uint32_t paragraphs;
  bool ok;
  // Free steps never have this compared, so their 0 is only a filler.
  std::uint32_t offset_or_largest;  // paragraph offset on success, else largest
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

TEST(DosMemoryTest, FirstFitAndLargestBlockAnswers) {
  using S = Step;
  // Offsets follow from the earlier steps. In the partial grow, slot 0 becomes 0..15, which leaves
  // 15..20 for the five paragraphs of slot 3; the run 30..100 is then the largest, so asking for
  // 71 fails and reports 70. A blocked resize counts the block's own paragraphs: with 10..15 in
  // use, slot 0 can have no more than the 10 it holds.
  const Scenario scenarios[] = {
      {"fresh arena fills up", {{S::kAlloc, 0, 60, true, 0}, {S::kAlloc, 1, 41, false, 40},
                                {S::kAlloc, 1, 40, true, 60}, {S::kAlloc, 2, 1, false, 0}}},
      {"first hole that fits, not the best fit",
       {{S::kAlloc, 0, 10, true, 0}, {S::kAlloc, 1, 30, true, 10}, {S::kAlloc, 2, 5, true, 40},
        {S::kAlloc, 3, 20, true, 45}, {S::kFree, 1, 0, true, 0}, {S::kFree, 3, 0, true, 0},
        // holes: 10..40 (30) and 45..100 (55); 20 goes into the first.
        {S::kAlloc, 4, 20, true, 10}, {S::kAlloc, 5, 56, false, 55}}},
      {"freed neighbours merge",
       {{S::kAlloc, 0, 50, true, 0}, {S::kAlloc, 1, 50, true, 50}, {S::kFree, 0, 0, true, 0},
        {S::kFree, 1, 0, true, 0}, {S::kAlloc, 2, 100, true, 0}}},
      {"zero paragraphs still get an address",
       {{S::kAlloc, 0, 0, true, 0}, {S::kAlloc, 1, 0, true, 1}}},
      {"grow in place into the free run after",
       {{S::kAlloc, 0, 10, true, 0}, {S::kResize, 0, 100, true, 0}}},
      {"grow blocked by a used block reports the most it could have",
       {{S::kAlloc, 0, 10, true, 0}, {S::kAlloc, 1, 10, true, 10}, {S::kFree, 1, 0, true, 0},
        {S::kAlloc, 2, 5, true, 10}, {S::kResize, 0, 20, false, 10}}},
      {"grow into part of the next run, then the rest is still free",
       {{S::kAlloc, 0, 10, true, 0}, {S::kAlloc, 1, 10, true, 10}, {S::kAlloc, 2, 10, true, 20},
        {S::kFree, 1, 0, true, 0}, {S::kResize, 0, 15, true, 0}, {S::kAlloc, 3, 5, true, 15},
        {S::kAlloc, 4, 71, false, 70}}},
      {"shrink frees the tail and merges it",
       {{S::kAlloc, 0, 100, true, 0}, {S::kResize, 0, 30, true, 0}, {S::kAlloc, 1, 70, true, 30}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    MemoryArena arena(100);
    std::uint8_t* base = nullptr;
    std::vector<std::uint8_t*> slots(8, nullptr);
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE("step " + std::to_string(i));
      DosBlock block;
      if (step.kind == Step::kFree) {
        EXPECT_EQ(arena.free(slots[step.slot]).ok(), step.ok);
        continue;
      }
      block = step.kind == Step::kAlloc ? arena.allocate(step.paragraphs)
                                        : arena.resize(slots[step.slot], step.paragraphs);
      // Fatal, because the lines below would otherwise store or subtract a pointer from a step
      // that went wrong.
      ASSERT_EQ(block.error == kErrNone, step.ok);
      if (!step.ok) {
        EXPECT_EQ(block.error, kErrNoMemory);
        EXPECT_EQ(block.memory, nullptr);
        EXPECT_EQ(block.largest, step.offset_or_largest);
        continue;
      }
      // The arena's address isn't known beforehand, so the first success expected at offset 0
      // supplies it. A scenario must therefore have such a step before any success at another
      // offset.
      if (!base && step.offset_or_largest == 0) base = block.memory;
      ASSERT_NE(base, nullptr);
      // Pointers differ in bytes: paragraph offset 60 must lie 960 bytes past the base.
      EXPECT_EQ(block.memory - base, std::ptrdiff_t{step.offset_or_largest} * 16);
      slots[step.slot] = block.memory;
    }
  }
}

TEST(DosMemoryTest, BlocksAreRealMemoryAndKeepTheirBytesWhenResized) {
  MemoryArena arena(64);
  DosBlock a = arena.allocate(4);
  ASSERT_TRUE(a.memory);
  // Fills all four paragraphs, 4 * 16 = 64 bytes, so that a byte lost in the resize shows.
  std::memset(a.memory, 0xAB, 64);
  DosBlock grown = arena.resize(a.memory, 32);
  ASSERT_EQ(grown.memory, a.memory);
  EXPECT_EQ(grown.paragraphs, 32u);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a.memory[i], 0xAB);
  std::memset(a.memory, 0, 32 * 16);  // the whole grown block is usable
}

TEST(DosMemoryTest, RejectsAddressesThatAreNotBlocksInUse) {
  MemoryArena arena(10);
  DosBlock a = arena.allocate(2);
  std::uint8_t outside = 0;
  EXPECT_EQ(arena.free(nullptr).error, kErrInvalid);
  EXPECT_EQ(arena.free(&outside).error, kErrInvalid);
  EXPECT_EQ(arena.free(a.memory + 16).error, kErrInvalid);  // inside, not a start
  EXPECT_EQ(arena.resize(a.memory + 1, 1).error, kErrInvalid);
  ASSERT_TRUE(arena.free(a.memory).ok());
  EXPECT_EQ(arena.free(a.memory).error, kErrInvalid);  // twice
  // The refused calls must leave the arena unchanged: all ten paragraphs are one free run again.
  EXPECT_EQ(arena.largest_free(), 10u);
}

TEST(DosMemoryTest, SizeComesFromTheEnvironment) {
  // The value counts units of 64 paragraphs (1024 bytes), so "64" gives 4096 paragraphs. Unset,
  // empty, zero, trailing letters and the too large 70000 all give the default of 580 units; an
  // oversized value isn't cut down to a maximum.
  const struct {
    const char* value;
    std::uint32_t paragraphs;
  } cases[] = {
      {nullptr, 580 * 64}, {"64", 64 * 64}, {"1", 64}, {"0", 580 * 64},
      {"12x", 580 * 64},   {"", 580 * 64},  {"70000", 580 * 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    // A null value becomes nullopt, which keeps the unset variable distinct from the empty one.
    test::set_variable(&platform::Environment::fmdosmem,
                       c.value ? std::optional<std::string>(c.value) : std::nullopt);
    EXPECT_EQ(arena_paragraphs_from_environment(), c.paragraphs);
  }
  platform::environment_reset();
}

}  // namespace
}  // namespace dos
