// Building the host form of a command line: the user's text as typed, with
// each macro value replaced by a reference to an environment variable
// holding it.
//
// The builder follows the shell's quoting as the text goes by (outside any
// quotes, inside '...', "...", $'...', `...` and $(...), and a pending
// backslash; inside `...` once the backslashes the shell takes away there
// first are gone), and writes each reference so that it expands to exactly
// one word holding the value, whatever quoting surrounds it: "$V" outside
// quotes, closing and reopening around it inside quotes.  It also follows
// where words start, so that a name with a leading "-" is given as
// "./-name" exactly where a program could take it for an option.  Should
// the tracking ever be wrong about some exotic construct, the worst
// outcome is a reference that is not expanded or is split into words; the
// value itself is never read as shell code.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exec {

class ShellText {
 public:
  // `dollar_quotes`: the interpreter reads $'...' as a string with
  // backslash escapes (bash, zsh, ksh); otherwise as "$" and '...'.
  explicit ShellText(bool dollar_quotes = true) : dollar_quotes_(dollar_quotes) {}

  // A character of the user's text.
  void plain(char c);
  // A value, referred to by the next variable name.  A `name` that starts
  // a word and begins with "-" is given with "./" before it.
  void value(std::string text, bool name = false);

  const std::string& text() const { return text_; }
  std::vector<std::pair<std::string, std::string>>& values() { return values_; }

 private:
  enum class Kind { kOutside, kSingle, kDouble, kDollarSingle, kBacktick, kParen };
  struct Level {
    Kind kind;
    int depth;  // open plain "(" inside a $( ... )
  };
  Kind top() const { return levels_.back().kind; }
  void push(Kind kind) { levels_.push_back({kind, 0}); }
  void pop() {
    if (levels_.size() > 1) levels_.pop_back();
  }
  // A character outside quotes, or inside `...` or $(...).
  void unquoted(char c, bool after_dollar);
  // The character as the shell reads it once any `...` around it has
  // had its backslashes taken away.
  void read(char c);
  // Whether the text is inside `...`, and whether that is inside "...".
  enum class Backquotes { kNone, kPlain, kInDoubleQuotes };
  Backquotes backquotes() const;

  bool dollar_quotes_;
  std::string text_;
  std::vector<std::pair<std::string, std::string>> values_;
  std::vector<Level> levels_{{Kind::kOutside, 0}};
  bool escaped_ = false;    // the last character was an escaping backslash
  bool backquote_backslash_ = false;  // a backslash inside `...`, not yet read
  bool dollar_ = false;     // the last character was an unescaped "$"
  bool word_start_ = true;  // the word so far holds nothing but quotes
};

// Single quotes around the text, each "'" in it written as '\''.
std::string single_quoted(std::string_view text);

}  // namespace exec
