/*
 * Finds the program's own files by building one candidate path after another and returning the
 * first that opens. The environment is read again on each call, so a changed variable takes effect
 * at the next lookup. Creating a file bypasses the search and FMFILES.
 */
#include "app/program_files.h"

#include <cstdlib>

#include "platform/program_location.h"

namespace app {

std::string join_host_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty()) {
    char last = path.back();
    // "C:" and "FM.CFG" give "C:FM.CFG", while "/etc" gives "/etc/FM.CFG".
    if (last != '/' && last != ':' && last != '\\') path += '/';
  }
  path += name;
  return path;
}

namespace {

// $XDG_CONFIG_HOME/folimare, else ~/.config/folimare; a relative
// XDG_CONFIG_HOME is ignored, as the XDG rules ask.
std::string user_settings_directory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return join_host_path(config, "folimare");
  const char* home = std::getenv("HOME");
  if (home && *home) return join_host_path(join_host_path(home, ".config"), "folimare");
  return {};
}

}  // namespace

bool program_files_variable_set() { return std::getenv("FMFILES") != nullptr; }

std::string program_files_directory() {
  // Set but empty still counts as set, so the result is then "" and not the settings directory.
  if (const char* files = std::getenv("FMFILES")) return files;
  return user_settings_directory();
}

std::FILE* create_user_program_file(std::string_view name, const char* mode) {
  std::string directory = user_settings_directory();
  if (directory.empty()) return nullptr;
  return platform::create_file_in_directory(directory, std::string(name), mode);
}

std::FILE* open_program_file(std::string_view name, const char* mode) {
  if (name.empty()) return nullptr;
  std::string files = program_files_directory();
  // An empty directory gets through only when FMFILES itself is empty; the join then leaves the
  // bare name.
  if (program_files_variable_set() || !files.empty()) {
    if (std::FILE* f = platform::open_regular_file(join_host_path(files, name), mode)) return f;
  }
  if (std::FILE* f = platform::open_regular_file(std::string(name), mode)) return f;

  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (true) {
      std::size_t colon = rest.find(':');
      // "/bin::/usr" yields "/bin", "" and "/usr"; the empty part means the working directory.
      std::string_view dir = rest.substr(0, colon);
      if (std::FILE* f = platform::open_regular_file(join_host_path(dir, name), mode)) return f;
      // Must precede the advance: npos + 1 wraps to 0, which would repeat the last entry forever.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }

  if (auto exe_dir = platform::executable_directory()) {
    if (std::FILE* f = platform::open_regular_file(join_host_path(*exe_dir, name), mode)) return f;
    // From /usr/bin this reaches /usr/share/folimare.
    std::string share = join_host_path(*exe_dir, "../share/folimare");
    if (std::FILE* f = platform::open_regular_file(join_host_path(share, name), mode)) return f;
  }
  return nullptr;
}

}  // namespace app
