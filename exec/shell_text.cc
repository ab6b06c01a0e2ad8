#include "exec/shell_text.h"

#include "exec/macros.h"

namespace exec {
namespace {

// Characters after which, outside quotes, a new word begins: blanks, the
// shell's operators, and the "{" and "," of a brace expansion, whose
// parts become words of their own.
bool starts_word_after(char c) {
  return std::string_view(" \t\n;&|<>(){,").find(c) != std::string_view::npos;
}

}  // namespace

ShellText::Backquotes ShellText::backquotes() const {
  for (std::size_t k = levels_.size(); k-- > 0;) {
    if (levels_[k].kind != Kind::kBacktick) continue;
    return k > 0 && levels_[k - 1].kind == Kind::kDouble ? Backquotes::kInDoubleQuotes
                                                         : Backquotes::kPlain;
  }
  return Backquotes::kNone;
}

void ShellText::plain(char c) {
  text_ += c;
  // Inside `...` the shell first takes the backslash away from \$, \`,
  // \\ (and \" where the `...` is inside "..."), and reads the command
  // inside from what is left.  The first ` without a backslash ends it,
  // whatever the command inside has left open.
  const Backquotes around = backquotes();
  if (around != Backquotes::kNone) {
    if (!backquote_backslash_) {
      if (c == '\\') {
        backquote_backslash_ = true;
        return;
      }
      if (c == '`') {
        while (top() != Kind::kBacktick) pop();
        pop();
        escaped_ = dollar_ = word_start_ = false;
        return;
      }
    } else {
      backquote_backslash_ = false;
      const bool taken_away =
          c == '$' || c == '`' || c == '\\' || (c == '"' && around == Backquotes::kInDoubleQuotes);
      // A \` starts a command of its own inside (unless a backslash left
      // from \\\\ escapes it there), whose text the tracking does not
      // follow: its characters are taken as plain ones.
      if (!taken_away || (c == '`' && !escaped_)) read('\\');
    }
  }
  read(c);
}

void ShellText::read(char c) {
  if (escaped_) {
    escaped_ = false;
    dollar_ = false;
    word_start_ = false;
    return;
  }
  const bool after_dollar = dollar_;
  dollar_ = false;
  switch (top()) {
    case Kind::kSingle:
      if (c == '\'')
        pop();
      else
        word_start_ = false;
      return;
    case Kind::kDollarSingle:
      // A backslash escapes the next character, a quote too.
      if (c == '\\')
        escaped_ = true;
      else if (c == '\'')
        pop();
      if (c != '\'') word_start_ = false;
      return;
    case Kind::kDouble:
      if (c == '"') {
        pop();
      } else if (c == '`') {
        push(Kind::kBacktick);
        word_start_ = true;
      } else if (c == '(' && after_dollar) {
        push(Kind::kParen);
        word_start_ = true;
      } else {
        if (c == '\\')
          escaped_ = true;
        else if (c == '$')
          dollar_ = true;
        word_start_ = false;
      }
      return;
    default: unquoted(c, after_dollar); return;
  }
}

// Outside quotes, and inside `...` or $(...), which start afresh.
void ShellText::unquoted(char c, bool after_dollar) {
  const Kind kind = top();
  switch (c) {
    case '\\':
      escaped_ = true;
      word_start_ = false;
      break;
    case '\'': push(after_dollar && dollar_quotes_ ? Kind::kDollarSingle : Kind::kSingle); break;
    case '"': push(Kind::kDouble); break;
    case '`':
      if (kind == Kind::kBacktick) {
        pop();
        word_start_ = false;
      } else {
        push(Kind::kBacktick);
        word_start_ = true;
      }
      break;
    case '$':
      dollar_ = true;
      word_start_ = false;
      break;
    case '(':
      if (after_dollar) push(Kind::kParen);
      else if (kind == Kind::kParen) ++levels_.back().depth;
      word_start_ = true;
      break;
    case ')':
      if (kind == Kind::kParen && levels_.back().depth == 0) {
        pop();
        word_start_ = false;
      } else {
        if (kind == Kind::kParen) --levels_.back().depth;
        word_start_ = true;
      }
      break;
    default: word_start_ = starts_word_after(c); break;
  }
}

void ShellText::value(std::string text, bool name) {
  // After a backslash the value does not start a word (it follows the
  // backslash kept there).
  if (name && word_start_ && !backquote_backslash_ && text.starts_with('-')) text.insert(0, "./");
  std::string variable = std::string(kMacroVariablePrefix) + std::to_string(values_.size() + 1);
  const std::string reference = "\"$" + variable + "\"";
  // A backslash typed before the macro would escape our quote: it is kept
  // as a literal backslash instead, so the command reads two.  Inside
  // `...` the shell halves them first: one typed there becomes four (none
  // added inside '...', where it is plain already), and a typed pair,
  // which the command inside reads as one, becomes four too.
  if (backquote_backslash_)
    text_ += top() == Kind::kSingle ? "" : "\\\\\\";
  else if (escaped_)
    text_ += backquotes() != Backquotes::kNone ? "\\\\" : "\\";
  backquote_backslash_ = false;
  escaped_ = false;
  dollar_ = false;
  word_start_ = false;
  switch (top()) {
    case Kind::kSingle: text_ += "'" + reference + "'"; break;
    case Kind::kDollarSingle: text_ += "'" + reference + "$'"; break;
    case Kind::kDouble: text_ += "\"" + reference + "\""; break;
    default: text_ += reference; break;
  }
  values_.emplace_back(std::move(variable), std::move(text));
}

std::string single_quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}

}  // namespace exec
