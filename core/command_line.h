// The command line: a start directory (a DOS path, or a host directory
// under a mapped drive) and the options /E /C /S /F /2 /4 /T /M, read once at start-up after the settings file, so its options win
// over the stored settings for this run (and are saved with them if the
// settings are written later).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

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

// The DOS path of an existing host directory under a mapped drive, or
// nothing (platform: HostDos::dos_path_of_host_directory).
using HostDirectoryLookup = std::function<std::optional<std::string>(const std::string&)>;

// Whether an argument may name a host directory: longer than two
// characters and starting with "/", or a relative path holding a "/"
// (not starting with "-").
bool may_be_host_directory(std::string_view argument);

// The arguments after the program name.  First, an argument that may name
// a host directory and that `lookup` maps is the start directory, as its
// DOS path.  Every other argument is upper-cased in place (a-z only) and
// read as a start directory, options or the mask.  Use EMS and Video Snow
// Checking are set in settings(); every bad option is reported in a
// message box and skipped.
void parse_command_line(int count, char** arguments, const HostDirectoryLookup& lookup = nullptr);

}  // namespace core
