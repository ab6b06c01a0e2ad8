/*
 * Hands out blocks of one aligned buffer and keeps the bookkeeping beside it, in a list of runs,
 * so program writes cannot reach it. Between calls the runs lie in address order without gaps, and
 * no two free ones are neighbours. Allocating splits a free run, freeing joins it with its
 * neighbours, and resizing moves the border with the run that follows. A block is known by its
 * start address alone.
 */
#include "platform/dos_memory.h"

#include <charconv>
#include <cstring>
#include <new>
#include <string_view>
#include "platform/environment.h"

namespace dos {

std::uint32_t arena_paragraphs_from_environment() {
  std::uint32_t kb = kDefaultArenaKb;
  if (const std::optional<std::string>& text = platform::environment().fmdosmem) {
    std::string_view value(*text);
    std::uint32_t parsed = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    // The whole text has to be digits: "640K" stops before its end and leaves the default. The
    // default of 580 KB gives 580 * 64 = 37120 paragraphs.
    if (error == std::errc() && end == value.data() + value.size() && parsed >= 1 &&
        parsed <= 65536)
      kb = parsed;
  }
  return kb * (1024 / kParagraph);
}

MemoryArena::MemoryArena(std::uint32_t paragraphs) : total_(paragraphs) {
  std::size_t bytes = std::size_t{paragraphs} * kParagraph;
  // aligned_alloc needs a non-zero multiple of the alignment.
  memory_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(kParagraph, bytes ? bytes : 16)));
  if (!memory_) throw std::bad_alloc();
  reset();
}

void MemoryArena::reset() {
  runs_.clear();
  // An arena of size 0 gets no run at all, so each request is refused. Blocks handed out before a
  // reset are no longer known.
  if (total_ > 0) runs_.push_back({0, total_, false});
}

std::uint32_t MemoryArena::largest_free() const {
  std::uint32_t largest = 0;
  for (const Run& run : runs_)
    if (!run.used && run.length > largest) largest = run.length;
  return largest;
}

DosBlock MemoryArena::allocate(std::uint32_t paragraphs) {
  if (paragraphs == 0) paragraphs = 1;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    Run& run = runs_[i];
    if (run.used || run.length < paragraphs) continue;
    // A free run at 0 of length 100, asked for 30, becomes a used run 0/30 and a free one 30/70.
    if (run.length > paragraphs) {
      Run rest{run.start + paragraphs, run.length - paragraphs, false};
      run.length = paragraphs;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    }
    // The insert may have moved the vector's storage, so `run` can be stale and the entry is
    // fetched again.
    Run& taken = runs_[i];
    taken.used = true;
    DosBlock block;
    block.memory = memory_.get() + std::size_t{taken.start} * kParagraph;
    block.paragraphs = paragraphs;
    return block;
  }
  DosBlock refused;
  refused.largest = largest_free();
  refused.error = kErrNoMemory;
  return refused;
}

// Null, an address outside the arena or off a paragraph boundary, the middle of a block and a free
// run all give runs_.size(). That is why a second free of a block not handed out again fails.
std::size_t MemoryArena::find_used(const std::uint8_t* block) const {
  const std::uint8_t* base = memory_.get();
  std::size_t bytes = std::size_t{total_} * kParagraph;
  // Compare as integers: pointers outside the arena cannot be ordered.
  auto address = reinterpret_cast<std::uintptr_t>(block);
  auto first = reinterpret_cast<std::uintptr_t>(base);
  if (!block || address < first || address >= first + bytes ||
      (address - first) % kParagraph != 0)
    return runs_.size();
  auto start = static_cast<std::uint32_t>((address - first) / kParagraph);
  for (std::size_t i = 0; i < runs_.size(); ++i)
    if (runs_[i].start == start) return runs_[i].used ? i : runs_.size();
  return runs_.size();
}

// The run at `index` must be free already. The later neighbour goes first because erasing it
// leaves `index` valid. Free runs 0/10 and 15/20 around a freed 10/5 become 10/25, then 0/35.
void MemoryArena::merge_free(std::size_t index) {
  // Join with the free neighbour after, then the one before.
  if (index + 1 < runs_.size() && !runs_[index + 1].used) {
    runs_[index].length += runs_[index + 1].length;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
  }
  if (index > 0 && !runs_[index - 1].used) {
    runs_[index - 1].length += runs_[index].length;
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
  }
}

DosStatus MemoryArena::free(std::uint8_t* block) {
  std::size_t index = find_used(block);
  if (index == runs_.size()) return {kErrInvalid};
  runs_[index].used = false;
  merge_free(index);
  return {};
}

DosBlock MemoryArena::resize(std::uint8_t* block, std::uint32_t paragraphs) {
  std::size_t index = find_used(block);
  DosBlock result;
  if (index == runs_.size()) {
    result.error = kErrInvalid;
    return result;
  }
  if (paragraphs == 0) paragraphs = 1;
  Run& run = runs_[index];
  if (paragraphs <= run.length) {
    if (paragraphs < run.length) {
      Run rest{run.start + paragraphs, run.length - paragraphs, false};
      run.length = paragraphs;
      runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1, rest);
      // The tail cut off may border a free run. The run before it is the block itself, in use, so
      // it joins forwards only.
      merge_free(index + 1);
    }
  } else {
    // For a block of 10 with 6 free after it, a request for 20 is refused with `largest` 16, and
    // one for 14 moves the free run's start up by 4 and leaves it 2.
    std::uint32_t room = run.length;
    bool next_free = index + 1 < runs_.size() && !runs_[index + 1].used;
    if (next_free) room += runs_[index + 1].length;
    if (room < paragraphs) {
      result.memory = nullptr;
      result.largest = room;
      result.error = kErrNoMemory;
      return result;
    }
    // This entry exists and is free: without a free neighbour `room` equals the block's length,
    // and the check above has returned.
    Run& next = runs_[index + 1];
    std::uint32_t extra = paragraphs - run.length;
    if (next.length == extra) {
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    } else {
      next.start += extra;
      next.length -= extra;
    }
    runs_[index].length = paragraphs;
  }
  result.memory = block;
  result.paragraphs = paragraphs;
  return result;
}

}  // namespace dos
