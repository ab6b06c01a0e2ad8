// The DOS memory arena behind functions 48h, 49h and 4Ah.
//
// A fixed stretch of real memory, counted in paragraphs of 16 bytes, from
// which blocks are handed out first fit, so the low-memory paths of the
// program (entry storage, copy buffers, saved screens) really happen.  The
// default size is 580 KB; `FMDOSMEM` (in KB) sets another.
//
// A refused request gives error kErrNoMemory (DOS error 8) and the largest
// block that could have been had, in paragraphs.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/dos.h"

namespace dos {

inline constexpr std::uint32_t kParagraph = 16;
inline constexpr std::uint32_t kDefaultArenaKb = 580;

// The arena size from `FMDOSMEM` (KB, 1 to 65536), else the default; in
// paragraphs.  A value that is not a plain number in range is ignored.
std::uint32_t arena_paragraphs_from_environment();

class MemoryArena {
 public:
  explicit MemoryArena(std::uint32_t paragraphs);
  MemoryArena(const MemoryArena&) = delete;
  MemoryArena& operator=(const MemoryArena&) = delete;

  std::uint32_t size() const { return total_; }
  // The largest free run, in paragraphs.
  std::uint32_t largest_free() const;

  // First fit.  A request for 0 paragraphs takes 1, so every block has an
  // address of its own.
  DosBlock allocate(std::uint32_t paragraphs);
  // Error kErrInvalid for an address that is not the start of a block in use.
  DosStatus free(std::uint8_t* block);
  // Shrinks in place, or grows in place into the free run that follows.
  // When growing is impossible the block stays as it was and `largest` is
  // the most it could grow to (its size plus the free run after it), as DOS
  // reports it.
  DosBlock resize(std::uint8_t* block, std::uint32_t paragraphs);

  // Gives back every block (for tests and for start-up).
  void reset();

 private:
  struct Run {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    bool used = false;
  };
  struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };

  // The run that starts at `block`, or runs_.size().
  std::size_t find_used(const std::uint8_t* block) const;
  void merge_free(std::size_t index);

  std::uint32_t total_ = 0;
  std::unique_ptr<std::uint8_t, FreeDeleter> memory_;
  std::vector<Run> runs_;  // in address order, covering the whole arena
};

}  // namespace dos
