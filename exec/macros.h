// Command prototypes and their macros.
//
// A prototype is a command line that may hold macros and several commands
// separated by "^".  The macros ("$" and a letter, either case):
//
//   $$   one "$"
//   $c   the current (cursor) entry's name
//   $t   the processed entry's name (each tagged file in turn)
//   $d   the drive letter of the current window's path
//   $p   the processed entry's directory; a final "\" is dropped unless it
//        is a root's and no "\" follows in the prototype
//   $f   the current entry's full path
//   $xt  the processed entry's name without its extension; $x with any
//        other character after it (usually $xc) the current entry's
//
// A "$" with any other character after it, or at the very end, is an
// unknown macro.  "$x" as the last two characters ends the expansion.
//
// Every segment expands in two forms.  The DOS form uses the DOS names and
// paths the windows show; it is what the 150-character limit and the
// messages see, and what a DOS interpreter would be given.  The host form is
// what really runs: the same text with each macro standing for the host
// name or path, passed to the shell as the value of an environment
// variable that the text refers to ("$FM_MACRO_1", quoted to suit the
// shell quoting in force at that point of the text).  The shell never
// parses a value, so no file name (blanks, quotes, ";", "|", "$(...)",
// backticks, newlines, bytes that are not UTF-8) can change what the
// command does, and a name with a leading "-" that starts a word is given
// as "./-name" so no program takes it for an option.  A backslash right
// after $p or $f is the path's separator ($p\$c, $p\TMP), a "/" at the
// end of the path's value in the host form.  A file macro names the file
// the window listed: when the entry's name now leads to another file, or
// to none, the command ends with "File changed on disk: NAME".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filewin/file_entry.h"

namespace exec {

// The longest DOS form of a segment.
inline constexpr std::size_t kMaxExpansion = 150;
// The names of the variables the host form refers to: FM_MACRO_1, ...
inline constexpr std::string_view kMacroVariablePrefix = "FM_MACRO_";

// What runs on the host for one segment.
struct HostCommand {
  std::string text;  // for the interpreter's -c
  std::vector<std::pair<std::string, std::string>> values;  // variable, value
};

struct Expansion {
  std::string dos_text;  // empty: nothing is run
  HostCommand host;
};

// The DOS form of one segment for the processed entry of the current
// window.  Empty, after "Unknown macro in string!" or "Expanded string is
// too large!" (neither ends the command), when the segment cannot expand.
std::string expand_macros(std::string_view segment, const filewin::FileEntry& processed);

// Both forms, with the same messages; dos_text empty as above.  A file
// macro whose entry changed on disk ends the command (nothing of it may
// run).
Expansion expand_command(std::string_view segment, const filewin::FileEntry& processed);

// Whether the text holds $t or $xt in either case ("$$t" does not).
bool has_tagged_macro(std::string_view text);

// The commands of a command line: split at each "^", except that "$^"
// stands for a plain "^" (the "$" dropped) and "$$" for a "$" that starts
// no macro and escapes nothing.  Empty commands are left out.
std::vector<std::string> split_segments(std::string_view command_line);

// Text that the macro expansion and the shell both give back as it is:
// "$" and "^" escaped for the first, then single-quoted for the second
// when it holds anything but ASCII letters, digits and "_./+-,:=@%" (in
// every locale alike).
std::string quote_for_command_line(std::string_view text);
// Text that the macro expansion gives back as it is, for the shell to
// read: "$" and "^" escaped ("$$", "$^"), nothing else changed.
std::string escaped_for_prototype(std::string_view text);

}  // namespace exec
