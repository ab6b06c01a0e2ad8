// The environment variables the program reads, read in this one place and
// handed up as one record.
//
// The record is taken from the process environment at its first use and
// kept for the run; tests set it instead of the process environment
// (set_environment), and environment_reset() takes it from the process
// again at the next use.  Child programs get the process environment as
// it is: the record only says what the program itself makes of it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// Each variable's value, nothing when it is unset (an empty value is set).
struct Environment {
  std::optional<std::string> fmfiles;     // the program files' first directory
  std::optional<std::string> fmdrives;    // the drive table
  std::optional<std::string> fmlines;     // 43 or 50 lines at start
  std::optional<std::string> fmdosmem;    // the DOS memory arena in KB
  std::optional<std::string> fmemspages;  // pages of expanded memory
  std::optional<std::string> fmprint;     // the command behind PRN
  std::optional<std::string> home;
  std::optional<std::string> xdg_config_home;
  std::optional<std::string> path;  // PATH: where program files are also looked for
  std::optional<std::string> term;
  std::optional<std::string> sty;  // set inside a GNU screen session
  std::optional<std::string> no_color;
  std::optional<std::string> escdelay;
  std::optional<std::string> comspec;  // the command interpreter
  std::optional<std::string> shell;    // the interpreter when COMSPEC is unset
  std::optional<std::string> visual;   // the user's editor
  std::optional<std::string> editor;
};

// The record as the process environment holds it now.
Environment environment_from_process();

// The record of the run.
const Environment& environment();
// Replaces the record (tests).
void set_environment(const Environment& record);
// Forgets the record: the next use reads the process environment again.
void environment_reset();

// A variable's value, or `fallback` when it is unset or empty.
std::string value_or(const std::optional<std::string>& variable, const std::string& fallback);

}  // namespace platform
