#include "app/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/shutdown.h"

namespace app {

void* allocate_or_die(std::size_t bytes) {
  // malloc(0) may answer null without being out of memory.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) fatal_error(kOutOfMemoryMessage);
  return block;
}

void release_memory(void* block) { std::free(block); }

char* duplicate_string(std::string_view text) {
  return duplicate_prefix(text, text.size());
}

char* duplicate_prefix(std::string_view text, std::size_t n) {
  // n + 1 would wrap to 0; no heap holds such a block anyway.
  if (n == SIZE_MAX) fatal_error(kOutOfMemoryMessage);
  std::size_t length = text.size() < n ? text.size() : n;
  // A C string handed over with its terminator ends at the zero byte.
  if (const void* zero = std::memchr(text.data(), 0, length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
  }
  // n + 1 bytes even when the copy is shorter, as callers may fill it up.
  char* copy = static_cast<char*>(allocate_or_die(n + 1));
  std::memcpy(copy, text.data(), length);
  std::memset(copy + length, 0, n + 1 - length);
  return copy;
}

}  // namespace app
