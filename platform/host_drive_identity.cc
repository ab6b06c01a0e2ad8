// Identities of host files and directories: device and inode, and for a
// directory whether it belongs to a pseudo file system.
#include "platform/host_drive.h"

#include <sys/stat.h>

namespace dos {

DirectoryIdentity HostDrive::identity(std::string_view path) {
  // The file just opened in this hold is what the open found.
  if (holding_ && opened_.hold == hold_number_ && !opened_.path.empty() && opened_.path == path)
    return {true, static_cast<std::uint64_t>(opened_.device),
            static_cast<std::uint64_t>(opened_.inode), false};
  Place place;
  if (locate_existing(path, place) != kErrNone) return {};
  return identity_of_host_path(place.path);
}

DirectoryIdentity HostDrive::identity_of_host_path(const std::string& path) {
  DirectoryIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return id;
  id.known = true;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  if (S_ISDIR(st.st_mode)) id.pseudo = pseudo_.directory(path, id.device);
  return id;
}

}  // namespace dos
