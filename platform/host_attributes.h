// DOS attributes and volume labels of host files.
//
// Directory and read-only come from the host mode (read-only: the owner's
// write bit is clear).  Hidden, system and archive live in the extended
// attribute user.DOSATTRIB as "0x" and hex digits, the form Samba uses;
// without it a regular file has archive, a dot-file hidden, and nothing has
// system.  Where the file system holds no extended attributes, only the
// defaults can be had: asking for anything else fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "platform/dos.h"

namespace dos {

// The bits kept in the extended attribute rather than the mode.
constexpr std::uint8_t kAttrExtended = kAttrHidden | kAttrSystem | kAttrArchive;

// Hidden, system and archive as they are when no attribute is stored.
std::uint8_t default_extended_attributes(std::string_view host_name, const struct stat& st);

// The attribute byte of the host file at `path` (links followed), whose
// stat is `st` and whose name in its directory is `host_name`.
std::uint8_t host_attributes(const std::string& path, std::string_view host_name,
                             const struct stat& st);

// Sets read-only, hidden, system and archive; the directory and volume
// bits of `attributes` are ignored.  Returns a drive error (0 on success).
int set_host_attributes(const std::string& path, std::string_view host_name,
                        std::uint8_t attributes);

// Same for a regular file just created through `fd`: nothing is written
// when the bits are those it has without a stored attribute.
int set_new_file_attributes(int fd, std::string_view host_name, std::uint8_t attributes);

// The label of the drive rooted at `root`: error 2 when it has none.
DosResult<std::string> read_volume_label(const std::string& root);
// Stores `label` (upper-cased, at most 11 characters); an empty label
// removes it.
DosStatus write_volume_label(const std::string& root, std::string_view label);

}  // namespace dos
