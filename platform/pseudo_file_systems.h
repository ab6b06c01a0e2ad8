// Which host directories lie on pseudo file systems (proc, sysfs, autofs,
// ...), which a walk of the tree never enters.
//
// The kernel is asked (statfs) once per device: every directory of one
// device lies on one mounted file system, so its answer holds for all of
// them.  A device number can pass to another file system only through an
// unmount and a mount, so the answers are kept only while the mount table
// stays as it was: /proc/self/mountinfo, held open, reports every mount and
// unmount, and one look at it (a poll that does not wait) is cheaper than
// a statfs.  Where it cannot be opened, every directory is asked itself.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dos {

class PseudoFileSystems {
 public:
  PseudoFileSystems() = default;
  ~PseudoFileSystems();
  PseudoFileSystems(const PseudoFileSystems&) = delete;
  PseudoFileSystems& operator=(const PseudoFileSystems&) = delete;

  // Whether the directory open as `fd`, whose stat gave `device`, lies on
  // a pseudo file system (false when the kernel cannot tell).
  bool open_directory(int fd, std::uint64_t device);
  // The same for the directory at `path`.
  bool directory(const std::string& path, std::uint64_t device);

  // Devices asked about since the mount table last changed, and statfs
  // calls made (to check them).
  std::size_t devices_known() const { return devices_.size(); }
  std::size_t questions() const { return questions_; }

 private:
  // The answer kept for `device`, after a look at the mount table.
  const bool* known(std::uint64_t device);
  bool note(std::uint64_t device, bool asked, unsigned long type);

  int mounts_ = -2;  // the watched mount table; -2 not opened yet, -1 none
  std::vector<std::pair<std::uint64_t, bool>> devices_;
  std::size_t questions_ = 0;
};

// True for the statfs magic number of a pseudo file system.
bool pseudo_file_system_type(unsigned long type);

}  // namespace dos
