/*
 * Turns the text of a DOS path into a drive number and an absolute path, and splits or joins such
 * paths. normalise_path settles the drive first, then runs that drive's current directory (for a
 * relative path) and the given text through apply_components, both into the same string. Apart
 * from the current_directory callback this is pure string work, so a path that names nothing
 * passes too.
 */
#include "platform/dos_paths.h"

#include "platform/dos_case.h"

#include <string>

namespace dos {
namespace {

bool forbidden(unsigned char c) {
  return c < 0x20 || c == ':' || c == '"' || c == '<' || c == '>' || c == '|';
}

char normal_char(char c) {
  return c == '/' ? '\\' : to_upper(c);
}

// Applies the components of `text` (separated by "\" or "/", any case) to
// `path`, which holds each component kept so far after a backslash: "."
// and empty components add nothing, ".." takes the last one off.
DosStatus apply_components(std::string_view text, std::string& path) {
  // With <= a trailing separator yields one last empty component, which adds nothing; start then
  // passes size() and the loop ends.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && text[end] != '\\' && text[end] != '/') ++end;
    const std::string_view part = text.substr(start, end - start);
    for (char c : part)
      if (forbidden(static_cast<unsigned char>(c))) return {kErrInvalid};
    if (part == "..") {
      const std::size_t cut = path.rfind('\\');
      // "\A\B" becomes "\A", and "\A" becomes empty, which stands for the root here; there a
      // further ".." finds no backslash and changes nothing.
      if (cut != std::string::npos) path.erase(cut);
    } else if (!part.empty() && part != ".") {
      path += '\\';
      for (char c : part) path += normal_char(c);
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

DosResult<DosPath> normalise_path(std::string_view path, int current_drive,
                                  CurrentDirectoryFn current_directory, void* context) {
  DosResult<DosPath> result;
  if (path.empty()) {
    result.error = kErrNoEntry;
    return result;
  }
  std::string_view rest = path;
  int drive = current_drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = normal_char(rest[0]);
    if (letter < 'A' || letter > 'Z') {
      result.error = kErrInvalid;
      return result;
    }
    drive = letter - 'A';
    rest.remove_prefix(2);
  }
  std::string& out = result.value.path;
  out.reserve(rest.size() + 1);
  // The current directory goes in first so that ".." can climb out of it: "\A\B" with "..\C" gives
  // "\A\C". A bare "D:" leaves rest empty and yields D's current directory.
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) {
    const std::string base = current_directory(drive, context);
    if (DosStatus s = apply_components(base, out); !s.ok()) {
      result.error = s.error;
      return result;
    }
  }
  if (DosStatus s = apply_components(rest, out); !s.ok()) {
    result.error = s.error;
    return result;
  }
  result.value.drive = drive;
  // Only now does the root get its backslash; set earlier, the next component would make "\\A".
  if (out.empty()) out = "\\";
  return result;
}

SplitPath split_last(const std::string& path) {
  std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {"\\", path};
  SplitPath split{path.substr(0, slash), path.substr(slash + 1)};
  // For "\B" the cut falls at 0 and leaves nothing before it.
  if (split.directory.empty()) split.directory = "\\";
  return split;
}

std::string join_path(std::string_view directory, std::string_view name) {
  std::string joined;
  joined.reserve(directory.size() + 1 + name.size());
  joined.append(directory);
  if (!joined.empty() && joined.back() != '\\') joined += '\\';
  joined.append(name);
  return joined;
}

std::string full_dos_path(int drive, std::string_view path) {
  std::string full(1, static_cast<char>('A' + drive));
  full += ':';
  full += path;
  return full;
}

}  // namespace dos
