// The process's standard output and standard error, for what the program
// says before it takes the terminal or instead of taking it (--help,
// --version, "must be run in a terminal").
#pragma once

#include <string_view>

namespace platform {

// Writes the whole text to standard output and flushes it; false when
// any of it could not be written (a closed pipe, a full disk).
bool write_standard_output(std::string_view text);

// Writes the text to standard error as far as it goes.
void write_standard_error(std::string_view text);

}  // namespace platform
