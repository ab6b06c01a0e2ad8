/*
 * Runs the comparison function chosen for each sort key on pairs of entries and checks for exactly
 * -1, 0 or 1. The table first compares entries that differ in the key itself, then ones that tie
 * on it, where extension, date and size fall back to the name. A last check calls the sequence
 * comparison directly with one entry on both sides.
 */
#include <gtest/gtest.h>

#include "filewin/entry_fixture.h"
#include "filewin/sort.h"

namespace filewin {
namespace {

using testing::make_entry;

// A DOS date packs the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
// bits 0 to 4, so 9 means 1989 and later dates are larger numbers.
constexpr dos::DosDate kDay1 = (9 << 9) | (3 << 5) | 14;  // 14 March 1989
constexpr dos::DosDate kDay2 = (9 << 9) | (3 << 5) | 15;
constexpr dos::DosTime kMorning = (8 << 11);
// 20 << 11 is 40960, which fits 16 bits only when they are unsigned.
constexpr dos::DosTime kEvening = (20 << 11);

TEST(FilewinSortCompareTest, ComparisonsByKey) {
  struct Case {
    const char* what;
    SortKey key;
    FileEntry a;
    FileEntry b;
    // Matched exactly, so a comparison that returned a difference such as 2 would fail even with
    // the right sign.
    int expected;
  };
  // The arguments after the name are sequence, size, date and time. "date decides" gives the
  // earlier day the later time, so a comparison that looked at the time first would return -1.
  const Case cases[] = {
      {"name order", SortKey::kName, make_entry("A.TXT"), make_entry("B.TXT"), -1},
      {"equal names", SortKey::kName, make_entry("A.TXT", 1), make_entry("A.TXT", 2), 0},
      {"leading part first", SortKey::kName, make_entry("AB"), make_entry("A"), 1},
      {"dot below letters", SortKey::kName, make_entry("A.B"), make_entry("AA"), -1},
      {"bytes unsigned", SortKey::kName, make_entry("\x80"), make_entry("Z"), 1},
      {"no extension first", SortKey::kExt, make_entry("MAKEFILE"), make_entry("A.BAT"), -1},
      {"C before COM", SortKey::kExt, make_entry("B.C"), make_entry("A.COM"), -1},
      {"same ext by name", SortKey::kExt, make_entry("B.BAT"), make_entry("A.BAT"), 1},
      {"no ext both by name", SortKey::kExt, make_entry("ZZ"), make_entry("AA"), 1},
      {"equal ext and name", SortKey::kExt, make_entry("A.C", 1), make_entry("A.C", 2), 0},
      {"date decides", SortKey::kDate, make_entry("A", 0, 0, kDay2, kMorning),
       make_entry("B", 0, 0, kDay1, kEvening), 1},
      {"same day by time", SortKey::kDate, make_entry("Z", 0, 0, kDay1, kMorning),
       make_entry("A", 0, 0, kDay1, kEvening), -1},
      {"same stamp by name", SortKey::kDate, make_entry("B", 0, 0, kDay1, kMorning),
       make_entry("A", 0, 0, kDay1, kMorning), 1},
      {"same stamp and name", SortKey::kDate, make_entry("A", 0, 0, kDay1, kMorning),
       make_entry("A", 1, 0, kDay1, kMorning), 0},
      {"size decides", SortKey::kSize, make_entry("A", 0, 10), make_entry("B", 0, 9), 1},
      {"equal size by name", SortKey::kSize, make_entry("B", 0, 10), make_entry("A", 0, 10), 1},
      {"2 GB and more after small", SortKey::kSize, make_entry("A", 0, 0x80000001u),
       make_entry("B", 0, 1), 1},
      {"over 4 GB", SortKey::kSize, make_entry("A", 0, 5ull << 30), make_entry("B", 0, 1ull << 32),
       1},
      {"sequence lower first", SortKey::kUnsorted, make_entry("Z", 1), make_entry("A", 2), -1},
      {"sequence higher after", SortKey::kUnsorted, make_entry("A", 2), make_entry("Z", 1), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sort_comparison(c.key)(c.a, c.b), c.expected) << c.what;
  }
  // Unsorted never reports equality, not even for one entry with itself.
  const FileEntry same = make_entry("A", 7);
  EXPECT_EQ(compare_by_sequence(same, same), -1);
}

}  // namespace
}  // namespace filewin
