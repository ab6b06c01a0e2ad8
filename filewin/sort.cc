/*
 * Orders a window's entries in place and keeps the cursor on its entry when the order changes.
 * choose_sort takes a menu letter, updates the key or the direction, and then either reverses the
 * list or calls sort_window, which sorts ascending and reverses for descending. Comparisons are
 * looked up in one table by key value. find_sorted_position uses the same lookup, so it expects a
 * list already in the window's order.
 */
#include "filewin/sort.h"

#include <cstring>
#include <utility>

#include "filewin/layout.h"

namespace filewin {
namespace {

int sign_of(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Unsigned byte order; a text that is a leading part of the other sorts
// first.
int compare_spans(const char* a, std::size_t a_size, const char* b, std::size_t b_size) {
  // Only the shared length is compared; "C" against "COM" ties on one byte, and the shorter "C"
  // then comes first.
  const int order = std::memcmp(a, b, a_size < b_size ? a_size : b_size);
  if (order != 0) return sign_of(order);
  return a_size < b_size ? -1 : (a_size > b_size ? 1 : 0);
}

// strncmp orders by unsigned bytes and stops at the end of the 13-byte
// field even when it lacks its zero.
int compare_names(const FileEntry& a, const FileEntry& b) {
  return sign_of(std::strncmp(a.name, b.name, kEntryNameSize));
}

// The text after the first dot of a name, empty without one.
struct Extension {
  const char* start;
  std::size_t size;
};
// The search for the dot stops at the name's end, so bytes after the zero cannot supply one. "X.C"
// gives "C" with size 1; "README" gives size 0.
Extension extension_of(const FileEntry& e) {
  const void* end = std::memchr(e.name, '\0', kEntryNameSize);
  const std::size_t length =
      end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - e.name)
                     : kEntryNameSize;
  const void* dot = std::memchr(e.name, '.', length);
  if (dot == nullptr) return {e.name + length, 0};
  const char* start = static_cast<const char*>(dot) + 1;
  return {start, static_cast<std::size_t>(e.name + length - start)};
}

template <class T>
int compare_numbers(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Rows must stay in the order of the SortKey values, because sort_key_info and sort_menu_marks use
// the value as the index.
constexpr SortKeyInfo kSortKeys[] = {
    {SortKey::kName, "by Name", 'N', compare_by_name},
    {SortKey::kExt, "by Ext", 'E', compare_by_ext},
    {SortKey::kDate, "by Date", 'D', compare_by_date},
    {SortKey::kSize, "by Size", 'S', compare_by_size},
    {SortKey::kUnsorted, "Unsorted", 'U', compare_by_sequence},
};

// The letter of "Descending" is its fourth, lower-case c.
constexpr SortDirectionInfo kSortDirections[] = {
    {SortDirection::kAscending, "Ascending", 'A'},
    {SortDirection::kDescending, "Descending", 'c'},
};

constexpr std::ptrdiff_t kInsertionSortSpan = 15;  // hi - lo for 16 entries

void insertion_sort(FileEntry* e, std::ptrdiff_t lo, std::ptrdiff_t hi, CompareFn compare) {
  for (std::ptrdiff_t k = lo + 1; k <= hi; ++k) {
    // A copy is needed because the shifting below overwrites e[k].
    const FileEntry spare = e[k];
    std::ptrdiff_t gap = k;
    // The strict comparison stops at an equal entry, so equal entries are not moved past each
    // other here.
    while (gap > lo && compare(e[gap - 1], spare) > 0) {
      e[gap] = e[gap - 1];
      --gap;
    }
    e[gap] = spare;
  }
}

// Index of the median of entries lo, mid and hi; nothing is moved.
std::ptrdiff_t median_of_three(const FileEntry* e, std::ptrdiff_t lo, std::ptrdiff_t hi,
                               CompareFn compare) {
  std::ptrdiff_t l = lo;
  std::ptrdiff_t m = lo + (hi - lo) / 2;
  std::ptrdiff_t h = hi;
  // After the first two swaps l names the smallest of the three, so the median is the lesser of m
  // and h. For 5, 9, 7 nothing swaps, 9 > 7 holds, and hi is returned.
  if (compare(e[l], e[m]) > 0) std::swap(l, m);
  if (compare(e[l], e[h]) > 0) std::swap(l, h);
  if (compare(e[m], e[h]) > 0) m = h;
  return m;
}

// Partitions lo..hi around a pivot kept at hi; returns the pivot's final
// place.
std::ptrdiff_t partition(FileEntry* e, std::ptrdiff_t lo, std::ptrdiff_t hi, CompareFn compare) {
  const std::ptrdiff_t median = median_of_three(e, lo, hi, compare);
  if (median != hi) std::swap(e[median], e[hi]);
  // The reference stays valid during the scans: j is at most hi - 1 whenever entries are swapped,
  // so slot hi is not touched until the last step.
  const FileEntry& pivot = e[hi];
  std::ptrdiff_t i = lo - 1;
  std::ptrdiff_t j = hi;
  for (;;) {
    // The pivot itself ends the upward scan: under Unsorted it would
    // compare less than itself.
    do {
      ++i;
    } while (i < hi && compare(e[i], pivot) < 0);
    do {
      --j;
    } while (j > i && compare(e[j], pivot) > 0);
    if (i >= j) break;
    std::swap(e[i], e[j]);
  }
  // If i reached hi, the pivot is already in place. If e[i] equals the pivot, it can serve as the
  // split itself, so no swap is made.
  if (i < hi && compare(e[i], pivot) > 0) std::swap(e[i], e[hi]);
  return i;
}

void quicksort(FileEntry* e, std::ptrdiff_t lo, std::ptrdiff_t hi, CompareFn compare) {
  // The two sides are disjoint, so recursing into the smaller one and
  // looping on the larger keeps the result and bounds the stack depth.
  while (hi > lo) {
    // 16 entries give hi - lo = 15 and go to insertion sort; 17 are partitioned first.
    if (hi - lo <= kInsertionSortSpan) {
      insertion_sort(e, lo, hi, compare);
      return;
    }
    const std::ptrdiff_t split = partition(e, lo, hi, compare);
    if (split - lo < hi - split) {
      quicksort(e, lo, split - 1, compare);
      // The split entry is final and belongs to neither side, so the range shrinks on every pass.
      lo = split + 1;
    } else {
      quicksort(e, split + 1, hi, compare);
      hi = split - 1;
    }
  }
}

// Identifies the cursor's entry across a reorder. It holds copies because the sort moves records
// between slots, so an index or pointer would end up at another entry.
struct NotedEntry {
  std::uint16_t directory;
  char name[kEntryNameSize];
};

}  // namespace

int compare_by_name(const FileEntry& a, const FileEntry& b) { return compare_names(a, b); }

int compare_by_ext(const FileEntry& a, const FileEntry& b) {
  const Extension ea = extension_of(a);
  const Extension eb = extension_of(b);
  // An empty extension sorts before any other, so README comes before A.C; the names decide only
  // when the extensions match.
  const int by_ext = compare_spans(ea.start, ea.size, eb.start, eb.size);
  return by_ext != 0 ? by_ext : compare_names(a, b);
}

int compare_by_date(const FileEntry& a, const FileEntry& b) {
  if (a.date != b.date) return compare_numbers(a.date, b.date);
  if (a.time != b.time) return compare_numbers(a.time, b.time);
  return compare_names(a, b);
}

// Sizes are compared as unsigned numbers; a signed difference would put
// files of 2 GB and more before small ones.
int compare_by_size(const FileEntry& a, const FileEntry& b) {
  if (a.size != b.size) return compare_numbers(a.size, b.size);
  return compare_names(a, b);
}

int compare_by_sequence(const FileEntry& a, const FileEntry& b) {
  return a.sequence > b.sequence ? 1 : -1;
}

const SortKeyInfo* sort_key_info(SortKey key) {
  const auto index = static_cast<std::size_t>(key);
  return index < std::size(kSortKeys) ? &kSortKeys[index] : nullptr;
}

CompareFn sort_comparison(SortKey key) {
  const SortKeyInfo* info = sort_key_info(key);
  // A key outside the table sorts by name instead of calling a null pointer.
  return info != nullptr ? info->compare : compare_by_name;
}

void sort_entries(FileEntry* entries, std::size_t count, CompareFn compare) {
  if (count < 2) return;
  quicksort(entries, 0, static_cast<std::ptrdiff_t>(count) - 1, compare);
}

void reverse_entries(FileEntry* entries, std::size_t count) {
  // With five entries, 0 swaps with 4 and 1 with 3; the middle one stays.
  for (std::size_t k = 0; k < count / 2; ++k) std::swap(entries[k], entries[count - 1 - k]);
}

void sort_window(FileWindow& window) {
  if (window.entries == nullptr) return;
  sort_entries(window.entries, window.entry_count, sort_comparison(window.sort_key));
  if (window.sort_direction == SortDirection::kDescending) reverse_window(window);
}

void reverse_window(FileWindow& window) {
  if (window.entries == nullptr) return;
  reverse_entries(window.entries, window.entry_count);
}

SortChange choose_sort(FileWindow& window, char letter) {
  const SortKey old_key = window.sort_key;
  const SortDirection old_direction = window.sort_direction;
  // The match is case-sensitive and no letter occurs twice in the two tables, so one call changes
  // the key or the direction, not both. 'D' is by Date, which is why Descending has 'c'.
  for (const SortKeyInfo& info : kSortKeys) {
    if (info.letter == letter) window.sort_key = info.key;
  }
  for (const SortDirectionInfo& info : kSortDirections) {
    if (info.letter == letter) window.sort_direction = info.direction;
  }
  if (window.sort_key == old_key && window.sort_direction == old_direction) {
    return SortChange::kNone;
  }

  // The entry must be noted before the list is reordered; an empty list or a cursor past the end
  // has nothing to note.
  const bool has_cursor = window.entries != nullptr && window.cursor < window.entry_count;
  NotedEntry noted{};
  if (has_cursor) {
    noted.directory = window.entries[window.cursor].directory;
    std::memcpy(noted.name, window.entries[window.cursor].name, kEntryNameSize);
  }

  SortChange change = SortChange::kSorted;
  // The list is already in order for this key, so reversing it is enough. A new key needs
  // sort_window, which applies the unchanged direction itself.
  if (window.sort_direction != old_direction) {
    reverse_window(window);
    change = SortChange::kReversed;
  } else {
    sort_window(window);
  }

  if (has_cursor) {
    for (std::uint16_t k = 0; k < window.entry_count; ++k) {
      const FileEntry& e = window.entries[k];
      if (e.directory == noted.directory &&
          std::memcmp(e.name, noted.name, kEntryNameSize) == 0) {
        window.cursor = k;
        break;
      }
    }
  }
  // This has to follow the cursor update, since the layout scrolls to bring the cursor into view.
  compute_layout(window);
  return change;
}

std::array<bool, 7> sort_menu_marks(const FileWindow& window) {
  std::array<bool, 7> marks{};
  const auto key = static_cast<std::size_t>(window.sort_key);
  if (key < std::size(kSortKeys)) marks[key] = true;
  // Places 0 to 4 are the keys and 5 and 6 the directions; by Size descending marks 3 and 6.
  marks[window.sort_direction == SortDirection::kDescending ? 6 : 5] = true;
  return marks;
}

std::size_t find_sorted_position(const FileWindow& window, const FileEntry& entry) {
  const CompareFn compare = sort_comparison(window.sort_key);
  const bool descending = window.sort_direction == SortDirection::kDescending;
  std::size_t k = 0;
  for (; window.entries != nullptr && k < window.entry_count; ++k) {
    const int order = compare(entry, window.entries[k]);
    // Equal entries are passed over: a new C goes to index 3 in A, C, C and to index 2 in D, C, A.
    // Without a break k ends at the entry count, or at 0 when there are no entries.
    if (descending ? order > 0 : order < 0) break;
  }
  return k;
}

}  // namespace filewin
