// The Quit command: asks before ending, and offers to stay in the current
// directory when it is no longer the one the program started in.
#pragma once

#include <string_view>

namespace core {

inline constexpr std::string_view kQuitQuestion = "Quit FOLIMARE and return to DOS? (y/N): ";
inline constexpr std::string_view kExitDirectoryQuestion =
    "Exit to current directory, or Return to original? (e/R): ";

// Returns when the answer is not Y; otherwise ends the program
// (end_program), back in the start directory unless E was answered to the
// second question.  A left click answers Y, and e to the second question.
void confirm_quit();

}  // namespace core
