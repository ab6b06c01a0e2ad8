// Replacing a file in one step, for copies written under a temporary name
// and put in place only when complete.
#include "platform/host_drive.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "platform/host_entries.h"
#include "platform/host_errors.h"

namespace dos {

DosStatus HostDrive::replace(std::string_view from, std::string_view to,
                             std::string_view host_name) {
  if (const Unlisted* unlisted = find_unlisted(from))
    return replace_unlisted(*unlisted, to, host_name);
  Place source;
  if (const int error = locate_existing(from, source)) return {error};
  if (source.leaf.empty()) return {kErrAccess};
  // The file this drive made last in the hold is known to be a new
  // regular file.
  const bool own = last_made_hold_ == hold_number_ && holding_ && last_made_ == source.path;
  struct stat st {};
  if (!own && ::stat(source.path.c_str(), &st) != 0) return {host_error(errno, HostOp::kRead)};
  if (!own && !S_ISREG(st.st_mode)) return {kErrAccess};
  Place target;
  if (const int error = locate(to, target)) return {error};
  std::string destination;
  std::string added;  // the host name the target directory gains
  if (!target.host_name.empty()) {
    // An existing file keeps its host name; read-only and directories stay.
    struct stat old {};
    if (::stat(target.path.c_str(), &old) != 0)
      return {link_aware_error(target.path, host_error(errno, HostOp::kRead))};
    if (!S_ISREG(old.st_mode) || (old.st_mode & S_IWUSR) == 0) return {kErrAccess};
    // Two names of one file: rename(2) leaves both.
    if (!own && old.st_dev == st.st_dev && old.st_ino == st.st_ino) return {};
    destination = target.path;
  } else {
    if (const int error = check_new_name(target)) return {error};
    added = new_host_name(target, host_name);
    destination = join_host_path(target.parent, added);
  }
  if (::rename(source.path.c_str(), destination.c_str()) != 0)
    return {host_error(errno, HostOp::kWrite)};
  if (own) last_made_.clear();
  // One directory (the usual case) is looked at once.
  if (source.parent == target.parent) {
    note_change(source.parent, source.host_name, added);
  } else {
    note_change(source.parent, source.host_name, {});
    note_change(target.parent, {}, added);
  }
  return {};
}

}  // namespace dos
