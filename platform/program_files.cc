#include "platform/program_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dos_case.h"

namespace platform {
namespace {

// Owned by the user or by root, and writable by no one else.
bool trusted(const struct stat& info) {
  return (info.st_uid == ::geteuid() || info.st_uid == 0) && (info.st_mode & 022) == 0;
}

// The host path of an open descriptor, links resolved; `fallback` when
// it cannot be told.
std::string path_of(int fd, const std::string& fallback) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0 || target[0] != '/') return fallback;
  return std::string(target, static_cast<std::size_t>(n));
}

// The path as given, then a name of its directory equal to its last
// component ignoring case.
int open_matching(const std::string& path, bool trusted_only, std::string& opened) {
  if (path.empty()) return -1;
  if (const int fd = open_regular_file(path, trusted_only); fd >= 0) {
    opened = path;
    return fd;
  }
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string wanted = path.substr(base.size());
  if (wanted.empty()) return -1;
  DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
  if (!dir) return -1;
  std::vector<std::string> matches;
  while (struct dirent* entry = ::readdir(dir))
    if (dos::equal_ignoring_case(entry->d_name, wanted)) matches.emplace_back(entry->d_name);
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (const int fd = open_regular_file(base + match, trusted_only); fd >= 0) {
      opened = base + match;
      return fd;
    }
  }
  return -1;
}

}  // namespace

std::string join_place_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty()) {
    const char last = path.back();
    if (last != '/' && last != ':' && last != '\\') path += '/';
  }
  path += name;
  return path;
}

std::string user_settings_directory(const Environment& environment) {
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask.
  if (environment.xdg_config_home && environment.xdg_config_home->starts_with('/'))
    return join_place_path(*environment.xdg_config_home, "folimare");
  if (environment.home && !environment.home->empty())
    return join_place_path(join_place_path(*environment.home, ".config"), "folimare");
  return {};
}

std::string program_files_directory(const Environment& environment) {
  if (environment.fmfiles) return *environment.fmfiles;
  return user_settings_directory(environment);
}

std::string new_program_file_path(std::string_view name, const Environment& environment) {
  const std::string directory = program_files_directory(environment);
  return directory.empty() ? std::string() : join_place_path(directory, name);
}

int open_regular_file(const std::string& path, bool trusted_only) {
  // Looked at before it is opened: opening a FIFO can block and opening a
  // device can act on it.
  struct stat named {};
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return -1;
  if (trusted_only && !trusted(named)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The name may have been given to something else in between.
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino || (trusted_only && !trusted(opened))) {
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> executable_directory() {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  const std::string path(buffer.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  if (slash == 0) return std::string("/");
  return path.substr(0, slash);
}

std::optional<FoundProgramFile> find_program_file(std::string_view name,
                                                  const Environment& environment) {
  if (name.empty()) return std::nullopt;
  struct Place {
    std::string directory;
    bool trusted_only;
  };
  std::vector<Place> places;
  // A relative FMFILES ("", "C:") names a place in the working directory
  // too, and is held to the same rule.
  const std::string files = program_files_directory(environment);
  if (environment.fmfiles || !files.empty()) places.push_back({files, !files.starts_with('/')});
  places.push_back({"", true});
  if (environment.path) {
    std::string_view rest = *environment.path;
    for (;;) {
      const std::size_t colon = rest.find(':');
      places.push_back({std::string(rest.substr(0, colon)), true});
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  if (const std::optional<std::string> exe = executable_directory()) {
    places.push_back({*exe, false});
    places.push_back({join_place_path(*exe, "../share/folimare"), false});
  }
  for (const Place& place : places) {
    std::string opened;
    const int fd = open_matching(join_place_path(place.directory, name), place.trusted_only, opened);
    if (fd >= 0) return FoundProgramFile{fd, path_of(fd, opened)};
  }
  return std::nullopt;
}

}  // namespace platform
