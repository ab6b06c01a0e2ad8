#include "platform/pseudo_file_systems.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>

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

// Devices kept at once; more are asked about every time.
constexpr std::size_t kKeptDevices = 64;

}  // namespace

bool pseudo_file_system_type(unsigned long type) {
  return std::find(kPseudoFileSystems.begin(), kPseudoFileSystems.end(), type) !=
         kPseudoFileSystems.end();
}

PseudoFileSystems::~PseudoFileSystems() {
  if (mounts_ >= 0) ::close(mounts_);
}

const bool* PseudoFileSystems::known(std::uint64_t device) {
  if (mounts_ == -2) mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (mounts_ < 0) return nullptr;
  // The table reports a change once to each look after it.
  pollfd watch{mounts_, POLLPRI, 0};
  if (::poll(&watch, 1, 0) != 0) devices_.clear();
  if (watch.revents & POLLNVAL) {  // the descriptor has gone: watch no more
    mounts_ = -1;
    return nullptr;
  }
  for (const auto& [kept, pseudo] : devices_)
    if (kept == device) return &pseudo;
  return nullptr;
}

bool PseudoFileSystems::note(std::uint64_t device, bool asked, unsigned long type) {
  ++questions_;
  const bool pseudo = asked && pseudo_file_system_type(type);
  // Only a device the kernel answered for is kept; the mount table is
  // looked at before the question, so no change can slip in between.
  if (asked && mounts_ >= 0 && devices_.size() < kKeptDevices) devices_.emplace_back(device, pseudo);
  return pseudo;
}

bool PseudoFileSystems::open_directory(int fd, std::uint64_t device) {
  if (const bool* pseudo = known(device)) return *pseudo;
  struct statfs fs {};
  const bool asked = ::fstatfs(fd, &fs) == 0;
  return note(device, asked, static_cast<unsigned long>(fs.f_type));
}

bool PseudoFileSystems::directory(const std::string& path, std::uint64_t device) {
  if (const bool* pseudo = known(device)) return *pseudo;
  struct statfs fs {};
  const bool asked = ::statfs(path.c_str(), &fs) == 0;
  return note(device, asked, static_cast<unsigned long>(fs.f_type));
}

}  // namespace dos
