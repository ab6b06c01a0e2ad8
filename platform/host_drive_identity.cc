// Identities of host files and directories: device and inode, and for a
// directory whether it belongs to a pseudo file system.
#include "platform/host_drive.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <array>

namespace dos {

namespace {

// statfs magic numbers of file systems that hold no files of the user and
// may be endless or expensive to walk.
constexpr std::array<unsigned long, 17> kPseudoFileSystems = {
    0x9fa0,      // proc
    0x62656572,  // sysfs
    0x1cd1,      // devpts
    0x27e0eb,    // cgroup
    0x63677270,  // cgroup2
    0x64626720,  // debugfs
    0x74726163,  // tracefs
    0x73636673,  // securityfs
    0xcafe4a11,  // bpf
    0x6165676c,  // pstore
    0x62656570,  // configfs
    0x65735543,  // fusectl
    0x19800202,  // mqueue
    0x42494e4d,  // binfmt_misc
    0xf97cff8c,  // selinuxfs
    0xde5e81e4,  // efivarfs
    0x0187,      // autofs: walking it mounts everything it offers
};

}  // namespace

DirectoryIdentity HostDrive::identity(std::string_view path) {
  DirectoryIdentity id;
  Place place;
  if (locate_existing(path, place) != kErrNone) return id;
  struct stat st {};
  if (::stat(place.path.c_str(), &st) != 0) return id;
  id.known = true;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  if (!S_ISDIR(st.st_mode)) return id;
  struct statfs fs {};
  if (::statfs(place.path.c_str(), &fs) == 0) {
    auto type = static_cast<unsigned long>(fs.f_type);
    id.pseudo = std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) !=
                kPseudoFileSystems.end();
  }
  return id;
}

}  // namespace dos
