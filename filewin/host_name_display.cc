#include "filewin/host_name_display.h"

#include "filewin/entry_identity.h"
#include "ui/host_text.h"
#include "ui/screen.h"

namespace filewin {
namespace {

constexpr std::uint8_t kDouble = 0xCD;      // ═
constexpr std::uint8_t kLabelLeft = 0xB5;   // ╡
constexpr std::uint8_t kLabelRight = 0xC6;  // ╞
// The frame's top line from here to column 78 is plain ═ but for the name.
constexpr int kLineStart = 21;
constexpr int kLineEnd = 78;

}  // namespace

std::string shown_host_name(const FileWindow& window, const FileEntry& entry) {
  if (entry_removed(entry)) return {};
  const ListedName name = listed_entry_name(window, entry);
  if (name.host_name.empty()) return {};
  std::string text = ui::host_text(name.host_name);
  if (!name.link_target.empty()) text += " -> " + ui::host_text(name.link_target);
  return text;
}

void show_cursor_host_name(const FileWindow& window) {
  std::string text;
  if (window.entry_count > 0 && window.entries != nullptr && window.cursor < window.entry_count)
    text = shown_host_name(window, window.entries[window.cursor]);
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
