// Feeds arbitrary base paths, file names and typed targets to
// normalize_path and resolve_target (drives C: and D: over temporary
// directories) and checks what they promise: an empty result or an
// absolute path of the base's drive that fits the path limit, with no
// empty, "." or ".." component, and a name cut to 8.3.
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/paths.h"
#include "platform/dos.h"
#include "platform/host_dos.h"

namespace {

std::unique_ptr<dos::HostDos> g_host;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool well_formed(const std::string& path, char drive) {
  if (path.size() < 3 || path[0] != drive || path[1] != ':' || path[2] != '\\') return false;
  if (path.find('/') != std::string::npos) return false;
  if (path.size() == 3) return true;
  if (path.size() > fileops::kMaxBuiltPath - 1 || path.back() == '\\') return false;
  std::size_t start = 3;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The three texts of an input, split at its first two NUL bytes.
std::vector<std::string> split(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 3) {
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(static_cast<char>(data[i]));
  }
  parts.resize(3);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char c[] = "/tmp/fm-paths-fuzz-c-XXXXXX";
  char d[] = "/tmp/fm-paths-fuzz-d-XXXXXX";
  if (!::mkdtemp(c) || !::mkdtemp(d)) return 1;
  g_host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, c}, {3, d}}), 8192);
  dos::set_dos(g_host.get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> parts = split(data, size);
  const std::string& base_tail = parts[0];
  const std::string& name = parts[1];
  const std::string& target = parts[2];
  const std::string base = "C:\\" + base_tail.substr(0, 40);

  const std::string normalized = fileops::normalize_path(base, target);
  // From a base as the windows give them, a result is a clean path.
  if (well_formed(base, 'C') && !normalized.empty()) check(well_formed(normalized, 'C'));

  for (bool target_is_dir : {false, true}) {
    const fileops::ResolvedTarget r = fileops::resolve_target(base, name, target, target_is_dir);
    if (!r.valid) {
      check(r.path.empty() && r.directory.empty());
      continue;
    }
    check(r.path.size() >= r.directory.size());
    check(r.path.compare(0, r.directory.size(), r.directory) == 0);
    const std::size_t dot = r.name.find('.');
    check((dot == std::string::npos ? r.name.size() : dot) <= 8);
    if (dot != std::string::npos) check(r.name.size() - dot - 1 <= 3);
  }
  return 0;
}
