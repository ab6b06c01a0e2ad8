#include "platform/name_sort.h"

#include <algorithm>

#include "platform/parallel_slices.h"

namespace dos {
namespace {

std::uint64_t big_endian_prefix(const std::string& name, std::size_t from) {
  std::uint64_t value = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    const std::size_t i = from + k;
    value = value << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return value;
}

NameKey key_of(std::string& name) {
  return {big_endian_prefix(name, 0), big_endian_prefix(name, 8), &name};
}

// The same key of a name that is only read.
struct ReadKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  const std::string* name = nullptr;
};

// Byte order of the names, as a type of its own so that the sorts and
// merges call it inline.
struct KeyOrder {
  template <typename Key>
  bool operator()(const Key& a, const Key& b) const {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return *a.name < *b.name;
  }
};

}  // namespace

void sort_run(NameRun& run) {
  run.keys.clear();
  run.keys.reserve(run.names.size());
  for (std::string& name : run.names)
    if (!name.empty()) run.keys.push_back(key_of(name));
  std::sort(run.keys.begin(), run.keys.end(), KeyOrder{});
}

RunMerger::RunMerger(std::size_t expected) {
  keys_.reserve(expected);
  out_.reserve(expected);
}

void RunMerger::add(const NameRun& run) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Merged from the back into the keys' own room: the place written is
  // never before the next key of those merged already, so no copy of
  // them is needed.
  std::size_t old = keys_.size();
  std::size_t added = run.keys.size();
  keys_.resize(old + added);
  for (std::size_t at = old + added; added > 0;) {
    if (old > 0 && KeyOrder{}(run.keys[added - 1], keys_[old - 1])) {
      keys_[--at] = keys_[--old];
    } else {
      keys_[--at] = run.keys[--added];
    }
  }
  out_.resize(keys_.size());
}

std::vector<std::string> RunMerger::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  out_.resize(keys_.size());
  for_each_slice(keys_.size(), [this](std::size_t begin, std::size_t end) {
    for (std::size_t k = begin; k < end; ++k) out_[k] = std::move(*keys_[k].name);
  });
  keys_ = {};
  return std::move(out_);
}

std::vector<std::string> sorted_names(std::vector<std::string> names) {
  std::vector<NameKey> keys(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) keys[i] = key_of(names[i]);
  std::sort(keys.begin(), keys.end(), KeyOrder{});
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const NameKey& key : keys) sorted.push_back(std::move(*key.name));
  return sorted;
}

void sort_by_name(std::vector<std::uint32_t>& positions, const std::vector<std::string>& names) {
  std::vector<ReadKey> keys(positions.size());
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const std::string& name = names[positions[k]];
    keys[k] = {big_endian_prefix(name, 0), big_endian_prefix(name, 8), &name};
  }
  std::sort(keys.begin(), keys.end(), KeyOrder{});
  for (std::size_t k = 0; k < keys.size(); ++k)
    positions[k] = static_cast<std::uint32_t>(keys[k].name - names.data());
}

}  // namespace dos
