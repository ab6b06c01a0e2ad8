/*
 * Turns window entries and DOS directories into host paths through the DOS layer, and cuts or
 * adjusts host names as plain text without touching the disk. The lookups give nothing when the
 * DOS layer is not installed or the name is empty.
 */
#include "exec/host_names.h"

#include "filewin/entry_identity.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"

namespace exec {

std::optional<std::string> entry_host_path(const filewin::FileWindow& window,
                                           const filewin::FileEntry& entry) {
  if (!dos::dos_installed() || entry.name[0] == '\0') return std::nullopt;
  // The directory's own path makes the lookup independent of the process's
  // current directory.
  return dos::dos().host_path(
      dos::join_path(filewin::entry_directory(window, entry), entry.name));
}

std::optional<std::string> listed_host_path(const filewin::FileWindow& window,
                                            const filewin::FileEntry& entry) {
  if (!dos::dos_installed() || entry.name[0] == '\0') return std::nullopt;
  const std::string path = dos::join_path(filewin::entry_directory(window, entry), entry.name);
  // The identity recorded for the entry is compared before the path is translated, so a name that
  // now leads to another file yields nothing.
  if (!filewin::leads_to_listed(filewin::listed_entry_identity(window, entry), path))
    return std::nullopt;
  return dos::dos().host_path(path);
}

std::optional<std::string> directory_host_path(std::string_view dos_directory) {
  if (!dos::dos_installed() || dos_directory.empty()) return std::nullopt;
  return dos::dos().host_path(dos_directory);
}

// The result is a view into the argument, which must outlive it.
std::string_view host_base_name(std::string_view host_path) {
  std::size_t slash = host_path.rfind('/');
  return slash == std::string_view::npos ? host_path : host_path.substr(slash + 1);
}

std::string_view without_extension(std::string_view host_name) {
  // The last dot counts: "a.tar.gz" gives "a.tar", while ".profile" stays whole.
  std::size_t dot = host_name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return host_name;
  return host_name.substr(0, dot);
}

std::string upper_extension(std::string_view host_name) {
  return dos::to_upper(host_name.substr(without_extension(host_name).size()));
}

std::string option_safe(std::string_view name) {
  if (!name.empty() && name[0] == '-') return "./" + std::string(name);
  return std::string(name);
}

std::string relative_to(std::string_view path, std::string_view base) {
  std::string prefix(base);
  // The closing slash keeps base "/a/b" from matching "/a/bc/x"; a base of "/" already has it.
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  // The strict size test leaves a path equal to the prefix unchanged instead of shortening it to a
  // bare "./".
  if (path.size() > prefix.size() && path.substr(0, prefix.size()) == prefix)
    return "./" + std::string(path.substr(prefix.size()));
  return std::string(path);
}

}  // namespace exec
