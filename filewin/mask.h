// Which directory entries a window lists: the file name mask and the
// selection attributes.
#pragma once

#include <cstdint>

#include "filewin/file_entry.h"

namespace filewin {

// DOS wildcard match of a name against a pattern, case-sensitive (names and
// masks are upper case).  "*" runs up to the dot of the extension, so "*"
// and "A*" match only names without an extension, "*.*" every name, "*.C"
// X.C but not X.COM or X, "?.C" X.C but not XY.C.  A null name or pattern
// reads as empty.
bool name_matches_mask(const char* name, const char* mask);

// Whether an entry with these DOS attributes is listed under the selection
// attributes: when the selection has Normal (40h) and the entry none of the
// five file attributes, or when they share a file attribute.
bool passes_attribute_selection(std::uint8_t selection, std::uint8_t attributes);

// The window's mask test with its polarity; a window without a mask lists
// every name.
bool passes_window_mask(const FileWindow& window, const char* name);

}  // namespace filewin
