#include "fileops/entry_check.h"

#include "fileops/paths.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"
#include "platform/dos.h"
#include "ui/prompts.h"

namespace fileops {

std::uint64_t listed_identity(const filewin::FileEntry& entry) {
  return filewin::listed_entry_identity(filewin::current_window(), entry);
}

bool still_listed(std::uint64_t listed, std::string_view path, std::string_view name) {
  if (listed == 0) return true;
  const dos::DosResult<std::uint64_t> now = dos::dos().entry_identity(path);
  const bool changed =
      now.error == dos::kErrNoEntry || (now.ok() && now.value != 0 && now.value != listed);
  if (!changed) return true;
  ui::message_box(0, 0, {"File changed on disk: ", name});
  return false;
}

bool entry_still_listed(const filewin::FileEntry& entry) {
  return still_listed(listed_identity(entry), entry_path(entry), entry.name);
}

}  // namespace fileops
