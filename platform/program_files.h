// The program's own files (the settings file FM.CFG, the help file
// fm.hlp): where they are looked for and how they are opened.  The DOS
// layer serves them (Dos::open_program_file and the calls beside it), so
// they pass the same seam, the same errno mapping and the same test
// wrappers as every other file.
//
// Looked for in this order: the directory named by FMFILES, the working
// directory, each directory of PATH (split at ":"; an empty entry is the
// working directory), beside the executable, and in ../share/folimare
// from it.  When FMFILES is unset its value is the user's settings
// directory, where Linux keeps them: $XDG_CONFIG_HOME/folimare (an
// absolute XDG_CONFIG_HOME only), else ~/.config/folimare.  In each place
// the name is matched exactly first, then ignoring case (the first in
// byte order when several match).
//
// Only a regular file counts: a directory, FIFO, socket or device of that
// name is passed over and the search goes on, and none is ever opened in
// a way that can block.  The working directory follows the window into
// directories other users may write in (/tmp), and PATH may name such
// directories too: a file found there (or through a relative FMFILES)
// counts only when it is owned by the user or by root and no one else may
// write it, as ssh and git treat the files they read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace platform {

// A place of the search and a name: a "/" goes between them unless the
// place is empty or already ends in "/", ":" or "\", so a FMFILES value
// written the DOS way ("C:", "SETTINGS\") names what it names under DOS.
// Host paths inside a drive join with dos::join_host_path instead.
std::string join_place_path(std::string_view directory, std::string_view name);

// $XDG_CONFIG_HOME/folimare, else $HOME/.config/folimare; "" when neither
// gives a directory.
std::string user_settings_directory(const Environment& environment);

// The directory FMFILES stands for: its value when it is set, else the
// user's settings directory.  It is searched first, so a program file
// found nowhere is made there; "" (FMFILES set but empty, or no settings
// directory) names none.
std::string program_files_directory(const Environment& environment);

// A program file found and opened for reading.
struct FoundProgramFile {
  int fd = -1;       // open for reading (O_CLOEXEC), reads block as usual
  std::string path;  // the host path of the file, links resolved
};

// Where a program file found nowhere is made: `name` in the directory
// FMFILES stands for; "" when that names none.
std::string new_program_file_path(std::string_view name, const Environment& environment);

// The first file of that name in the search order; nothing when no place
// holds one that counts.
std::optional<FoundProgramFile> find_program_file(std::string_view name,
                                                  const Environment& environment);

// Opens the host path for reading when it names a regular file, never
// blocking on a FIFO or a device; with `trusted_only`, only a file owned by
// the user or by root that neither group nor others may write.  -1 when not.
int open_regular_file(const std::string& path, bool trusted_only);

// The directory that holds the running executable (from /proc/self/exe),
// without a trailing slash; nothing when it cannot be told.
std::optional<std::string> executable_directory();

}  // namespace platform
