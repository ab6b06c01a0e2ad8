/*
 * Serves bytes from a buffer refilled once at_ reaches size_, so get and take share one position
 * and can be mixed.
 */
#include "platform/handle_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/dos.h"

namespace dos {

// A failed allocation gives capacity 1, matching the single byte buffer() falls back on.
HandleReader::HandleReader(int handle, std::size_t buffer_size)
    : handle_(handle),
      buffer_(new (std::nothrow) unsigned char[buffer_size]),
      capacity_(buffer_ ? buffer_size : 1) {}

bool HandleReader::seek(std::uint64_t offset) {
  // Drops buffered bytes and clears both flags, so reading can resume after an end or failure.
  at_ = size_ = 0;
  failed_ = ended_ = false;
  const DosResult<std::uint64_t> at =
      dos().seek_file(handle_, static_cast<std::int64_t>(offset), SeekFrom::kStart);
  if (!at.ok()) failed_ = true;
  return at.ok();
}

bool HandleReader::fill() {
  if (failed_ || ended_) return false;
  const DosResult<std::size_t> got = dos().read_file(handle_, buffer(), capacity_);
  if (!got.ok()) failed_ = true;
  if (!got.ok() || got.value == 0) {
    ended_ = true;
    return false;
  }
  at_ = 0;
  size_ = got.value;
  return true;
}

int HandleReader::get() {
  if (at_ == size_ && !fill()) return -1;
  return buffer()[at_++];
}

// Asked for 10 with 4 buffered, it copies 4, refills, then continues. On false, bytes already
// copied stay consumed.
bool HandleReader::take(unsigned char* out, std::size_t n) {
  while (n > 0) {
    if (at_ == size_ && !fill()) return false;
    const std::size_t part = std::min(n, size_ - at_);
    std::memcpy(out, buffer() + at_, part);
    at_ += part;
    out += part;
    n -= part;
  }
  return true;
}

}  // namespace dos
