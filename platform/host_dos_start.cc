// Where the program starts: the host working directory, as a DOS path.
//
// The drive whose host root is the longest prefix of the working directory
// holds it; the DOS path is made of the DOS names of the components below
// that root.  A component that has no DOS name, or a path longer than DOS
// can keep, stops the walk at the deepest directory reached so far.  With
// no drive holding the working directory, the lowest mapped drive's root
// is used.  A host directory named on the command line is mapped the same
// way, but only when its whole path has a DOS form.
#include "platform/host_dos.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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
// `whole` the entire path must be expressible; otherwise the walk stops at
// the deepest directory reached.  Nothing when no drive holds the path.
std::optional<std::pair<int, std::string>> HostDos::locate_host_directory(const std::string& path,
                                                                          bool whole) {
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
  if (best < 0) return std::nullopt;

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
    std::string deeper = match ? join_path(dos_path, match->dos_name) : std::string();
    if (!match || full_dos_path(best, deeper).size() > kMaxDosPath) {
      if (whole) return std::nullopt;
      break;
    }
    dos_path = deeper;
  }
  return std::make_pair(best, dos_path);
}

void HostDos::choose_start_directory() {
  current_drive_ = 2;
  for (int drive = 0; drive < kDriveCount; ++drive) {
    if (drives_[drive]) {
      current_drive_ = drive;
      break;
    }
  }
  std::string cwd = working_directory();
  if (cwd.empty()) return;
  std::optional<std::pair<int, std::string>> place = locate_host_directory(cwd, false);
  if (!place) return;
  current_drive_ = place->first;
  current_dirs_[place->first] = place->second;
}

std::optional<std::string> HostDos::dos_path_of_host_directory(const std::string& host_directory) {
  std::string path = real_path(host_directory);
  if (path.empty()) return std::nullopt;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  std::optional<std::pair<int, std::string>> place = locate_host_directory(path, true);
  if (!place) return std::nullopt;
  return full_dos_path(place->first, place->second);
}

}  // namespace dos
