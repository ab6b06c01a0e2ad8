#include "viewer/view_buffer.h"

#include <algorithm>

#include "app/ems.h"
#include "app/settings.h"
#include "platform/dos.h"
#include "platform/dos_memory.h"
#include "ui/prompts.h"

namespace viewer {

namespace {

constexpr std::int64_t kBlock = static_cast<std::int64_t>(kViewBlockSize);

ViewBufferState g_buffer;

// One page of expanded memory when the setting allows it and the manager
// has one, else a DOS block.  False leaves the entry without memory.
bool attach_memory(ViewBlock& block) {
  if (app::settings().use_ems != 0 && app::ems_detect() != 0) {
    std::uint16_t handle = 0;
    if (app::ems_allocate(1, handle)) {
      block.in_ems = true;
      block.ems_handle = handle;
      block.buffer = app::ems_frame();
      return true;
    }
  }
  const dos::DosBlock memory =
      dos::dos().allocate_memory(static_cast<std::uint32_t>(kViewBlockSize / dos::kParagraph + 1));
  if (memory.memory == nullptr) return false;
  block.buffer = memory.memory;
  return true;
}

void map_block(const ViewBlock& block) {
  if (block.in_ems) (void)app::ems_map_page(block.ems_handle, 0, 0);
}

// Makes entry i current and shows it through the frame.
void view_select_block(int i) {
  ViewBufferState& b = g_buffer;
  const ViewBlock& block = b.view_blocks[static_cast<std::size_t>(i)];
  b.current = i;
  map_block(block);
  b.current_offset = block.file_offset;
  b.current_count = block.count;
  b.current_buffer = block.buffer;
  b.current_end = block.buffer + block.count;
}

// Reads the block at `offset` into the entry; a failed seek or read gives
// fewer bytes, or none.
void read_block(int handle, ViewBlock& block, std::int64_t offset) {
  map_block(block);
  block.file_offset = offset;
  block.count = 0;
  ++g_buffer.block_reads;
  dos::Dos& d = dos::dos();
  if (!d.seek_file(handle, offset, dos::SeekFrom::kStart).ok()) return;
  std::size_t got = 0;
  while (got < kViewBlockSize) {
    dos::DosResult<std::size_t> read = d.read_file(handle, block.buffer + got, kViewBlockSize - got);
    if (!read.ok() || read.value == 0) break;
    got += read.value;
  }
  block.count = static_cast<std::uint16_t>(got);
}

// Entry 0 to the end, every other entry one place down.
void rotate_down() {
  ViewBufferState& b = g_buffer;
  const auto first = b.view_blocks.begin();
  std::rotate(first, first + 1, first + b.last + 1);
  --b.current;
}

// The last entry in use to the front, every other one place up.
void rotate_up() {
  ViewBufferState& b = g_buffer;
  const auto first = b.view_blocks.begin();
  std::rotate(first, first + b.last, first + b.last + 1);
  ++b.current;
}

// Reads the block at `offset` into a new last entry, rotating when none is
// free; false when it holds nothing (end of file).
bool view_append_block(int handle, std::int64_t offset) {
  ViewBufferState& b = g_buffer;
  for (;;) {
    if (b.last == b.capacity - 1) {
      rotate_down();
      break;
    }
    ++b.last;
    ViewBlock& block = b.view_blocks[static_cast<std::size_t>(b.last)];
    if (block.buffer != nullptr || attach_memory(block)) break;
    if (b.last == 0) {
      b.last = -1;
      ui::abandon_command(0, {"No memory for view buffer"});
    }
    // The cache keeps the blocks it has and reuses them from now on.
    b.capacity = b.last;
    --b.last;
  }
  ViewBlock& block = b.view_blocks[static_cast<std::size_t>(b.last)];
  read_block(handle, block, offset);
  return block.count != 0;
}

void view_prepend_block(int handle, std::int64_t offset) {
  rotate_up();
  read_block(handle, g_buffer.view_blocks[0], offset);
}

bool in_block(std::int64_t offset, std::int64_t start) {
  return offset >= start && offset < start + kBlock;
}

void place(std::int64_t offset) {
  ViewBufferState& b = g_buffer;
  b.position = b.current_buffer + (offset - b.current_offset);
}

// The file's stamp before the blocks are read.
void take_stamp(int handle) {
  ViewBufferState& b = g_buffer;
  const dos::DosResult<dos::FileStamp> stamp = dos::dos().file_stamp(handle);
  b.read_at = stamp.value;
  b.read_at_known = stamp.ok();
}

}  // namespace

ViewBufferState& view_buffer() { return g_buffer; }

void view_buffer_reset() { g_buffer = ViewBufferState{}; }

void view_open_buffer(int handle) {
  ViewBufferState& b = g_buffer;
  b.last = -1;
  b.capacity = kViewBlockCount;
  b.current = 0;
  b.block_reads = 0;
  take_stamp(handle);
  (void)view_append_block(handle, 0);
  view_select_block(0);
  b.position = b.current_buffer;
}

void view_close_buffer() {
  ViewBufferState& b = g_buffer;
  for (ViewBlock& block : b.view_blocks) {
    if (block.buffer == nullptr) continue;
    if (block.in_ems) {
      (void)app::ems_free(block.ems_handle);
      block.in_ems = false;
      block.ems_handle = 0;
    } else {
      (void)dos::dos().free_memory(block.buffer);
    }
    block = ViewBlock{};
  }
  b.last = -1;
  b.current = 0;
  b.current_offset = 0;
  b.current_count = 0;
  b.current_buffer = b.current_end = b.position = nullptr;
}

void view_seek(int handle, std::int64_t offset) {
  ViewBufferState& b = g_buffer;
  if (b.last < 0) return;
  offset = std::max<std::int64_t>(offset, 0);
  if (in_block(offset, b.current_offset)) {
    map_block(b.view_blocks[static_cast<std::size_t>(b.current)]);
    place(offset);
    return;
  }
  for (int i = 0; i <= b.last; ++i) {
    if (in_block(offset, b.view_blocks[static_cast<std::size_t>(i)].file_offset)) {
      view_select_block(i);
      place(offset);
      return;
    }
  }
  const std::int64_t start = offset - offset % kBlock;
  if (start == b.current_offset + kBlock) {
    (void)view_append_block(handle, start);
    view_select_block(b.current + 1);
  } else if (start == b.current_offset - kBlock) {
    view_prepend_block(handle, start);
    view_select_block(b.current - 1);
  } else {
    b.last = 0;
    read_block(handle, b.view_blocks[0], start);
    view_select_block(0);
  }
  place(offset);
}

std::int64_t view_tell() {
  const ViewBufferState& b = g_buffer;
  return b.current_offset + (b.position - b.current_buffer);
}

int view_next_byte(int handle) {
  ViewBufferState& b = g_buffer;
  for (;;) {
    if (b.position < b.current_end) return *b.position++;
    if (b.current_count < kViewBlockSize) return -1;
    if (b.current == b.last && !view_append_block(handle, b.current_offset + kBlock)) {
      // The empty block was read through the frame (and with a single
      // entry, into the current block's memory): show the current data
      // again, the position staying at the end.
      if (b.current >= 0) {
        view_select_block(b.current);
        b.position = b.current_end;
      } else {
        view_select_block(b.last);
        b.position = b.current_buffer;
      }
      return -1;
    }
    view_select_block(b.current + 1);
    b.position = b.current_buffer;
    if (b.current_count == 0) return -1;
  }
}

int view_prev_byte(int handle) {
  ViewBufferState& b = g_buffer;
  for (;;) {
    // A position past the data (after a seek beyond the end) steps back
    // from the last byte there is.
    if (b.position > b.current_end) b.position = b.current_end;
    if (b.position > b.current_buffer) return *--b.position;
    if (b.current_offset == 0 || b.last < 0) return -1;
    if (b.current == 0) view_prepend_block(handle, b.current_offset - kBlock);
    view_select_block(b.current - 1);
    b.position = b.current_end;
  }
}

bool view_buffer_check(int handle) {
  ViewBufferState& b = g_buffer;
  if (b.last < 0) return false;
  const dos::FileStamp before = b.read_at;
  const bool vouched = b.read_at_known && before.settled;
  take_stamp(handle);
  if (vouched && b.read_at_known && b.read_at.same_as(before)) return false;
  // The run starts again with the one block at the position.
  const std::int64_t offset = view_tell();
  b.last = 0;
  read_block(handle, b.view_blocks[0], offset - offset % kBlock);
  view_select_block(0);
  place(offset);
  return true;
}

std::span<const std::uint8_t> view_ahead() {
  const ViewBufferState& b = g_buffer;
  if (b.position == nullptr || b.position >= b.current_end) return {};
  return {b.position, static_cast<std::size_t>(b.current_end - b.position)};
}

std::span<const std::uint8_t> view_behind() {
  const ViewBufferState& b = g_buffer;
  if (b.position == nullptr) return {};
  const std::uint8_t* end = std::min(b.position, b.current_end);
  return {b.current_buffer, static_cast<std::size_t>(end - b.current_buffer)};
}

void view_skip(std::size_t n) { g_buffer.position += n; }

void view_back(std::size_t n) {
  ViewBufferState& b = g_buffer;
  b.position = std::min(b.position, b.current_end) - n;
}

}  // namespace viewer
