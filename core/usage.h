// The texts of --help and --version, which are answered before anything
// of the program starts (the terminal is not touched).
#pragma once

#include <optional>
#include <string_view>

namespace core {

inline constexpr std::string_view kVersionText = "Folimare 1.1\n";
extern const std::string_view kUsageText;

// When an argument is --help or -h, --version or -V (the first one counts): the text is written to
// standard output and the exit code returned.  Otherwise nothing.
std::optional<int> answer_information_option(int argc, char** argv);

}  // namespace core
