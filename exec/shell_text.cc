#include "exec/shell_text.h"

#include "exec/macros.h"

namespace exec {

void ShellText::plain(char c) {
  text_ += c;
  if (escaped_) {
    escaped_ = false;
    dollar_ = false;
    return;
  }
  const bool after_dollar = dollar_;
  dollar_ = false;
  const Kind kind = top();
  if (kind == Kind::kSingle) {
    if (c == '\'') pop();
    return;
  }
  if (kind == Kind::kDouble) {
    if (c == '\\') escaped_ = true;
    else if (c == '"') pop();
    else if (c == '`') push(Kind::kBacktick);
    else if (c == '$') dollar_ = true;
    else if (c == '(' && after_dollar) push(Kind::kParen);
    return;
  }
  // Outside quotes, and inside `...` or $(...), which start afresh.
  switch (c) {
    case '\\': escaped_ = true; break;
    case '\'': push(Kind::kSingle); break;
    case '"': push(Kind::kDouble); break;
    case '`':
      if (kind == Kind::kBacktick) pop();
      else push(Kind::kBacktick);
      break;
    case '$': dollar_ = true; break;
    case '(':
      if (after_dollar) push(Kind::kParen);
      else if (kind == Kind::kParen) ++levels_.back().depth;
      break;
    case ')':
      if (kind == Kind::kParen) {
        if (levels_.back().depth > 0) --levels_.back().depth;
        else pop();
      }
      break;
    default: break;
  }
}

void ShellText::value(std::string text) {
  std::string name = std::string(kMacroVariablePrefix) + std::to_string(values_.size() + 1);
  const std::string reference = "\"$" + name + "\"";
  // A backslash typed before the macro would escape our quote: it is kept
  // as a literal backslash instead.
  if (escaped_) text_ += '\\';
  escaped_ = false;
  dollar_ = false;
  switch (top()) {
    case Kind::kSingle: text_ += "'" + reference + "'"; break;
    case Kind::kDouble: text_ += "\"" + reference + "\""; break;
    default: text_ += reference; break;
  }
  values_.emplace_back(std::move(name), std::move(text));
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
