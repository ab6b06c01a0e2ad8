// Turning what the user typed as a target into full DOS paths.
//
// The file commands ask for a target and accept anything from a bare name
// to a drive, a relative path with "." and "..", or a device such as PRN.
// The functions here combine such a target with the directory and name of
// the file being processed.  Every path they build is upper case, uses
// backslashes, starts with "X:" when absolute and has no trailing
// backslash except at a root (C:\).
//
// The process's current drive and directory follow the current window's
// path, so a bare name refers to a file of the current window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "filewin/file_entry.h"

namespace fileops {

// Longest path normalize_path builds, counting the backslash after its last
// component: a finished path other than a root holds at most 66 characters.
inline constexpr std::size_t kMaxBuiltPath = 67;

// Replaces every "/" by "\".
void to_backslashes(std::string& path);

// The part after the last "\" (the whole path when there is none).
std::string base_name(std::string_view path);

// The path to open an entry of the window with: in a multi-directory mode
// its directory joined with its name, otherwise the name alone (relative to
// the current directory, which is the window's path).
std::string entry_path(const filewin::FileWindow& window, const filewin::FileEntry& entry);
// The same for an entry of the current window.
std::string entry_path(const filewin::FileEntry& entry);

// Shortens a name to at most 8 characters before its first dot and at most
// 3 after it.
void cut_to_8_3(std::string& name);

// `path` taken relative to the absolute `base` (C:\ or C:\UTIL); a leading
// "X:" of the path is skipped (the caller chose the base of that drive).
// Empty when the path climbs above the root, grows beyond kMaxBuiltPath or
// the base is not absolute.  Empty components ("A\\B") are skipped like ".".
std::string normalize_path(std::string_view base, std::string_view path);

// What resolve_target gives back.  When the directory part of the target
// cannot be normalized (climbs above the root, too long, a drive whose
// current directory cannot be read) `valid` is false and `path` and
// `directory` are empty: there is no place to write to, and callers must
// refuse the target (refuse_invalid_target) rather than guess one.
struct ResolvedTarget {
  bool valid = false;
  std::string path;       // full destination path
  std::string directory;  // the resolved directory, e.g. C:\TMP or C:\ .
  std::string name;       // the destination name, cut to 8.3
};

// Combines the base directory (the directory of the file processed), the
// source file's name and the typed target.  With `target_is_dir` the whole
// target is the directory and the source name is kept.  A target on
// another drive ("D:X", "D:\X") is taken relative to that drive's current
// directory.  Wildcards in the name are kept as typed.
ResolvedTarget resolve_target(std::string_view base, std::string_view source_name,
                              std::string_view target, bool target_is_dir);

// Ends the command with "Invalid target path: " and the typed target when
// resolve_target could not give a place; returns otherwise.
void refuse_invalid_target(const ResolvedTarget& resolved, std::string_view typed);

// Whether the typed target names a directory: without a test when it ends
// with a backslash or is "X:", "." or ".."; otherwise when the normalized
// path exists and is a directory (a root counts when its drive answers).
bool target_is_directory(std::string_view base, std::string_view target);

// Whether the last component of the path names a character device of
// platform/dos_devices.h (CON, PRN, AUX, NUL, COM1-COM4, LPT1-LPT3,
// CLOCK$), in any case, with any extension and one trailing ":" not
// counted: PRN, prn:, C:\X\CON, NUL.TXT and c:/x/aux are; LPT, PRN1 and
// NULL.TXT are not.
bool is_device_name(std::string_view path);

// When the target starts with "X:" for a drive other than the current
// window's, tests that drive (critical errors fail instead of asking) and
// ends the command with "Drive X is invalid or NOT ready!" if it does not
// answer.  Returns otherwise.
void check_target_drive(std::string_view target);

// The current directory of a drive letter as an absolute path ("D:\DATA"),
// empty when the drive cannot tell.
std::string drive_current_directory(char letter);

}  // namespace fileops
