/*
 * Converts host names to screen text and draws the cursor entry's name into the frame's top line.
 * show_cursor_host_name picks the text and show_host_name_line draws it, with an empty string
 * meaning a plain line. Lengths are measured after ui::host_text has converted the name, so cuts
 * count screen characters.
 */
#include "filewin/host_name_display.h"

#include "filewin/entry_identity.h"
#include "ui/host_text.h"
#include "ui/screen.h"

namespace filewin {
namespace {

constexpr std::uint8_t kDouble = 0xCD;      // ═
constexpr std::uint8_t kLabelLeft = 0xB5;   // ╡
constexpr std::uint8_t kLabelRight = 0xC6;  // ╞
constexpr char kCutBefore = '\xAE';         // «: the text goes on to the left
// The frame's top line from here to column 78 is plain ═ but for the name.
constexpr int kLineStart = 21;
// Inclusive, so the line is 78 + 1 - 21 = 58 cells; a label with a full 53-cell name fills columns
// 22 to 78.
constexpr int kLineEnd = 78;

}  // namespace

std::string host_name_text(std::string_view host_name, std::string_view link_target) {
  std::string text = ui::host_text(host_name);
  if (!link_target.empty()) text += " -> " + ui::host_text(link_target);
  return text;
}

std::string shown_host_name(const FileWindow& window, const FileEntry& entry) {
  if (entry_removed(entry)) return {};
  const ListedName name = listed_entry_name(window, entry);
  if (name.host_name.empty()) return {};
  return host_name_text(name.host_name, name.link_target);
}

std::string host_name_end(std::string_view host_name, std::size_t width) {
  if (host_name.empty() || width < 2) return {};
  const std::string text = ui::host_text(host_name);
  std::string_view stem = text;
  // As an alias is made: leading dots off, then the last extension.
  const std::size_t first = stem.find_first_not_of('.');
  // A name made only of dots skips this block and is kept whole.
  if (first != std::string_view::npos) {
    stem.remove_prefix(first);
    // Without a dot, rfind gives npos and the whole stem stays; "a.tar.gz" becomes "a.tar".
    stem = stem.substr(0, stem.rfind('.'));
  }
  std::string field;
  // With width 3, "ab" gives " ab", while "abc" gives the mark and "bc".
  if (stem.size() < width) {
    field = ' ' + std::string(stem);
    field.resize(width, ' ');
  } else {
    field = kCutBefore + std::string(stem.substr(stem.size() - (width - 1)));
  }
  return field;
}

void show_cursor_host_name(const FileWindow& window) {
  std::string text;
  if (window.entry_count > 0 && window.entries != nullptr && window.cursor < window.entry_count)
    text = shown_host_name(window, window.entries[window.cursor]);
  show_host_name_line(text);
}

void show_host_name_line(std::string_view text) {
  const int previous = ui::select_role(ui::kRoleBackground);
  ui::put_repeated_at(kDouble, kLineEnd + 1 - kLineStart, kHostNameRow, kLineStart);
  if (!text.empty()) {
    ui::put_char_at(kLabelLeft, kHostNameRow, kHostNameColumn);
    ui::put_char(' ');
    ui::put_string(ui::fit_text(text, kHostNameWidth));
    ui::put_char(' ');
    ui::put_char(kLabelRight);
  }
  ui::select_role(previous);
}

}  // namespace filewin
