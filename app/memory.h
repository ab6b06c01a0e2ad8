// Heap memory that is never refused to the caller: when the heap cannot
// supply a block the program ends through fatal_error (exit code 4), so
// callers never test the result.
//
// Blocks come from the C++ heap and are given back with release_memory;
// the strings belong to whoever receives them.
#pragma once

#include <cstddef>
#include <string_view>

namespace app {

// The text of the fatal error for an exhausted heap (DOS Print String
// framing: leading and trailing CR LF, ended by "$").
inline constexpr std::string_view kOutOfMemoryMessage = "\r\nFolimare ran out of memory!\r\n$";

// A block of at least `bytes` bytes (a 0-byte request still gets a block).
void* allocate_or_die(std::size_t bytes);
// Gives a block of the three routines here back; null is ignored.
void release_memory(void* block);

// length + 1 bytes holding the text and a terminating zero.
char* duplicate_string(std::string_view text);
// n + 1 bytes holding the first n characters of the text (fewer when the
// text is shorter, or ends at a zero byte before n), always zero-terminated.
char* duplicate_prefix(std::string_view text, std::size_t n);

}  // namespace app
