/*
 * Finds the executable's directory through /proc, opens existing files by name and creates new
 * ones under a host directory. Opening tries the exact path, then each sorted match that differs
 * only in case, and keeps a stream only once its type is checked. The functions share no state,
 * and a returned stream is the caller's to close.
 */
#include "platform/program_location.h"

#include "platform/dos_case.h"

#include <dirent.h>
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// fopen, kept only when the stream is a regular file.
std::FILE* open_if_regular(const std::string& path, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (!file) return nullptr;
  struct stat info;
  // Tested on the open stream, not the path, so the file checked is the one returned.
  if (::fstat(::fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

}  // namespace

std::optional<std::string> executable_directory() {
  std::vector<char> buffer(4096);
  ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink cuts a long path silently, so a full buffer counts as failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  if (slash == 0) return std::string("/");
  return path.substr(0, slash);
}

std::FILE* open_regular_file(const std::string& path, const char* mode) {
  if (path.empty()) return nullptr;
  if (std::FILE* file = open_if_regular(path, mode)) return file;

  // Only the last component is matched ignoring case.
  std::size_t slash = path.rfind('/');
  // The slash stays in base: "/d/Fm.cfg" splits into "/d/" and "Fm.cfg", so base + match needs no
  // separator.
  std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string wanted = path.substr(base.size());
  if (wanted.empty()) return nullptr;
  DIR* dir = ::opendir(base.empty() ? "." : base.c_str());
  if (!dir) return nullptr;
  std::vector<std::string> matches;
  while (struct dirent* entry = ::readdir(dir)) {
    if (dos::equal_ignoring_case(entry->d_name, wanted)) matches.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  for (const std::string& match : matches) {
    if (std::FILE* file = open_if_regular(base + match, mode)) return file;
  }
  return nullptr;
}

std::FILE* create_file_in_directory(const std::string& directory, const std::string& name,
                                    const char* mode) {
  if (directory.empty()) return nullptr;
  // "/a/b" makes "/a", then "/a/b"; starting at 1 skips the empty prefix before a leading slash.
  for (std::size_t at = 1; at <= directory.size(); ++at) {
    if (at < directory.size() && directory[at] != '/') continue;
    std::string prefix = directory.substr(0, at);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return nullptr;
  }
  // mkdir also gives EEXIST for a plain file of that name, hence this check.
  struct stat info;
  if (::stat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
  std::string path = directory;
  if (path.back() != '/') path += '/';
  return std::fopen((path + name).c_str(), mode);
}

}  // namespace platform
