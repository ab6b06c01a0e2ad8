// The host names and paths behind the entries of a window, for the host
// form of a command and for choosing how a file is run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace exec {

// The host path of an entry of the window, or nothing when its drive has
// no host paths (a disk image) or the file has gone.
std::optional<std::string> entry_host_path(const filewin::FileWindow& window,
                                           const filewin::FileEntry& entry);
// The host path of the file the window listed as the entry: nothing when
// the entry's name now leads to another file or to none (another program
// added or removed files since the window was read), or when its drive
// has no host paths.  What a command names by a macro is this file or
// nothing.
std::optional<std::string> listed_host_path(const filewin::FileWindow& window,
                                            const filewin::FileEntry& entry);
// The host path of a DOS directory, or nothing.
std::optional<std::string> directory_host_path(std::string_view dos_directory);

// The last component of a host path.
std::string_view host_base_name(std::string_view host_path);
// The name without its extension (from its last "."; a leading "." does
// not start one).
std::string_view without_extension(std::string_view host_name);
// The extension with its dot, upper-cased ("" when there is none).
std::string upper_extension(std::string_view host_name);
// "./" before a name that starts with "-", so that no program reads it as
// an option.
std::string option_safe(std::string_view name);

// `path` as given from the directory `base` (both absolute host paths):
// "./name" inside it, "./sub/name" below it, otherwise `path` itself.
std::string relative_to(std::string_view path, std::string_view base);

}  // namespace exec
