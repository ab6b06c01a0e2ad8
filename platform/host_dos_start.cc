// Where the program starts: the host working directory, as a DOS path.
//
// The drive whose host root is the longest prefix of the working directory
// holds it; the DOS path is made of the DOS names of the components below
// that root.  A component that has no DOS name, or a path longer than DOS
// can keep, stops the walk at the deepest directory reached so far.  With
// no ready drive holding the working directory, the program starts at the
// root of C: when it is ready, else of the lowest ready letter (a missing
// disk image is never where the program starts while another drive can
// serve).  A host directory named on the command line is mapped the same
// way, but only when its whole path has a DOS form.
#include "platform/host_dos.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/host_entries.h"

namespace dos {
namespace {

std::string real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (!::realpath(path.c_str(), buffer)) return {};
  return buffer;
}

std::string working_directory() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return {};
  return buffer;
}

// The part of `path` below `root`, or nullopt when `root` does not hold it
// (whole components only: /srv/do does not hold /srv/dos).
std::optional<std::string> below(const std::string& root, const std::string& path) {
  if (root == "/") return path.substr(1);
  if (path.compare(0, root.size(), root) != 0) return std::nullopt;
  if (path.size() == root.size()) return std::string();
  if (path[root.size()] != '/') return std::nullopt;
  return path.substr(root.size() + 1);
}

}  // namespace

// The drive and DOS path of a host directory (already made real).  With
// `whole` the entire path must be expressible (else kErrNoEntry for a
// component without a DOS name, kErrPathTooLong past 66 characters);
// otherwise the walk stops at the deepest directory reached.
// kErrOutsideDrives when no drive holds the path.
DosResult<std::pair<int, std::string>> HostDos::locate_host_directory(const std::string& path,
                                                                      bool whole) {
  using Place = DosResult<std::pair<int, std::string>>;
  int best = -1;
  std::string rest;
  std::size_t best_length = 0;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (!drives_[drive]) continue;
    std::optional<std::string> host_root = drives_[drive]->host_path("\\");
    if (!host_root) continue;
    std::string root = real_path(*host_root);
    if (root.empty()) continue;
    std::optional<std::string> inside = below(root, path);
    if (inside && (best < 0 || root.size() > best_length)) {
      best = drive;
      best_length = root.size();
      rest = *inside;
    }
  }
  if (best < 0) return Place{{}, kErrOutsideDrives};

  Drive& d = *drives_[best];
  std::string dos_path = "\\";
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string component = rest.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    DosResult<std::vector<DirEntry>> listing = d.read_directory(dos_path);
    const DirEntry* match = nullptr;
    if (listing.ok()) {
      for (const DirEntry& entry : listing.value)
        if (entry.host_name == component && (entry.attributes & kAttrDirectory)) match = &entry;
    }
    if (!match) {
      if (whole) return Place{{}, kErrNoEntry};
      break;
    }
    std::string deeper = join_path(dos_path, match->dos_name);
    if (full_dos_path(best, deeper).size() > kMaxDosPath) {
      if (whole) return Place{{}, kErrPathTooLong};
      break;
    }
    dos_path = deeper;
  }
  return Place{{best, dos_path}};
}

void HostDos::choose_start_directory() {
  std::string cwd = working_directory();
  launch_directory_ = cwd;
  if (!cwd.empty()) {
    DosResult<std::pair<int, std::string>> place = locate_host_directory(cwd, false);
    if (place.ok() && drives_[place.value.first]->ready()) {
      current_drive_ = place.value.first;
      current_dirs_[place.value.first] = place.value.second;
      return;
    }
  }
  // C: first, then the lowest letter; a ready drive before any that is
  // not, and C: when none is mapped at all.
  constexpr int kDriveC = 2;
  int first_mapped = -1;
  for (int step = 0; step < kDriveCount; ++step) {
    const int drive = step == 0 ? kDriveC : (step <= kDriveC ? step - 1 : step);
    if (!drives_[drive]) continue;
    if (drives_[drive]->ready()) {
      current_drive_ = drive;
      return;
    }
    if (first_mapped < 0) first_mapped = drive;
  }
  current_drive_ = first_mapped >= 0 ? first_mapped : kDriveC;
}

std::string HostDos::launch_relative(const std::string& host_path) const {
  if (host_path.empty() || host_path[0] == '/' || launch_directory_.empty()) return host_path;
  return join_host_path(launch_directory_, host_path);
}

std::optional<DosResult<std::string>> HostDos::dos_path_of_host_path(const std::string& host_path) {
  using Answer = DosResult<std::string>;
  const auto refused = [](int host_errno) {
    return Answer{{}, critical_to_plain(host_error(host_errno, HostOp::kOther))};
  };
  const std::string named = launch_relative(host_path);
  if (named.empty()) return std::nullopt;
  struct stat st {};
  if (::lstat(named.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return refused(errno);
  }
  const std::string path = real_path(named);
  if (path.empty()) return refused(errno);  // a dangling link, a loop
  if (::stat(path.c_str(), &st) != 0) return refused(errno);
  if (!S_ISDIR(st.st_mode)) return Answer{{}, kErrNoEntry};
  DosResult<std::pair<int, std::string>> place = locate_host_directory(path, true);
  if (!place.ok()) return Answer{{}, place.error};
  return Answer{full_dos_path(place.value.first, place.value.second)};
}

}  // namespace dos
