// The command line: a start directory and the options /E /C /S /F /2 /4
// /T /M, read once at start-up after the settings file, so its options win
// over the stored settings for this run (and are saved with them if the
// settings are written later).
#pragma once

#include <optional>
#include <string>

namespace core {

inline constexpr std::size_t kMaskLength = 10;

struct CommandLine {
  std::optional<std::string> start_directory;  // as typed, upper case
  std::string mask;                            // first window's name mask
  int mask_polarity = 1;                       // 1 lists matches, 0 the others
  char line_mode = 0;                          // 0, '2' or '4'
  bool tree_start = false;
};

CommandLine& command_line();
void command_line_reset();

// The arguments after the program name.  Each is upper-cased in place
// (a-z only).  Use EMS and Video Snow Checking are set in settings();
// every bad option is reported in a message box and skipped.
void parse_command_line(int count, char** arguments);

}  // namespace core
