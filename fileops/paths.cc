/*
 * Turns a typed target into a directory, a name and a full path. resolve_target brings both inputs
 * to upper case and backslashes, picks the base for the target's drive, splits off the name and
 * has normalize_path work out the directory. An empty directory string means failure and travels
 * from drive_current_directory through base_for_target and normalize_path to resolve_target, which
 * then leaves valid false. target_is_directory goes through the same base and normalizing steps
 * before it asks the disk.
 */
#include "fileops/paths.h"

#include "filewin/filewin_state.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_devices.h"
#include "platform/dos_paths.h"
#include "ui/prompts.h"

namespace fileops {

namespace {

bool starts_with_drive(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char c = dos::to_upper(path[0]);
  return c >= 'A' && c <= 'Z';
}

bool is_absolute_base(std::string_view base) {
  return base.size() >= 3 && starts_with_drive(base) && (base[2] == '\\' || base[2] == '/');
}

// The base to resolve the target against: the target's own drive's current
// directory when it names another drive, else the base itself.  Empty when
// that drive's directory cannot be read.
std::string base_for_target(std::string_view base, std::string_view target) {
  // The test for an empty base protects base[0]. With the base C:\UTIL, the target D:X gets the
  // current directory of D:, while C:X keeps C:\UTIL.
  if (starts_with_drive(target) && !base.empty() && dos::to_upper(target[0]) != dos::to_upper(base[0]))
    return drive_current_directory(dos::to_upper(target[0]));
  return std::string(base);
}

}  // namespace

void to_backslashes(std::string& path) {
  for (char& c : path)
    if (c == '/') c = '\\';
}

// Looks for backslashes only, so a path with "/" has to go through to_backslashes first.
std::string base_name(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string entry_path(const filewin::FileWindow& window, const filewin::FileEntry& entry) {
  if (window.multi_directory_mode == filewin::MultiDirectoryMode::kOff) return entry.name;
  return dos::join_path(filewin::entry_directory(window, entry), entry.name);
}

std::string entry_path(const filewin::FileEntry& entry) {
  return entry_path(filewin::current_window(), entry);
}

void cut_to_8_3(std::string& name) {
  std::size_t dot = name.find('.');
  // Without a dot the whole name counts as the part before it: LONGFILENAME becomes LONGFILE.
  if (dot == std::string::npos) dot = name.size();
  if (dot > 8) {
    name.erase(8, dot - 8);
    dot = 8;
  }
  // The 4 includes the dot: LONGFILENAME.TEXT is LONGFILE.TEXT by now and ends as LONGFILE.TEX.
  if (name.size() - dot > 4) name.resize(dot + 4);
}

std::string normalize_path(std::string_view base, std::string_view path) {
  if (!is_absolute_base(base)) return {};
  std::string result(base.substr(0, 2));
  result += '\\';
  if (starts_with_drive(path)) path.remove_prefix(2);
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) {
    path.remove_prefix(1);
  } else {
    result.append(base.substr(3));
    to_backslashes(result);
    if (result.back() != '\\') result += '\\';
  }
  while (!path.empty()) {
    const std::size_t end = path.find_first_of("\\/");
    const std::string_view part = path.substr(0, end);
    path.remove_prefix(end == std::string_view::npos ? path.size() : end + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (result.size() <= 3) return {};
      // The search starts left of the closing backslash and so finds the one before the last
      // component.
      const std::size_t previous = result.rfind('\\', result.size() - 2);
      result.resize(previous + 1);
      continue;
    }
    if (result.size() + part.size() + 1 > kMaxBuiltPath) return {};
    result.append(part);
    result += '\\';
  }
  if (result.size() > 3) result.pop_back();
  return result;
}

ResolvedTarget resolve_target(std::string_view base_in, std::string_view source_name,
                              std::string_view target_in, bool target_is_dir) {
  std::string base(base_in);
  std::string target(target_in);
  to_backslashes(base);
  to_backslashes(target);
  base = dos::to_upper(base);
  target = dos::to_upper(target);
  base = base_for_target(base, target);

  std::string directory_part;
  ResolvedTarget out;
  if (target_is_dir) {
    directory_part = target;
    out.name = std::string(source_name);
    out.name = dos::to_upper(out.name);
  } else if (const std::size_t slash = target.rfind('\\'); slash != std::string::npos) {
    // The backslash stays with the directory: for \X the part is "\", the root, where an empty
    // part would mean the base.
    directory_part = target.substr(0, slash + 1);
    out.name = target.substr(slash + 1);
  } else if (starts_with_drive(target)) {
    // For D:X the part is just D:, which normalize_path skips, giving back the base, by now the
    // current directory of D:.
    directory_part = target.substr(0, 2);
    out.name = target.substr(2);
  } else {
    out.name = target;
  }
  cut_to_8_3(out.name);

  if (directory_part.empty())
    out.directory = is_absolute_base(base) ? base : std::string();
  else
    out.directory = normalize_path(base, directory_part);
  if (out.directory.empty()) return out;
  out.valid = true;
  out.path = dos::join_path(out.directory, out.name);
  return out;
}

void refuse_invalid_target(const ResolvedTarget& resolved, std::string_view typed) {
  if (!resolved.valid) ui::abandon_command(0, {"Invalid target path: ", typed});
}

bool target_is_directory(std::string_view base, std::string_view target_in) {
  std::string target(target_in);
  to_backslashes(target);
  if (target.empty()) return false;
  if (target.back() == '\\' || target == "." || target == "..") return true;
  if (target.size() == 2 && starts_with_drive(target)) return true;
  const std::string resolved_base = base_for_target(base, target);
  const std::string path = normalize_path(resolved_base, target);
  if (path.empty()) return false;
  dos::Dos& d = dos::dos();
  // A root is no entry of any directory, so no search finds it; it is a
  // directory whenever its drive answers.
  if (path.size() == 3) return d.drive_valid(dos::drive_code(dos::to_upper(path[0])));
  dos::FindData data;
  // A DOS search with the directory attribute finds plain files too, so the attribute of the entry
  // found decides below.
  if (!d.find_first(path, dos::kAttrDirectory, data).ok()) return false;
  d.find_close(data);
  return (data.attribute & dos::kAttrDirectory) != 0;
}

// Strips the drive, the directories and one closing colon in that order: C:\X\PRN: leaves PRN.
// Case and extension are left to device_named.
bool is_device_name(std::string_view path) {
  if (starts_with_drive(path)) path.remove_prefix(2);
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  if (!path.empty() && path.back() == ':') path.remove_suffix(1);
  return !path.empty() && dos::device_named(path) != nullptr;
}

void check_target_drive(std::string_view target) {
  // Any character before the colon counts as a drive here, so 1:X ends with the message about an
  // invalid drive.
  if (target.size() < 2 || target[1] != ':') return;
  const char letter = dos::to_upper(target[0]);
  if (letter == dos::to_upper(filewin::current_window().path[0])) return;
  bool valid = false;
  if (letter >= 'A' && letter <= 'Z') {
    // A drive without a medium must fail the test, not ask Retry or Abort.
    const dos::CriticalErrorHook hook = dos::critical_error_hook();
    dos::set_critical_error_hook(nullptr);
    valid = dos::dos().drive_valid(dos::drive_code(letter));
    // Restored before valid is looked at, since abandon_command ends the command and the hook
    // would otherwise stay unset.
    dos::set_critical_error_hook(hook);
  }
  if (!valid) {
    const char name[2] = {letter, '\0'};
    ui::abandon_command(0, {"Drive ", name, " is invalid or NOT ready!"});
  }
}

std::string drive_current_directory(char letter) {
  letter = dos::to_upper(letter);
  if (letter < 'A' || letter > 'Z') return {};
  const dos::DosResult<std::string> current = dos::dos().current_directory(dos::drive_code(letter));
  if (!current.ok()) return {};
  std::string path{letter, ':', '\\'};
  path += current.value;
  to_backslashes(path);
  return dos::to_upper(path);
}

}  // namespace fileops
