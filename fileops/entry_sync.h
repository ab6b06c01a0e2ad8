// Helpers the file commands share: the entries a
// command visits, and keeping the other windows in step when an entry's
// directory information changed in place.
#pragma once

#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace fileops {

// Whether a command in this scope acts on the entry: a live entry, and in
// the tagged scope a tagged one.
bool acts_on(const filewin::FileEntry& entry, bool tagged_scope);

// Redraws the entry of the current window at its place when it is visible
// (highlighted when it is the cursor entry).
void redraw_visible_entry(int index);

// Copies the date, time and the read-only, hidden, system and archive bits
// of `changed` into the entry of that directory and name in every window
// but the current one, keeping each entry's tag; those windows are
// redrawn with the next refresh.
void update_entry_in_other_windows(std::string_view directory, std::string_view name,
                                   const filewin::FileEntry& changed);

}  // namespace fileops
