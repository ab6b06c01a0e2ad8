// Buffered reading of a file open through the DOS layer, for the readers of
// the program's own files (the help file, the tree file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dos {

// Reads the handle (which stays the caller's to close) through a buffer of
// the given size; without memory for the buffer it reads a byte at a time.
class HandleReader {
 public:
  HandleReader(int handle, std::size_t buffer_size);

  // Moves to the offset; false when the file cannot be positioned there.
  bool seek(std::uint64_t offset);
  // The next byte, or -1 at the end of the file or after a failed read.
  int get();
  // The next `n` bytes; false when the file ends (or a read fails) first.
  bool take(unsigned char* out, std::size_t n);
  // Whether a read failed (not merely reached the end).
  bool failed() const { return failed_; }

 private:
  bool fill();
  unsigned char* buffer() { return buffer_ ? buffer_.get() : &one_; }

  int handle_;
  std::unique_ptr<unsigned char[]> buffer_;
  unsigned char one_ = 0;
  std::size_t capacity_;
  std::size_t at_ = 0, size_ = 0;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace dos
