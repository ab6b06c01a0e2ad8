// Finding the program's own files (the settings file, the help file).
//
// Looked for in this order: the directory named by FMFILES, the working
// directory, each directory of PATH, beside the executable, and in
// ../share/folimare from it.  In each place the name is matched exactly
// first, then ignoring case; only a regular file counts.  When FMFILES is
// unset, its value is the user's settings directory, where Linux keeps
// them: $XDG_CONFIG_HOME/folimare, else ~/.config/folimare.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace app {

// A host directory and a name: a "/" goes between them unless the
// directory is empty or already ends in "/", ":" or "\".
std::string join_host_path(std::string_view directory, std::string_view name);

// The value FMFILES stands for: the variable when it is set, else the
// user's settings directory (empty when neither XDG_CONFIG_HOME nor HOME
// is set).
std::string program_files_directory();
// Whether FMFILES is set.
bool program_files_variable_set();

// The first file found, opened with the stdio mode; null when none is.
std::FILE* open_program_file(std::string_view name, const char* mode);

// Creates the file in the user's settings directory (making the directory
// when needed), for writing with the stdio mode; null when it cannot.
std::FILE* create_user_program_file(std::string_view name, const char* mode);

}  // namespace app
