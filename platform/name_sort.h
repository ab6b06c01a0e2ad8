// Putting a directory's host names in byte order, the order its index and
// its listing give them in.
//
// A large directory's names are sorted in runs as they are read, each run
// on a helper thread while the next is being read, and each sorted run is
// merged at once into all those before it; when the last name has been
// read, little is left to do but the last run and the names' moves.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace dos {

// A name's first 16 bytes as two numbers that compare as the bytes do (a
// shorter name is padded with zero bytes, which no name holds), and the
// name itself for the rare names those do not tell apart.
struct NameKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::string* name = nullptr;
};

// Names read together, and their keys once sorted.  Names that are empty
// (left out after they were read) have no key.
struct NameRun {
  std::vector<std::string> names;
  std::vector<NameKey> keys;
};

// Makes the keys of the run's names and sorts them.
void sort_run(NameRun& run);

// Sorted runs merged as they come, from any thread.
class RunMerger {
 public:
  // Room for about `expected` names, so the merged keys and the result
  // are not copied as they grow.
  explicit RunMerger(std::size_t expected);
  // Merges the keys of a sorted run, whose names must stay where they are
  // until finish().
  void add(const NameRun& run);
  // Every name added, in byte order, moved out of its run.
  std::vector<std::string> finish();

 private:
  std::mutex mutex_;
  std::vector<NameKey> keys_;
  // The result's strings, made as the runs come rather than all at the end.
  std::vector<std::string> out_;
};

// The names in byte order, in a vector of exactly their number.
std::vector<std::string> sorted_names(std::vector<std::string> names);

// Positions into `names` put in the byte order of the names they stand for.
void sort_by_name(std::vector<std::uint32_t>& positions, const std::vector<std::string>& names);

}  // namespace dos
