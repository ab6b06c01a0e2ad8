/*
 * Both writers flush at once; for standard output the flush result counts too, since buffered
 * bytes may fail only there.
 */
#include "platform/standard_streams.h"

#include <cstdio>

namespace platform {

bool write_standard_output(std::string_view text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0) written = false;
  return written;
}

void write_standard_error(std::string_view text) {
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
  (void)std::fflush(stderr);
}

}  // namespace platform
