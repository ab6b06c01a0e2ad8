// The command line: a start directory and the options /E /C /S /F /2 /4
// /T /M, read once at start-up after the settings file, so its options win
// over the stored settings for this run (and are saved with them if the
// settings are written later); and --print-dir FILE, where the directory
// left in at the end is written for the shell.
//
// On Linux a path begins with "/" as an option does, so an argument is an
// option only when it is one: a chain of the listed letters (/T, -t, /E/S)
// is always options; otherwise an argument that names an existing host
// path ("/tmp", "-notes"), or that begins with "/" and holds another "/",
// is a start directory.  "--" ends the options.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos.h"

namespace core {

inline constexpr std::size_t kMaskLength = 10;

// A start directory named on the command line.
struct StartDirectory {
  // As the user sees it in "Can't switch to ": a DOS path upper-cased, a
  // host path as typed.
  std::string named;
  // Where to change to: the DOS path; empty when `error` tells why the
  // named host path has none.
  std::string dos_path;
  int error = dos::kErrNone;
  bool operator==(const StartDirectory&) const = default;
};

struct CommandLine {
  std::optional<StartDirectory> start_directory;
  std::string mask;       // first window's name mask
  int mask_polarity = 1;  // 1 lists matches, 0 the others
  char line_mode = 0;     // 0, '2' or '4'
  bool tree_start = false;
  // --print-dir or -P: the host file that takes the directory at the end.
  std::optional<std::string> print_dir_file;
};

CommandLine& command_line();
void command_line_reset();

// What the DOS layer makes of a host path: nothing when none exists by
// that name, else its DOS directory or why it has none (platform:
// HostDos::dos_path_of_host_path).
using HostPathLookup =
    std::function<std::optional<dos::DosResult<std::string>>(const std::string&)>;

// Whether the argument is a chain of the options of the table and nothing
// else ("/T", "-t", "/E/S", "/C/M"); such an argument is never a path.
bool is_listed_option_chain(std::string_view argument);

// Whether the argument is -P or --print-dir, whose file is the argument
// after it.
bool is_print_dir_option(std::string_view argument);

// The arguments after the program name.  Options are upper-cased in place
// (a-z only), and so are the mask and a start directory read as a DOS
// path; a host path and the --print-dir file are kept as typed.  Use EMS
// and Video Snow Checking are set in settings(); every bad option is
// reported in a message box and skipped.  Without `lookup` no argument
// names a host path.
void parse_command_line(int count, char** arguments, const HostPathLookup& lookup = nullptr);

}  // namespace core
