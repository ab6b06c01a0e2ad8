#include "platform/name_sort.h"

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace dos {
namespace {

// Names alike in their first 16 bytes and beyond, short ones, bytes above
// 127 (which sort after ASCII), prefixes of one another.
std::vector<std::string> awkward_names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    switch (i % 5) {
      case 0: names.push_back(std::to_string(i)); break;
      case 1: names.push_back("sixteen bytes alike, then " + std::to_string(i)); break;
      case 2:
        names.push_back(std::string(static_cast<std::size_t>(1 + i % 19), 'z') + std::to_string(i));
        break;
      case 3: names.push_back("\xc3\xa9t\xc3\xa9 " + std::to_string(i)); break;
      default: names.push_back("p" + std::string(static_cast<std::size_t>(i % 23), 'p')); break;
    }
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Runs merged in any order, several at once from several threads, give
// every name with a key once, in byte order; names left empty are not
// among them.
TEST(NameSortTest, RunsMergedFromManyThreadsGiveByteOrder) {
  const std::vector<std::string> sorted = awkward_names(20000);
  std::vector<std::string> shuffled = sorted;
  std::mt19937 random(7);
  std::shuffle(shuffled.begin(), shuffled.end(), random);
  std::vector<NameRun> runs;
  for (std::size_t at = 0; at < shuffled.size();) {
    const std::size_t size = std::min<std::size_t>(shuffled.size() - at, 1 + at % 997);
    NameRun run;
    run.names.assign(shuffled.begin() + static_cast<std::ptrdiff_t>(at),
                     shuffled.begin() + static_cast<std::ptrdiff_t>(at + size));
    run.names.push_back("");  // a name left out after it was read
    runs.push_back(std::move(run));
    at += size;
  }
  RunMerger merger(100);  // fewer than come: the room grows
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t k = t; k < runs.size(); k += 4) {
        sort_run(runs[k]);
        merger.add(runs[k]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(merger.finish(), sorted);
}

// Names sorted whole, and positions sorted by the names they stand for.
TEST(NameSortTest, SortedNamesAndPositionsGiveByteOrder) {
  const std::vector<std::string> sorted = awkward_names(3000);
  std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
  EXPECT_EQ(sorted_names(reversed), sorted);
  EXPECT_TRUE(sorted_names({}).empty());
  std::vector<std::uint32_t> positions;
  for (std::uint32_t i = 0; i < reversed.size(); i += 2) positions.push_back(i);
  sort_by_name(positions, reversed);
  for (std::size_t k = 1; k < positions.size(); ++k)
    ASSERT_LT(reversed[positions[k - 1]], reversed[positions[k]]) << k;
  EXPECT_EQ(positions.size(), (reversed.size() + 1) / 2);
}

}  // namespace
}  // namespace dos
