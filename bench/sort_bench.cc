// Time to sort a full window (2515 entries) by each key, and to reverse it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "filewin/sort.h"

namespace {

// The generator is seeded by the caller, so the same seed gives the same entries on each run and
// timings stay comparable.
std::vector<filewin::FileEntry> full_window(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<filewin::FileEntry> entries(2515);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    filewin::FileEntry& e = entries[k];
    // The extension's first letter has 26 values and its second 3, so 2515 entries share at most
    // 78 extensions and sorting by extension meets many ties.
    std::snprintf(e.name, sizeof e.name, "F%05u.%c%c", static_cast<unsigned>(random() % 99999),
                  'A' + static_cast<char>(random() % 26), 'A' + static_cast<char>(random() % 3));
    // Records the position before sorting; the largest, 2514, fits in 16 bits.
    e.sequence = static_cast<std::uint16_t>(k);
    e.size = random() % 100000;
    e.date = static_cast<dos::DosDate>(random() % 4000);
    e.time = static_cast<dos::DosTime>(random() % 60000);
  }
  return entries;
}

}  // namespace

int main() {
  const filewin::SortKey keys[] = {filewin::SortKey::kName, filewin::SortKey::kExt,
                                   filewin::SortKey::kDate, filewin::SortKey::kSize,
                                   filewin::SortKey::kUnsorted};
  constexpr int kRounds = 200;
  const std::vector<filewin::FileEntry> source = full_window(1);
  for (filewin::SortKey key : keys) {
    std::chrono::nanoseconds total{0};
    for (int round = 0; round < kRounds; ++round) {
      // Each round sorts a fresh copy, made before the clock starts; reusing one array would time
      // input that is already sorted.
      std::vector<filewin::FileEntry> entries = source;
      const auto start = std::chrono::steady_clock::now();
      filewin::sort_entries(entries.data(), entries.size(), filewin::sort_comparison(key));
      total += std::chrono::steady_clock::now() - start;
    }
    // Total nanoseconds over 200 rounds, then over 1000, give microseconds per sort: 40,000,000 ns
    // prints as 200.0.
    std::printf("sort 2515 entries %-9s %8.1f us\n", filewin::sort_key_info(key)->label,
                static_cast<double>(total.count()) / kRounds / 1000.0);
  }
  std::vector<filewin::FileEntry> entries = source;
  const auto start = std::chrono::steady_clock::now();
  // One array serves all rounds, with no copying inside the timed loop.
  for (int round = 0; round < kRounds; ++round) filewin::reverse_entries(entries.data(), entries.size());
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::printf("reverse 2515 entries     %8.1f us\n",
              static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) /
                  kRounds / 1000.0);
  return 0;
}
