// The check every file command makes before it acts on an entry of a
// window: that the entry's name still leads to the file the window listed
// under it (filewin/entry_identity.h).  Another program may have added or
// removed files since, so that an alias or a name now stands for another
// host file; acting then would erase, copy, rename or change a file the
// user never chose.
#pragma once

#include <cstdint>
#include <string_view>

#include "filewin/entry_identity.h"
#include "filewin/file_entry.h"

namespace fileops {

// What the current window listed for the entry (0: nothing to compare).
std::uint64_t listed_identity(const filewin::FileEntry& entry);

// Whether `path` still leads to what was listed, with the message when it
// does not (filewin/entry_identity.h).
using filewin::still_listed;

// The same for an entry of the current window.
bool entry_still_listed(const filewin::FileEntry& entry);

}  // namespace fileops
