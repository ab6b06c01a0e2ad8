// The build's help compiler: turns the help text of help/text/ into the
// topic records of "fm.hlp" (help/help_file.h), computing every offset,
// and refuses a text the viewer could not show as written.
//
// Source form, one topic after another:
//
//   @topic ID Title words     starts a topic; the first one is the top topic
//   @ref ID Label             a cross-reference: a menu entry "Label" whose
//                             hot letter is its first letter
//   @# anything               a comment
//   @@...                     a text line beginning with "@"
//   any other line            a text line of the topic; {...} is shown
//                             highlighted, {{ and }} stand for { and }
//
// Blank lines at the start and the end of a topic's text are dropped.
// The header written is "#ID Title", each label line "Label ID".
//
// Refused, with the file and line: a reference to a topic that does not
// exist, a topic with more text than fits on a 24-row screen (22 lines) or
// a line wider than the text area (77 characters), more references than
// the menu holds, a menu bar wider than the screen, two entries of one bar
// with the same hot letter ("Prev" and "Quit" included), unbalanced
// braces, characters other than printable ASCII, a topic no reference
// leads to, a repeated topic name, and text outside a topic.
#pragma once

#include <string>
#include <vector>

namespace help {

struct HelpSource {
  std::string name;  // for the messages
  std::string text;
};

struct CompiledHelp {
  std::string bytes;                // the help file, when errors is empty
  std::vector<std::string> errors;  // "name:line: what is wrong"
  int topics = 0;
};

// Rows 1 to 22: a topic fits the smallest screen, a 24-row terminal.
inline constexpr int kHelpTextRows = 22;
inline constexpr int kHelpTextWidth = 77;   // columns 2 to 78
inline constexpr int kHelpBarWidth = 80;
inline constexpr int kHelpTitleWidth = 76;  // inside the status line's corners

CompiledHelp compile_help(const std::vector<HelpSource>& sources);

}  // namespace help
