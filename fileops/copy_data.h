// Moving the bytes of one copy: the data path under copy_one_file.
//
// Every copy to a file is written under a temporary name beside its
// destination (platform/write_beside.h; on most host file systems a file
// with no name at all) and takes its own name only when complete, so a
// failed copy never touches the file it was to replace and no file ever
// holds its name half written.  The bytes go through the DOS read and
// write calls with the command's buffer, or, where the medium offers it
// and nothing is verified, are copied inside the medium (Dos::copy_data).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fileops {

// Why moving the bytes stopped short.
enum class CopyFault : std::uint8_t {
  kNone,
  kRead,    // reading the source failed
  kWrite,   // a write failed or wrote less (the disk is full)
  kVerify,  // the copy read back differs from the source
  kStopped, // the user stopped the copy with a break (nothing to report)
};

struct CopyOutcome {
  CopyFault fault = CopyFault::kNone;
  int error = 0;  // the DOS error number of a failed read or write, else 0
  bool ok() const { return fault == CopyFault::kNone; }
};

// Copies from the position of the `from` handle to its end into `to`,
// through `buffer`, or inside the medium when `in_medium` and the DOS
// layer can.  Between blocks (at most kInMediumChunk bytes inside the
// medium) a break is looked for: the interrupt question is asked at once,
// and a stop ends the copy with kStopped.
CopyOutcome copy_handle_data(int from, int to, std::uint8_t* buffer, std::size_t size,
                             bool in_medium);

// The most handed to one in-medium copy call, so that a break is seen
// within a fraction of a second on any disk.
inline constexpr std::size_t kInMediumChunk = std::size_t{8} << 20;

// Reads the source handle from its start and the file `copy` (a DOS path)
// and compares them, using the buffer in two halves; a break between
// blocks is treated as in copy_handle_data.
CopyOutcome compare_with_copy(int source, std::string_view copy, std::uint8_t* buffer,
                              std::size_t size);

}  // namespace fileops
