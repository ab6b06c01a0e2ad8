// The viewer's byte stream over an open file: a cache of up to eight 16 KB
// blocks, in expanded memory when the Use EMS setting is on and a manager
// has pages, otherwise in DOS memory blocks.
//
// Entries 0 to `last` hold consecutive blocks of the file in ascending
// order, block i + 1 starting 16384 bytes after block i; only the last may
// hold fewer than 16384 bytes.  Reading past the end of that run appends a
// block (rotating the table when all entries are in use), reading before it
// prepends one (the table never grows backwards), and a jump elsewhere
// reads one block into entry 0 and forgets the rest of the run while the
// entries keep their memory.  Every block in expanded memory shows through
// the first page of the frame, so a block is mapped again whenever it is
// selected.
//
// Offsets are 64-bit.  A failed read leaves a block with fewer bytes (or
// none), which reads as an early end of the file; bytes past a block's
// count are never returned.
//
// The blocks are the file's bytes only while the file stays as it was when
// they were read: the cache keeps the file's stamp (size and change times,
// dos::FileStamp) from before its reads, and view_buffer_check drops every
// block once the stamp moves, so no byte the file no longer holds is shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dos.h"

namespace viewer {

inline constexpr std::size_t kViewBlockSize = 16384;
inline constexpr int kViewBlockCount = 8;

struct ViewBlock {
  std::uint16_t count = 0;         // valid bytes, 0 to 16384
  std::int64_t file_offset = 0;    // a multiple of 16384
  std::uint8_t* buffer = nullptr;  // null while no memory is attached
  bool in_ems = false;
  std::uint16_t ems_handle = 0;
};

struct ViewBufferState {
  std::array<ViewBlock, kViewBlockCount> view_blocks{};
  int last = -1;                     // index of the last block in use
  int capacity = kViewBlockCount;    // entries that may be used
  int current = 0;
  // Copies of the current block, for the fast path.
  std::int64_t current_offset = 0;
  std::uint16_t current_count = 0;
  std::uint8_t* current_buffer = nullptr;
  std::uint8_t* current_end = nullptr;
  std::uint8_t* position = nullptr;  // the byte under the stream position
  // Blocks read from the file since the buffer was opened.
  std::uint64_t block_reads = 0;
  // The file's stamp, taken before the blocks held now were read; unknown
  // when the file could not tell it.
  dos::FileStamp read_at{};
  bool read_at_known = false;
};

ViewBufferState& view_buffer();
// Forgets every block without freeing memory (tests start from here).
void view_buffer_reset();

// Starts buffering the open file: reads its first block.  Without memory
// for even one block, "No memory for view buffer" is shown and the command
// abandoned (ui::AbandonCommand); nothing stays allocated then.
void view_open_buffer(int handle);
// Gives back the memory of every entry.
void view_close_buffer();

// Moves the position to `offset` (negative offsets count as 0).
void view_seek(int handle, std::int64_t offset);
// The position as a file offset.
std::int64_t view_tell();
// The byte at the position, then one step forward; -1 at the end of the
// file (the position stays).
int view_next_byte(int handle);
// One step back, then the byte there; -1 at the start of the file.
int view_prev_byte(int handle);

// Takes the file's stamp now.  When it differs from the one the blocks
// were read at, or that one was too recent to vouch for them, or the file
// cannot tell, every block is dropped (their memory stays) and the one at
// the position is read again: true then, and whatever was drawn from the
// old bytes is to be drawn again.  The position keeps its offset.
bool view_buffer_check(int handle);

// The fast path: the bytes of the current block from the position to the
// end of its data, and from its start to the position.  Moving within them
// (view_skip, view_back) never reads the file.
std::span<const std::uint8_t> view_ahead();
std::span<const std::uint8_t> view_behind();
// n at most view_ahead().size() / view_behind().size().
void view_skip(std::size_t n);
void view_back(std::size_t n);

}  // namespace viewer
