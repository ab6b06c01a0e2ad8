#include "fileops/copy_data.h"

#include <cstring>

#include "fileops/copy_progress.h"
#include "platform/dos.h"
#include "ui/interrupts.h"

namespace fileops {
namespace {

// Reads until `count` bytes or the end of the file.
dos::DosResult<std::size_t> read_full(int handle, std::uint8_t* buffer, std::size_t count) {
  std::size_t have = 0;
  while (have < count) {
    dos::DosResult<std::size_t> got = dos::dos().read_file(handle, buffer + have, count - have);
    if (!got.ok()) return {have, got.error};
    if (got.value == 0) break;
    have += got.value;
  }
  return {have, dos::kErrNone};
}

// Writes the whole block; a short write without an error is a full disk.
CopyOutcome write_block(int to, const std::uint8_t* buffer, std::size_t count) {
  dos::DosResult<std::size_t> put = dos::dos().write_file(to, buffer, count);
  if (!put.ok()) return {CopyFault::kWrite, put.error};
  if (put.value != count) {
    dos::set_dos_last_error(dos::kErrNoSpace);
    return {CopyFault::kWrite, dos::kErrNoSpace};
  }
  return {};
}

// One block through the buffer: 0 bytes at the end of the source.
CopyOutcome buffer_block(int from, int to, std::uint8_t* buffer, std::size_t size,
                         std::size_t& moved) {
  dos::DosResult<std::size_t> got = dos::dos().read_file(from, buffer, size);
  moved = got.value;
  if (!got.ok()) return {CopyFault::kRead, got.error};
  if (got.value == 0) return {};
  return write_block(to, buffer, got.value);
}

// Whether the user stops the copy now: a break waiting is asked about at
// once rather than after the file.
bool stopped_by_user() { return ui::stop_within_file(); }

}  // namespace

CopyOutcome copy_handle_data(int from, int to, std::uint8_t* buffer, std::size_t size,
                             bool in_medium) {
  for (;;) {
    if (stopped_by_user()) return {CopyFault::kStopped, 0};
    if (in_medium) {
      dos::DosResult<std::size_t> copied = dos::dos().copy_data(from, to, kInMediumChunk);
      // A short count is the end of the source.
      if (copied.ok()) {
        progress_advance(copied.value);
        if (copied.value == kInMediumChunk) continue;
        return {};
      }
      // A refusal or a failure: the buffer path goes on from where the
      // medium stopped, and meets a real error again with its own cause.
      in_medium = false;
    }
    std::size_t moved = 0;
    CopyOutcome block = buffer_block(from, to, buffer, size, moved);
    if (!block.ok() || moved == 0) return block;
    progress_advance(moved);
  }
}

CopyOutcome compare_with_copy(int source, std::string_view copy, std::uint8_t* buffer,
                              std::size_t size) {
  const std::size_t half = size / 2;
  if (half == 0) return {CopyFault::kVerify, 0};
  dos::DosResult<std::uint64_t> rewound = dos::dos().seek_file(source, 0, dos::SeekFrom::kStart);
  if (!rewound.ok()) return {CopyFault::kRead, rewound.error};
  dos::DosResult<int> reader = dos::dos().open_file(copy, dos::OpenMode::kRead);
  if (!reader.ok()) return {CopyFault::kVerify, reader.error};
  CopyOutcome outcome;
  for (;;) {
    if (stopped_by_user()) {
      outcome = {CopyFault::kStopped, 0};
      break;
    }
    dos::DosResult<std::size_t> original = read_full(source, buffer, half);
    if (!original.ok()) {
      outcome = {CopyFault::kRead, original.error};
      break;
    }
    // One byte more than the source gave shows a copy that is too long.
    const std::size_t want = original.value == 0 ? 1 : original.value;
    dos::DosResult<std::size_t> written = read_full(reader.value, buffer + half, want);
    if (!written.ok()) {
      outcome = {CopyFault::kVerify, written.error};
      break;
    }
    if (written.value != original.value ||
        std::memcmp(buffer, buffer + half, original.value) != 0) {
      outcome = {CopyFault::kVerify, 0};
      break;
    }
    if (original.value == 0) break;
    progress_advance(original.value);
  }
  (void)dos::dos().close_file(reader.value);
  return outcome;
}

}  // namespace fileops
