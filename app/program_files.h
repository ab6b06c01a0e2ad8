// Finding the program's own files (the settings file, the help file).
//
// Looked for in this order: the directory named by FMFILES, the working
// directory, each directory of PATH, beside the executable, and in
// ../share/folimare from it.  In each place the name is matched exactly
// first, then ignoring case; only a regular file counts.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace app {

// A host directory and a name: a "/" goes between them unless the
// directory is empty or already ends in "/", ":" or "\".
std::string join_host_path(std::string_view directory, std::string_view name);

// The first file found, opened with the stdio mode; null when none is.
std::FILE* open_program_file(std::string_view name, const char* mode);

}  // namespace app
