// Macro expansion: one walk over the segment builds the DOS form and the
// host form side by side, so that both see the same macros and the limit
// and the messages decide for both.
#include "exec/macros.h"

#include <optional>

#include "exec/host_names.h"
#include "exec/shell_text.h"
#include "filewin/entry_identity.h"
#include "filewin/filewin_state.h"
#include "platform/child_process.h"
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

// The bytes a shell reads as themselves in every locale: ASCII letters and
// digits and a few marks.  A test by the C library's character classes
// would follow the program's LC_CTYPE, where a byte beyond ASCII may be a
// letter, and leave it to the shell unquoted.
bool shell_plain(char c) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const bool digit = c >= '0' && c <= '9';
  return letter || digit || std::string_view("_./+-,:=@%").find(c) != std::string_view::npos;
}

// The two forms under construction.
class Builder {
 public:
  Builder(bool host, bool dollar_quotes) : host_(host), shell_(dollar_quotes) {}

  // False when the output would pass the limit.
  bool plain(char c) {
    if (!dos_only(c)) return false;
    if (host_) shell_.plain(c);
    return true;
  }
  // A character of the DOS form that the host form has in another shape
  // (the separator after a path, which is in the path's value there).
  bool dos_only(char c) {
    if (dos_.size() + 1 > kMaxExpansion) return false;
    dos_ += c;
    return true;
  }
  // A value in both forms; false when it would pass the limit.  A `name`
  // is guarded against option parsing where it starts a word.
  bool value(std::string_view dos_value, std::string host_value, bool name) {
    if (dos_.size() + dos_value.size() > kMaxExpansion) return false;
    dos_ += dos_value;
    if (host_) shell_.value(std::move(host_value), name);
    return true;
  }
  bool host() const { return host_; }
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

enum class Walk { kDone, kUnknown, kOverLimit, kChanged };

// The walk over one segment: its text, the entries, the output, and what
// ended it.
struct Walker {
  std::string_view segment;
  const MacroEntries& e;
  Builder& out;
  std::string changed;  // the name that no longer leads to the listed file

  // The host path of the file listed as the entry, or nothing (and the
  // name noted) when its name now leads elsewhere or nowhere.
  std::optional<std::string> listed_path(const filewin::FileEntry& entry) {
    std::optional<std::string> path = listed_host_path(e.window, entry);
    if (!path) changed = entry.name;
    return path;
  }

  // $c, $t, $xc, $xt: the name (without its extension for a stem).
  Walk put_name(const filewin::FileEntry& entry, bool stem) {
    const std::string dos_value = stem ? name_before_dot(entry.name) : std::string(entry.name);
    std::string host_value;
    // An empty window's cursor entry names no file.
    if (out.host() && entry.name[0] != '\0') {
      std::optional<std::string> path = listed_path(entry);
      if (!path) return Walk::kChanged;
      const std::string_view name = host_base_name(*path);
      host_value = stem ? without_extension(name) : name;
    }
    return out.value(dos_value, std::move(host_value), true) ? Walk::kDone : Walk::kOverLimit;
  }

  // After $p and $f a backslash is the separator: in the host form it is
  // the "/" that ends the path's value.
  bool separator_follows(std::size_t i) const {
    return i + 2 < segment.size() && segment[i + 2] == '\\';
  }
  Walk put_path(std::string_view dos_value, std::string host_value, std::size_t& i) {
    const bool separator = separator_follows(i);
    if (separator && !host_value.ends_with('/')) host_value += '/';
    if (!separator && i + 2 < segment.size() && segment[i + 2] == '/' && host_value.ends_with('/'))
      host_value.pop_back();
    if (!out.value(dos_value, std::move(host_value), false)) return Walk::kOverLimit;
    if (separator) {
      if (!out.dos_only('\\')) return Walk::kOverLimit;
      ++i;
    }
    return Walk::kDone;
  }

  // $p: the directory, and its final "\" handled as the prototype needs.
  Walk put_directory(std::size_t& i) {
    const std::string directory = filewin::entry_directory(e.window, e.processed);
    std::string dir = directory;
    const char next = i + 2 < segment.size() ? segment[i + 2] : '\0';
    // A root keeps its "\" unless the prototype supplies one right after.
    if ((out.dos() + dir).ends_with('\\') && (dir.size() > 3 || next == '\\') && !dir.empty())
      dir.pop_back();
    std::string host_dir;
    if (out.host()) {
      std::optional<std::string> path = directory_host_path(directory);
      if (!path) {
        changed = directory;
        return Walk::kChanged;
      }
      host_dir = *path;
    }
    return put_path(dir, std::move(host_dir), i);
  }

  // $f: the current entry's own directory and name.
  Walk put_full_path(std::size_t& i) {
    const std::string dir = filewin::entry_directory(e.window, e.current);
    const std::string path = dos::join_path(dir, e.current.name);
    std::string host_path;
    if (out.host()) {
      std::optional<std::string> host =
          e.current.name[0] != '\0' ? listed_path(e.current) : directory_host_path(dir);
      if (!host) return Walk::kChanged;
      host_path = *host;
    }
    return put_path(path, std::move(host_path), i);
  }

  Walk run() {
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
      Walk step = Walk::kDone;
      switch (letter) {
        case '$': step = out.plain('$') ? Walk::kDone : Walk::kOverLimit; break;
        case 'c': step = put_name(e.current, false); break;
        case 't': step = put_name(e.processed, false); break;
        case 'd': step = out.plain(e.window.path[0]) ? Walk::kDone : Walk::kOverLimit; break;
        case 'p': step = put_directory(i); break;
        case 'f': step = put_full_path(i); break;
        case 'x': {
          if (i + 2 == n) return Walk::kDone;
          const filewin::FileEntry& which = dos::to_lower(segment[i + 2]) == 't' ? e.processed : e.current;
          step = put_name(which, true);
          ++i;  // the character after the x
          break;
        }
        default: return Walk::kUnknown;
      }
      if (step != Walk::kDone) return step;
      i += 2;
    }
    return Walk::kDone;
  }
};

Expansion expand(std::string_view segment, const filewin::FileEntry& processed, bool host) {
  const filewin::FileWindow& window = filewin::current_window();
  MacroEntries entries{window, current_entry(window), processed};
  Builder out(host, host && dos::interpreter_reads_dollar_quotes(dos::command_interpreter()));
  Walker walker{segment, entries, out, {}};
  switch (walker.run()) {
    case Walk::kDone: return out.finish();
    case Walk::kUnknown: ui::message_box(0, 0, {kUnknownMacro}); break;
    case Walk::kOverLimit: ui::message_box(0, 0, {kTooLarge}); break;
    // Nothing of the command runs for a file the user did not see.
    case Walk::kChanged: ui::abandon_command(0, {filewin::kEntryChangedText, walker.changed});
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
  for (char c : text) plain = plain && shell_plain(c);
  return escaped_for_prototype(plain ? std::string(text) : single_quoted(text));
}

std::string escaped_for_prototype(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '$' || c == '^') out += '$';
    out += c;
  }
  return out;
}

}  // namespace exec
