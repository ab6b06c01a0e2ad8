/*
 * Drives the app's EMS calls against the platform driver, which each fixture test first resets to
 * a chosen number of pages. The driver's call counter tells a refusal made in the app layer from
 * one made below it. Allocation is expected to fail until ems_detect has run, so the tests of
 * ordinary use call it first. They then compare the free-page count, the handle slots in
 * ems_state() and the bytes in the page frame. The last test checks only how the page count is
 * read from the environment.
 */
#include "app/ems.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/ems_driver.h"
#include "support/environment.h"
#include "support/program_reset.h"

namespace app {
namespace {

class EmsTest : public ::testing::Test {
 protected:
  // A test begins undetected, with the given number of pages in the driver; 0 pages means no
  // manager is present.
  void start(int pages) {
    dos::ems_driver_reset(pages);
    ems_reset();
  }
  void TearDown() override {
    ::test::reset_program_state();
    dos::ems_driver_reset();
  }
};

TEST_F(EmsTest, WithoutManagerEveryCallFailsWithoutReachingTheDriver) {
  start(0);
  EXPECT_EQ(ems_detect(), 0);
  // Taken after detection, which may itself call the driver, so the final comparison covers only
  // the calls made below.
  int calls = dos::ems_driver_calls();
  // A nonzero start value shows that a refused allocation leaves the caller's handle alone; with
  // 0, a stray write of 0 would go unnoticed.
  std::uint16_t handle = 77;
  EXPECT_EQ(ems_unallocated_pages(), 0);
  EXPECT_FALSE(ems_allocate(1, handle));
  EXPECT_EQ(handle, 77);
  EXPECT_FALSE(ems_map_page(1, 0, 0));
  EXPECT_FALSE(ems_free(1));
  ems_free_all();
  EXPECT_EQ(ems_frame(), nullptr);
  EXPECT_EQ(dos::ems_driver_calls(), calls);
}

TEST_F(EmsTest, CallsBeforeDetectFailEvenWithManager) {
  start(16);
  std::uint16_t handle = 0;
  EXPECT_FALSE(ems_allocate(1, handle));
  EXPECT_EQ(ems_unallocated_pages(), 0);
  EXPECT_EQ(dos::ems_driver_calls(), 0);
  EXPECT_EQ(ems_detect(), dos::kEmsFrameSegment);
  EXPECT_NE(ems_frame(), nullptr);
  EXPECT_EQ(ems_unallocated_pages(), 16);
}

TEST_F(EmsTest, UnallocatedPagesFollowAllocationsAndFrees) {
  start(10);
  ASSERT_NE(ems_detect(), 0);
  std::uint16_t a = 0, b = 0, c = 0;
  ASSERT_TRUE(ems_allocate(4, a));
  ASSERT_TRUE(ems_allocate(3, b));
  // 10 - 4 - 3 leaves 3, so the next request for 4 is one page too many.
  EXPECT_EQ(ems_unallocated_pages(), 3);
  // More than is free, and zero pages, are refused and change nothing.
  EXPECT_FALSE(ems_allocate(4, c));
  EXPECT_FALSE(ems_allocate(0, c));
  EXPECT_EQ(ems_unallocated_pages(), 3);
  ASSERT_TRUE(ems_free(a));
  EXPECT_EQ(ems_unallocated_pages(), 7);
  EXPECT_FALSE(ems_free(a));  // already freed
}

TEST_F(EmsTest, TwentyFirstHandleIsReturnedButNotRecorded) {
  start(64);
  ASSERT_NE(ems_detect(), 0);
  std::uint16_t handles[21] = {};
  for (std::uint16_t& h : handles) ASSERT_TRUE(ems_allocate(1, h));
  for (int i = 0; i < kEmsHandleSlots; ++i) EXPECT_EQ(ems_state().ems_handles[i], handles[i]);
  for (int i = 0; i < kEmsHandleSlots; ++i) EXPECT_NE(ems_state().ems_handles[i], handles[20]);
  EXPECT_NE(handles[20], 0);
  EXPECT_TRUE(ems_map_page(handles[20], 0, 0));  // still usable

  // Before this call 64 - 21 = 43 pages are free. Giving back the 20 recorded ones makes 63; the
  // last returns only when handles[20] is freed by name.
  ems_free_all();
  for (std::uint16_t slot : ems_state().ems_handles) EXPECT_EQ(slot, 0);
  // Only the unrecorded handle keeps its page.
  EXPECT_EQ(ems_unallocated_pages(), 63);
  EXPECT_TRUE(ems_free(handles[20]));
  EXPECT_EQ(ems_unallocated_pages(), 64);
}

TEST_F(EmsTest, FreeClearsExactlyItsSlotAndFreeAllThenCallsNothing) {
  start(8);
  ASSERT_NE(ems_detect(), 0);
  std::uint16_t h[3] = {};
  for (std::uint16_t& x : h) ASSERT_TRUE(ems_allocate(1, x));
  // The middle handle goes first: a table that closed the gap by moving h[2] into slot 1 would
  // fail the checks below.
  ASSERT_TRUE(ems_free(h[1]));
  EXPECT_EQ(ems_state().ems_handles[0], h[0]);
  EXPECT_EQ(ems_state().ems_handles[1], 0);
  EXPECT_EQ(ems_state().ems_handles[2], h[2]);
  // The next allocation takes the freed slot.
  std::uint16_t again = 0;
  ASSERT_TRUE(ems_allocate(1, again));
  EXPECT_EQ(ems_state().ems_handles[1], again);

  ASSERT_TRUE(ems_free(h[0]));
  ASSERT_TRUE(ems_free(h[2]));
  ASSERT_TRUE(ems_free(again));
  // Every slot is 0 by now, so an unchanged count shows that empty slots are skipped and not
  // passed on as handles.
  int calls = dos::ems_driver_calls();
  ems_free_all();
  EXPECT_EQ(dos::ems_driver_calls(), calls);
  EXPECT_EQ(ems_unallocated_pages(), 8);
}

TEST_F(EmsTest, DataInLogicalPagesSurvivesRemapping) {
  start(8);
  ASSERT_NE(ems_detect(), 0);
  std::uint16_t window = 0, cache = 0;
  ASSERT_TRUE(ems_allocate(3, window));
  ASSERT_TRUE(ems_allocate(1, cache));
  std::uint8_t* frame = ems_frame();
  ASSERT_NE(frame, nullptr);

  ASSERT_TRUE(ems_map_page(window, 1, 0));
  std::memset(frame, 0xA5, dos::kEmsPageSize);
  ASSERT_TRUE(ems_map_page(window, 2, 1));
  std::memset(frame + dos::kEmsPageSize, 0x5A, dos::kEmsPageSize);
  // Another user takes physical page 0; the window's page 1 must not be lost.
  ASSERT_TRUE(ems_map_page(cache, 0, 0));
  EXPECT_EQ(frame[0], 0);
  frame[0] = 0x11;
  ASSERT_TRUE(ems_map_page(window, 1, 0));
  EXPECT_EQ(frame[0], 0xA5);
  EXPECT_EQ(frame[dos::kEmsPageSize - 1], 0xA5);
  EXPECT_EQ(frame[dos::kEmsPageSize], 0x5A);
  // The same logical page mapped elsewhere moves with its data.
  ASSERT_TRUE(ems_map_page(window, 1, 3));
  EXPECT_EQ(frame[3 * dos::kEmsPageSize], 0xA5);
  ASSERT_TRUE(ems_map_page(cache, 0, 2));
  EXPECT_EQ(frame[2 * dos::kEmsPageSize], 0x11);
}

TEST_F(EmsTest, MappingRejectsBadArguments) {
  start(8);
  ASSERT_NE(ems_detect(), 0);
  std::uint16_t h = 0;
  // Two pages are numbered 0 and 1, and the frame's physical pages 0 to 3, so the first two
  // refusals are one past the limit and the final call uses both upper limits.
  ASSERT_TRUE(ems_allocate(2, h));
  EXPECT_FALSE(ems_map_page(h, 2, 0));       // logical page past the end
  EXPECT_FALSE(ems_map_page(h, 0, 4));       // physical page past the frame
  EXPECT_FALSE(ems_map_page(h + 1, 0, 0));   // unknown handle
  EXPECT_TRUE(ems_map_page(h, 1, 3));
}

TEST(EmsDriverTest, PageCountFromEnvironment) {
  // Unset, empty, negative and partly numeric values fall back to 256. A plain 0 is honoured, and
  // a number too big for 32 bits is held at 2048.
  struct Case {
    const char* value;
    int pages;
  } cases[] = {{nullptr, 256}, {"", 256}, {"0", 0}, {"12", 12}, {"99999999999", 2048},
               {"12x", 256}, {"-3", 256}};
  for (const Case& c : cases) {
    test::set_variable(&platform::Environment::fmemspages,
                       c.value ? std::optional<std::string>(c.value) : std::nullopt);
    EXPECT_EQ(dos::ems_pages_from_environment(), c.pages) << (c.value ? c.value : "(unset)");
  }
  platform::environment_reset();
}

}  // namespace
}  // namespace app
