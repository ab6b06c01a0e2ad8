// Macro expansion: one walk over the segment builds the DOS form and the
// host form side by side, so that both see the same macros and the limit
// and the messages decide for both.
#include "exec/macros.h"

#include <cctype>
#include <optional>

#include "exec/host_names.h"
#include "exec/shell_text.h"
#include "filewin/filewin_state.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"
#include "ui/prompts.h"

namespace exec {
namespace {

constexpr std::string_view kUnknownMacro = "Unknown macro in string!";
constexpr std::string_view kTooLarge = "Expanded string is too large!";

// The entries a segment's macros refer to.
struct MacroEntries {
  const filewin::FileWindow& window;
  const filewin::FileEntry& current;
  const filewin::FileEntry& processed;
};

// An empty entry stands for the cursor entry of an empty window.
const filewin::FileEntry& current_entry(const filewin::FileWindow& window) {
  static const filewin::FileEntry kNone{};
  if (window.entry_count == 0 || window.cursor >= window.entry_count) return kNone;
  return window.entries[window.cursor];
}

std::string name_before_dot(const char* name) {
  std::string_view text = name;
  return std::string(text.substr(0, text.find('.')));
}

// The two forms under construction.
class Builder {
 public:
  explicit Builder(bool host) : host_(host) {}

  // False when the output would pass the limit.
  bool plain(char c) {
    if (dos_.size() + 1 > kMaxExpansion) return false;
    dos_ += c;
    if (host_) shell_.plain(c);
    return true;
  }
  // A value in both forms; false when it would pass the limit.
  bool value(std::string_view dos_value, const std::optional<std::string>& host_value) {
    if (dos_.size() + dos_value.size() > kMaxExpansion) return false;
    dos_ += dos_value;
    if (host_) shell_.value(host_value ? *host_value : std::string(dos_value));
    return true;
  }
  const std::string& dos() const { return dos_; }
  Expansion finish() {
    Expansion out;
    out.dos_text = std::move(dos_);
    out.host.text = shell_.text();
    out.host.values = std::move(shell_.values());
    return out;
  }

 private:
  bool host_;
  std::string dos_;
  ShellText shell_;
};

// A name macro's host value: the host name, safe from option parsing.
std::optional<std::string> host_name_value(const filewin::FileWindow& window,
                                           const filewin::FileEntry& entry, bool stem) {
  std::string name = entry_host_name(window, entry);
  return option_safe(stem ? without_extension(name) : std::string_view(name));
}

enum class Walk { kDone, kUnknown, kOverLimit };

// $p: the directory, and its final "\" handled as the prototype needs.
bool put_directory(Builder& out, const MacroEntries& e, char next, bool host) {
  std::string dir = filewin::entry_directory(e.window, e.processed);
  // A root keeps its "\" unless the prototype supplies one right after.
  if ((out.dos() + dir).ends_with('\\') && (dir.size() > 3 || next == '\\') && !dir.empty())
    dir.pop_back();
  std::optional<std::string> host_dir;
  if (host) {
    host_dir = directory_host_path(filewin::entry_directory(e.window, e.processed));
    if (host_dir && host_dir->ends_with('/') && (next == '/' || next == '\\')) host_dir->pop_back();
  }
  return out.value(dir, host_dir);
}

// $f: the current entry's own directory and name.
bool put_full_path(Builder& out, const MacroEntries& e, bool host) {
  const std::string path =
      dos::join_path(filewin::entry_directory(e.window, e.current), e.current.name);
  std::optional<std::string> host_path;
  if (host) host_path = entry_host_path(e.window, e.current);
  return out.value(path, host_path);
}

Walk walk(std::string_view segment, const MacroEntries& e, Builder& out, bool host) {
  const std::size_t n = segment.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = segment[i];
    if (c != '$') {
      if (!out.plain(c)) return Walk::kOverLimit;
      ++i;
      continue;
    }
    if (i + 1 == n) return Walk::kUnknown;
    const char letter = dos::to_lower(segment[i + 1]);
    const char next = i + 2 < n ? segment[i + 2] : '\0';
    bool fits = true;
    switch (letter) {
      case '$': fits = out.plain('$'); break;
      case 'c':
        fits = out.value(e.current.name, host ? host_name_value(e.window, e.current, false) : std::nullopt);
        break;
      case 't':
        fits = out.value(e.processed.name, host ? host_name_value(e.window, e.processed, false) : std::nullopt);
        break;
      case 'd': fits = out.plain(e.window.path[0]); break;
      case 'p': fits = put_directory(out, e, next, host); break;
      case 'f': fits = put_full_path(out, e, host); break;
      case 'x': {
        if (i + 2 == n) return Walk::kDone;
        const filewin::FileEntry& which = dos::to_lower(next) == 't' ? e.processed : e.current;
        fits = out.value(name_before_dot(which.name),
                         host ? host_name_value(e.window, which, true) : std::nullopt);
        ++i;  // the character after the x
        break;
      }
      default: return Walk::kUnknown;
    }
    if (!fits) return Walk::kOverLimit;
    i += 2;
  }
  return Walk::kDone;
}

Expansion expand(std::string_view segment, const filewin::FileEntry& processed, bool host) {
  const filewin::FileWindow& window = filewin::current_window();
  MacroEntries entries{window, current_entry(window), processed};
  Builder out(host);
  switch (walk(segment, entries, out, host)) {
    case Walk::kDone: return out.finish();
    case Walk::kUnknown: ui::message_box(0, 0, {kUnknownMacro}); break;
    case Walk::kOverLimit: ui::message_box(0, 0, {kTooLarge}); break;
  }
  return {};
}

}  // namespace

std::string expand_macros(std::string_view segment, const filewin::FileEntry& processed) {
  return expand(segment, processed, false).dos_text;
}

Expansion expand_command(std::string_view segment, const filewin::FileEntry& processed) {
  return expand(segment, processed, true);
}

bool has_tagged_macro(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '$') continue;
    const char next = dos::to_lower(text[i + 1]);
    if (next == '$') {
      ++i;
      continue;
    }
    if (next == 't') return true;
    if (next == 'x' && i + 2 < text.size() && dos::to_lower(text[i + 2]) == 't') return true;
  }
  return false;
}

std::vector<std::string> split_segments(std::string_view command_line) {
  std::vector<std::string> segments;
  std::string segment;
  for (std::size_t i = 0; i < command_line.size(); ++i) {
    const char c = command_line[i];
    const char next = i + 1 < command_line.size() ? command_line[i + 1] : '\0';
    if (c == '$' && next == '$') {
      segment += "$$";
      ++i;
    } else if (c == '$' && next == '^') {
      segment += '^';
      ++i;
    } else if (c == '^') {
      if (!segment.empty()) segments.push_back(std::move(segment));
      segment.clear();
    } else {
      segment += c;
    }
  }
  if (!segment.empty()) segments.push_back(std::move(segment));
  return segments;
}

std::string quote_for_command_line(std::string_view text) {
  bool plain = !text.empty();
  for (char c : text) {
    const bool safe = std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_./+-,:=@%").find(c) != std::string_view::npos;
    plain = plain && safe;
  }
  std::string shell = plain ? std::string(text) : single_quoted(text);
  std::string out;
  for (char c : shell) {
    if (c == '$' || c == '^') out += '$';
    out += c;
  }
  return out;
}

}  // namespace exec
