// The order of a file window: the comparisons, the in-place sort, the
// reversal for descending order, the Sort pull-down's choice and the place
// where a single new entry is inserted.
//
// The sort is a quicksort with a median-of-three pivot and insertion sort
// for ranges of up to 16 entries.  It is not stable, and the order it gives
// to entries that compare equal is relied on (switching only the direction
// must reverse the list exactly), so the algorithm must not be swapped for
// another one.  Descending order is always an ascending sort followed by a
// reversal.
#pragma once

#include <array>
#include <cstddef>

#include "filewin/file_entry.h"

namespace filewin {

// -1 when a comes before b in ascending order, +1 after, 0 equal.
using CompareFn = int (*)(const FileEntry& a, const FileEntry& b);

int compare_by_name(const FileEntry& a, const FileEntry& b);
// Extension (after the first dot, empty without one), then the name.
int compare_by_ext(const FileEntry& a, const FileEntry& b);
// Date, then time, then the name.
int compare_by_date(const FileEntry& a, const FileEntry& b);
// Size, then the name.
int compare_by_size(const FileEntry& a, const FileEntry& b);
// Reading order; never 0, not even for an entry with itself.
int compare_by_sequence(const FileEntry& a, const FileEntry& b);

// One row of the sort key table: its menu label, the letter that selects it
// in the Sort pull-down and its comparison.
struct SortKeyInfo {
  SortKey key;
  const char* label;
  char letter;
  CompareFn compare;
};
struct SortDirectionInfo {
  SortDirection direction;
  const char* label;
  char letter;
};

// Indexed by the key's value; null for a value outside the table.
const SortKeyInfo* sort_key_info(SortKey key);
CompareFn sort_comparison(SortKey key);

// Ascending sort of count entries in place.
void sort_entries(FileEntry* entries, std::size_t count, CompareFn compare);
// Reverses count entries in place.
void reverse_entries(FileEntry* entries, std::size_t count);

// Sorts the window's entries by its key, then reverses them when its
// direction is descending.  The caller shows "Sorting..." around it.
void sort_window(FileWindow& window);
void reverse_window(FileWindow& window);

// What `choose_sort` did to the window.
enum class SortChange {
  kNone,      // the letter chose what was already in force (or no item)
  kReversed,  // the direction changed: the list was only reversed
  kSorted,    // the key changed: the list was sorted afresh
};

// The action of the Sort pull-down items: N, E, D, S, U choose the key, A
// ascending and c descending.  After a change the cursor is on the same
// entry (same directory reference and name) as before and the layout is
// recomputed to keep it in view; the caller redraws the window (and shows
// "Sorting..." around a kSorted choice).
SortChange choose_sort(FileWindow& window, char letter);

// The check marks of the Sort pull-down's seven items, in menu order:
// "by Name", "by Ext", "by Date", "by Size", "Unsorted", "Ascending",
// "Descending".
std::array<bool, 7> sort_menu_marks(const FileWindow& window);

// Index at which a single new entry goes: before the first entry it sorts
// before in the window's direction, so after any entries equal to it.
std::size_t find_sorted_position(const FileWindow& window, const FileEntry& entry);

}  // namespace filewin
