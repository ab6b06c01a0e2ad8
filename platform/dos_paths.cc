#include "platform/dos_paths.h"

#include <vector>

namespace dos {
namespace {

bool forbidden(unsigned char c) {
  return c < 0x20 || c == ':' || c == '"' || c == '<' || c == '>' || c == '|';
}

// Applies the components of `text` (separated by backslashes) to `parts`.
DosStatus apply_components(std::string_view text, std::vector<std::string>& parts) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\\', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    for (char c : part)
      if (forbidden(static_cast<unsigned char>(c))) return {kErrInvalid};
    if (part.empty() || part == ".") {
      // nothing
    } else if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.emplace_back(part);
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
  std::string text(path);
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
  }
  std::string_view rest = text;
  int drive = current_drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (rest[0] < 'A' || rest[0] > 'Z') {
      result.error = kErrInvalid;
      return result;
    }
    drive = rest[0] - 'A';
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (rest.empty() || rest[0] != '\\') {
    std::string base = current_directory(drive, context);
    if (DosStatus s = apply_components(base, parts); !s.ok()) {
      result.error = s.error;
      return result;
    }
  }
  if (DosStatus s = apply_components(rest, parts); !s.ok()) {
    result.error = s.error;
    return result;
  }
  result.value.drive = drive;
  for (const std::string& part : parts) result.value.path += "\\" + part;
  if (result.value.path.empty()) result.value.path = "\\";
  return result;
}

SplitPath split_last(const std::string& path) {
  std::size_t slash = path.rfind('\\');
  if (slash == std::string::npos) return {"\\", path};
  SplitPath split{path.substr(0, slash), path.substr(slash + 1)};
  if (split.directory.empty()) split.directory = "\\";
  return split;
}

std::string join_path(std::string_view directory, std::string_view name) {
  std::string joined(directory);
  if (joined.empty() || joined.back() != '\\') joined += '\\';
  joined += name;
  return joined;
}

std::string full_dos_path(int drive, std::string_view path) {
  std::string full(1, static_cast<char>('A' + drive));
  full += ':';
  full += path;
  return full;
}

}  // namespace dos
