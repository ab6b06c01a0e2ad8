// The check every file command makes before it acts on an entry of a
// window: that the entry's name still leads to the file the window listed
// under it (filewin/entry_identity.h).  Another program may have added or
// removed files since, so that an alias or a name now stands for another
// host file; acting then would erase, copy, rename or change a file the
// user never chose.
#pragma once

#include <cstdint>
#include <string_view>

#include "filewin/file_entry.h"

namespace fileops {

// What the current window listed for the entry (0: nothing to compare).
std::uint64_t listed_identity(const filewin::FileEntry& entry);

// True when `path` still leads to what was listed as `listed`, or when
// that cannot be told (0 listed, a device, a drive that cannot tell, a
// drive that did not answer: the command's own call then meets the
// error).  Otherwise "File changed on disk: NAME" is shown (the entry's
// name) and false returned: the command must leave the entry alone.
// Reading the window again shows the directory as it now is.
bool still_listed(std::uint64_t listed, std::string_view path, std::string_view name);

// The same for an entry of the current window.
bool entry_still_listed(const filewin::FileEntry& entry);

}  // namespace fileops
