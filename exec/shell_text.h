// Building the host form of a command line: the user's text as typed, with
// each macro value replaced by a reference to an environment variable
// holding it.
//
// The builder follows the shell's quoting as the text goes by (outside any
// quotes, inside '...', "...", `...` and $(...), and a pending backslash),
// and writes each reference so that it expands to exactly one word holding
// the value, whatever quoting surrounds it: "$V" outside quotes, closing
// and reopening around it inside quotes.  Should the tracking ever be
// wrong about some exotic construct, the worst outcome is a reference
// that is not expanded or is split into words; the value itself is never
// read as shell code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exec {

class ShellText {
 public:
  // A character of the user's text.
  void plain(char c);
  // A value, referred to by the next variable name.
  void value(std::string text);

  const std::string& text() const { return text_; }
  std::vector<std::pair<std::string, std::string>>& values() { return values_; }

 private:
  enum class Kind { kOutside, kSingle, kDouble, kBacktick, kParen };
  struct Level {
    Kind kind;
    int depth;  // open plain "(" inside a $( ... )
  };
  Kind top() const { return levels_.back().kind; }
  void push(Kind kind) { levels_.push_back({kind, 0}); }
  void pop() {
    if (levels_.size() > 1) levels_.pop_back();
  }

  std::string text_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<Level> levels_{{Kind::kOutside, 0}};
  bool escaped_ = false;  // the last character was an escaping backslash
  bool dollar_ = false;   // the last character was an unescaped "$"
};

// Single quotes around the text, each "'" in it written as '\''.
std::string single_quoted(std::string_view text);

}  // namespace exec
