#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filewin/entry_fixture.h"
#include "filewin/sort.h"

namespace filewin {
namespace {

using testing::make_entry;
using testing::sequences;
using testing::window_over;

// Entries with few distinct names, dates and sizes, so that many compare
// equal under every key; sequence numbers are the reading order.
std::vector<FileEntry> random_entries(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  static const char* const kNames[] = {"A", "B.C", "B.COM", "MAKEFILE", "A.BAT", "Z.C", "AB"};
  std::vector<FileEntry> out;
  for (std::size_t k = 0; k < count; ++k) {
    out.push_back(make_entry(kNames[random() % std::size(kNames)], static_cast<std::uint16_t>(k),
                             random() % 4 == 0 ? (1ull << 33) : random() % 3,
                             static_cast<dos::DosDate>(random() % 3),
                             static_cast<dos::DosTime>(random() % 2)));
  }
  std::shuffle(out.begin(), out.end(), random);
  return out;
}

TEST(FilewinSortOrderTest, SortsEveryKeyAndKeepsEveryEntry) {
  const SortKey keys[] = {SortKey::kName, SortKey::kExt, SortKey::kDate, SortKey::kSize,
                          SortKey::kUnsorted};
  const std::size_t counts[] = {0, 1, 2, 3, 15, 16, 17, 18, 33, 100, 1000, 2515};
  for (SortKey key : keys) {
    const CompareFn compare = sort_comparison(key);
    for (std::size_t count : counts) {
      std::vector<FileEntry> entries = random_entries(count, static_cast<unsigned>(count) + 7);
      FileWindow w = window_over(entries, key);
      sort_window(w);
      std::vector<int> seen = sequences(entries);
      std::sort(seen.begin(), seen.end());
      for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(seen[k], int(k)) << "entry lost";
      for (std::size_t k = 1; k < count; ++k) {
        ASSERT_LE(compare(entries[k - 1], entries[k]), 0)
            << "key " << int(key) << " count " << count << " at " << k;
      }
    }
  }
}

// Every entry has the same name, so only the algorithm decides the order
// of the result; sequence numbers tell the entries apart.
std::vector<FileEntry> equal_entries(int count) {
  std::vector<FileEntry> out;
  for (int k = 0; k < count; ++k) out.push_back(make_entry("SAME.TXT", static_cast<std::uint16_t>(k)));
  return out;
}

TEST(FilewinSortOrderTest, OrderOfEqualEntriesAroundTheInsertionSortLimit) {
  // 16 entries go to insertion sort alone, which keeps equal entries in place.
  std::vector<FileEntry> sixteen = equal_entries(16);
  FileWindow w16 = window_over(sixteen);
  sort_window(w16);
  EXPECT_EQ(sequences(sixteen),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

  // 17 entries are partitioned once: the median (index 8) moves to the end
  // as pivot, the scans stop at every equal entry and exchange them pairwise.
  const std::vector<int> partitioned{15, 14, 13, 12, 11, 10, 9, 16, 7, 6, 5, 4, 3, 2, 1, 0, 8};
  std::vector<FileEntry> seventeen = equal_entries(17);
  FileWindow w17 = window_over(seventeen);
  sort_window(w17);
  EXPECT_EQ(sequences(seventeen), partitioned);

  // Descending is the same sort reversed.
  std::vector<FileEntry> descending = equal_entries(17);
  FileWindow wd = window_over(descending, SortKey::kName, SortDirection::kDescending);
  sort_window(wd);
  EXPECT_EQ(sequences(descending), std::vector<int>(partitioned.rbegin(), partitioned.rend()));

  // The median of C (first), A (middle) and B (last) is the last entry, which
  // stays in place as pivot; A and C end up at the two ends.
  std::vector<FileEntry> mixed = equal_entries(17);
  for (FileEntry& e : mixed) std::strcpy(e.name, "B");
  std::strcpy(mixed[0].name, "C");
  std::strcpy(mixed[8].name, "A");
  FileWindow wm = window_over(mixed);
  sort_window(wm);
  EXPECT_EQ(sequences(mixed),
            (std::vector<int>{8, 15, 14, 13, 12, 11, 10, 9, 7, 6, 5, 4, 3, 2, 1, 16, 0}));
}

TEST(FilewinSortOrderTest, UnsortedGivesReadingOrderEitherWay) {
  for (std::size_t count : {5u, 16u, 17u, 200u}) {
    std::vector<FileEntry> entries = random_entries(count, 3);
    FileWindow w = window_over(entries, SortKey::kUnsorted);
    sort_window(w);
    std::vector<int> expected(count);
    for (std::size_t k = 0; k < count; ++k) expected[k] = int(k);
    EXPECT_EQ(sequences(entries), expected) << count;

    w.sort_direction = SortDirection::kDescending;
    sort_window(w);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(sequences(entries), expected) << count;
  }
}

TEST(FilewinSortOrderTest, ChooseSortChangesOrderOnlyWhenTheChoiceChanges) {
  std::vector<FileEntry> entries = random_entries(40, 11);
  FileWindow w = window_over(entries);
  sort_window(w);
  w.cursor = 17;
  const std::vector<int> by_name = sequences(entries);

  // Letters that choose what is in force, or no item, change nothing.
  for (char letter : {'N', 'A', 'x', 'n', 'C'}) {
    EXPECT_EQ(choose_sort(w, letter), SortChange::kNone) << letter;
    EXPECT_EQ(sequences(entries), by_name);
    EXPECT_EQ(w.cursor, 17);
  }

  // Only the direction: an exact reversal, equal entries included.
  EXPECT_EQ(choose_sort(w, 'c'), SortChange::kReversed);
  EXPECT_EQ(w.sort_direction, SortDirection::kDescending);
  EXPECT_EQ(sequences(entries), std::vector<int>(by_name.rbegin(), by_name.rend()));
  EXPECT_EQ(choose_sort(w, 'A'), SortChange::kReversed);
  EXPECT_EQ(sequences(entries), by_name);

  // A new key sorts afresh and the cursor finds its file again: the first
  // entry of the same directory and name.
  const std::string noted = entries[w.cursor].name;
  EXPECT_EQ(choose_sort(w, 'S'), SortChange::kSorted);
  EXPECT_EQ(w.sort_key, SortKey::kSize);
  for (std::size_t k = 1; k < entries.size(); ++k) {
    ASSERT_LE(compare_by_size(entries[k - 1], entries[k]), 0);
  }
  const auto first = std::find_if(entries.begin(), entries.end(),
                                  [&](const FileEntry& e) { return noted == e.name; });
  EXPECT_EQ(w.cursor, first - entries.begin());
}

TEST(FilewinSortOrderTest, ChooseSortKeepsTheCursorInView) {
  std::vector<FileEntry> entries = random_entries(100, 5);
  FileWindow w = window_over(entries);
  w.entry_rows = 17;
  sort_window(w);
  w.cursor = 99;
  w.first_visible = 15;  // the last screen, as the layout leaves it
  EXPECT_EQ(choose_sort(w, 'c'), SortChange::kReversed);
  EXPECT_EQ(w.cursor, 0);
  EXPECT_EQ(w.first_visible, 0);
  EXPECT_EQ(w.rows_per_column, 17);
}

TEST(FilewinSortOrderTest, CursorFollowsTheSameFileOfTheSameDirectory) {
  auto in_directory = [](FileEntry e, std::uint16_t directory) {
    e.directory = directory;
    return e;
  };
  std::vector<FileEntry> entries{
      in_directory(make_entry("README", 0, 5), 0), in_directory(make_entry("A.TXT", 1, 9), 0),
      in_directory(make_entry("README", 2, 1), 1), in_directory(make_entry("B", 3, 3), 1)};
  FileWindow w = window_over(entries);
  sort_window(w);
  ASSERT_EQ(sequences(entries), (std::vector<int>{1, 3, 0, 2}));
  w.cursor = 3;  // README of the second directory

  EXPECT_EQ(choose_sort(w, 'S'), SortChange::kSorted);
  EXPECT_EQ(sequences(entries), (std::vector<int>{2, 3, 0, 1}));
  EXPECT_EQ(w.cursor, 0);
  EXPECT_EQ(choose_sort(w, 'c'), SortChange::kReversed);
  EXPECT_EQ(w.cursor, 3);
  EXPECT_EQ(entries[w.cursor].sequence, 2);
}

TEST(FilewinSortOrderTest, ChoosingOnAnEmptyWindowChangesOnlyItsSettings) {
  FileWindow w;
  EXPECT_EQ(choose_sort(w, 'D'), SortChange::kSorted);
  EXPECT_EQ(w.sort_key, SortKey::kDate);
  EXPECT_EQ(choose_sort(w, 'c'), SortChange::kReversed);
  EXPECT_EQ(w.sort_direction, SortDirection::kDescending);
  EXPECT_EQ(w.cursor, 0);
}

TEST(FilewinSortOrderTest, MenuMarks) {
  struct Case {
    SortKey key;
    SortDirection direction;
    std::array<bool, 7> marks;
  };
  const Case cases[] = {
      {SortKey::kName, SortDirection::kAscending, {true, false, false, false, false, true, false}},
      {SortKey::kExt, SortDirection::kDescending, {false, true, false, false, false, false, true}},
      {SortKey::kUnsorted, SortDirection::kAscending,
       {false, false, false, false, true, true, false}},
  };
  for (const Case& c : cases) {
    FileWindow w;
    w.sort_key = c.key;
    w.sort_direction = c.direction;
    EXPECT_EQ(sort_menu_marks(w), c.marks) << int(c.key);
  }
}

TEST(FilewinSortOrderTest, SortedPositionGoesAfterEqualEntries) {
  struct Case {
    const char* what;
    SortKey key;
    SortDirection direction;
    std::vector<const char*> names;  // already in the window's order
    const char* added;
    std::size_t position;
  };
  using D = SortDirection;
  const Case cases[] = {
      {"empty window", SortKey::kName, D::kAscending, {}, "A", 0},
      {"before all", SortKey::kName, D::kAscending, {"B", "C"}, "A", 0},
      {"after equal ones", SortKey::kName, D::kAscending, {"A", "B", "B", "C"}, "B", 3},
      {"after all", SortKey::kName, D::kAscending, {"A", "B"}, "C", 2},
      {"descending after equal", SortKey::kName, D::kDescending, {"C", "B", "B", "A"}, "B", 3},
      {"descending before all", SortKey::kName, D::kDescending, {"B", "A"}, "C", 0},
      {"descending after all", SortKey::kName, D::kDescending, {"C", "B"}, "A", 2},
      {"by extension", SortKey::kExt, D::kAscending, {"MAKEFILE", "B.C", "A.COM"}, "Z.C", 2},
      // A new entry's sequence is above every other one.
      {"unsorted appends", SortKey::kUnsorted, D::kAscending, {"B", "A"}, "C", 2},
      {"unsorted descending first", SortKey::kUnsorted, D::kDescending, {"B", "A"}, "C", 0},
  };
  for (const Case& c : cases) {
    std::vector<FileEntry> entries;
    for (const char* name : c.names) {
      entries.push_back(make_entry(name, static_cast<std::uint16_t>(entries.size())));
    }
    FileWindow w = window_over(entries, c.key, c.direction);
    FileEntry added = make_entry(c.added, static_cast<std::uint16_t>(entries.size() + 1));
    EXPECT_EQ(find_sorted_position(w, added), c.position) << c.what;
  }
}

}  // namespace
}  // namespace filewin
