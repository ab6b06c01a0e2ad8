// Host-side help for finding the program's own files: where the executable
// lives, and opening a file of a host directory by its name, matched exactly
// first and then ignoring case.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The directory that holds the running executable (from /proc/self/exe),
// without a trailing slash; nothing when it cannot be told.
std::optional<std::string> executable_directory();

// Opens the host path with the stdio mode, but only when it is a regular
// file: a directory or device of that name is passed over.  The path is
// tried as given first; when that finds no regular file, its directory is
// listed for a name equal to the last component ignoring case (the first in
// byte order when several are).  Null when nothing fits.
std::FILE* open_regular_file(const std::string& path, const char* mode);

// Creates the host directory and the missing directories above it (mode
// 0700 for new ones: they hold one user's settings), then creates or
// truncates the file `name` in it with the stdio mode.  Null when either
// cannot be made.
std::FILE* create_file_in_directory(const std::string& directory, const std::string& name,
                                    const char* mode);

}  // namespace platform
