#include "filewin/entry_storage.h"

#include <cstring>

#include "tests/filewin/dirread_fixture.h"
#include "tests/filewin/entry_fixture.h"

namespace filewin {
namespace {

using testing::DirReadFixture;
using testing::make_entry;

class EntryStorageTest : public DirReadFixture {
 protected:
  void use_ems(int pages) {
    app::settings().use_ems = 1;
    dos::ems_driver_reset(pages);
    app::ems_reset();
  }
  static void fill(FileWindow& w, int count, char tag) {
    for (int k = 0; k < count; ++k) {
      std::string name = std::string(1, tag) + std::to_string(k);
      w.entries[k] = make_entry(name.c_str(), static_cast<std::uint16_t>(k));
    }
    w.entry_count = static_cast<std::uint16_t>(count);
  }
};

TEST_F(EntryStorageTest, CapacityFollowsPagesOrTheDosBlock) {
  struct Case {
    int ems_pages;  // -1: Use EMS off
    std::uint16_t requested, capacity, pages;
    std::string message;
  } cases[] = {
      {256, 1000, 1000, 2, ""},
      {256, 2048, 2048, 4, ""},
      {256, 2515, 2515, 0, ""},  // more than the page frame holds: a DOS block
      {3, 2000, 1536, 3, "Memory low: only 1536 files can be stored"},
      {0, 1000, 1000, 0, ""},  // no manager: a DOS block
      {-1, 2515, 2515, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requested + 10000 * c.ems_pages);
    ui::test::feed_reset();
    if (!c.message.empty()) ui::test::feed({"\x1b"});
    if (c.ems_pages >= 0) use_ems(c.ems_pages);
    else app::settings().use_ems = 0;
    FileWindow w;
    EXPECT_EQ(allocate_entry_storage(w, c.requested), c.capacity);
    EXPECT_EQ(w.capacity, c.capacity);
    EXPECT_EQ(w.ems_pages, c.pages);
    EXPECT_EQ(box_showed(c.message), !c.message.empty());
    if (c.ems_pages == 0) {
      EXPECT_EQ(app::settings().use_ems, 0);  // off for the run
    }
    // Every slot can be written and read back.
    fill(w, w.capacity, 'E');
    map_entry_storage(w);
    EXPECT_STREQ(w.entries[w.capacity - 1].name, ("E" + std::to_string(w.capacity - 1)).c_str());
    free_entry_storage(w);
    EXPECT_EQ(w.entries, nullptr);
    EXPECT_EQ(host->arena().largest_free(), host->arena().size());
    EXPECT_EQ(app::ems_unallocated_pages(), c.ems_pages > 0 ? c.ems_pages : 0);
  }
}

TEST_F(EntryStorageTest, LowDosMemoryGivesWhatThereIsOrNothing) {
  struct Case {
    std::uint32_t arena;
    std::uint16_t capacity;
    std::string message;
  } cases[] = {
      {1000, 500, "Memory low: only 500 files can be stored"},
      {199, 0, "No memory to hold file entries!"},  // 99 entries' worth
      {200, 100, "Memory low: only 100 files can be stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arena);
    start_dos(c.arena);
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    FileWindow w;
    EXPECT_EQ(allocate_entry_storage(w, 1000), c.capacity);
    EXPECT_TRUE(box_showed(c.message));
    EXPECT_EQ(ui::test::key_feed().snapshots.size(), 1u);
    if (c.capacity == 0) {
      EXPECT_EQ(w.entries, nullptr);
      EXPECT_EQ(host->arena().largest_free(), c.arena);  // the block went back
    }
    free_entry_storage(w);
  }
}

TEST_F(EntryStorageTest, CopyMovesEntriesBetweenEveryKindOfStorage) {
  use_ems(16);
  FileWindow ems_a, ems_b, block_a, block_b;
  ASSERT_EQ(allocate_entry_storage(ems_a, 1000), 1000);
  ASSERT_EQ(allocate_entry_storage(ems_b, 600), 600);
  app::settings().use_ems = 0;
  ASSERT_EQ(allocate_entry_storage(block_a, 1000), 1000);
  ASSERT_EQ(allocate_entry_storage(block_b, 300), 300);
  map_entry_storage(ems_a);
  fill(ems_a, 900, 'A');

  // EMS to EMS page by page; only what the smaller window holds.
  copy_entry_storage(ems_a, ems_b);
  EXPECT_STREQ(ems_b.entries[599].name, "A599");
  // EMS to a block, then a block to a smaller block: never past its end.
  copy_entry_storage(ems_a, block_a);
  EXPECT_STREQ(block_a.entries[899].name, "A899");
  copy_entry_storage(ems_a, block_b);
  EXPECT_STREQ(block_b.entries[299].name, "A299");
  // A block to EMS.
  fill(block_a, 1000, 'B');
  copy_entry_storage(block_a, ems_a);
  EXPECT_STREQ(ems_a.entries[999].name, "B999");
  // The source pages were left untouched by the copies.
  map_entry_storage(ems_b);
  EXPECT_STREQ(ems_b.entries[0].name, "A0");
  for (FileWindow* w : {&ems_a, &ems_b, &block_a, &block_b}) free_entry_storage(*w);
  EXPECT_EQ(app::ems_unallocated_pages(), 16);
}

}  // namespace
}  // namespace filewin
