/*
 * Compares the identity the current window holds for an entry with what the entry's path leads to
 * now.
 */
#include "fileops/entry_check.h"

#include "fileops/paths.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"

namespace fileops {

std::uint64_t listed_identity(const filewin::FileEntry& entry) {
  return filewin::listed_entry_identity(filewin::current_window(), entry);
}

bool entry_still_listed(const filewin::FileEntry& entry) {
  return still_listed(listed_identity(entry), entry_path(entry), entry.name);
}

}  // namespace fileops
