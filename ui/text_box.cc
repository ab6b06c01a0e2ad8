/*
 * Splits long text into lines and shows lines in a modal pop-up box. The splitting touches no
 * screen, so its result can be passed on to the box. The box is sized from the lines once they are
 * cut to fit, then stays up in its own event loop until dismissed.
 */
#include "ui/text_box.h"

#include <algorithm>

#include "ui/host_text.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace ui {
namespace {

// Rows the box leaves free above and below it.
constexpr int kMargin = 2;

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, std::size_t width, char break_after) {
  std::vector<std::string> lines;
  if (width == 0) return lines;
  while (text.size() > width) {
    std::size_t cut = width;
    const std::size_t at = text.substr(0, width).find_last_of(break_after);
    // The break character stays at the end of its line. With width 76, one at index 38 cuts after
    // 39 cells; one at index 37 is too early, so the cut is at 76.
    if (at != std::string_view::npos && at + 1 > width / 2) cut = at + 1;
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  if (!text.empty() || lines.empty()) lines.emplace_back(text);
  return lines;
}

void message_lines(const char* title, const std::vector<std::string>& given) {
  // The 4 is the box height beyond its lines: 25 rows allow 17 lines in a box 21 high.
  const int most = std::max(1, screen().screen_rows - 2 * kMargin - 4);
  std::vector<std::string> lines = given;
  if (lines.empty()) lines.emplace_back();
  if (static_cast<int>(lines.size()) > most) {
    lines.resize(static_cast<std::size_t>(most));
    std::string& last = lines.back();
    // The added spaces give the mark a blank to overwrite after a short line, and keep back()
    // valid for an empty one.
    last = fit_text(last + "  ", static_cast<std::size_t>(kMaxFieldWidth));
    last.back() = static_cast<char>(kCutMark);
  }
  std::size_t content = kMessageFooter.size();
  for (std::string& line : lines) {
    line = fit_text(line, static_cast<std::size_t>(kMaxFieldWidth));
    content = std::max(content, line.size());
  }
  PopupBox box;
  box.title = title;
  box.flags = kBoxSave;
  box.height = static_cast<std::uint8_t>(lines.size() + 4);
  box.width = static_cast<std::uint8_t>(content + 2);
  box.left = static_cast<std::uint8_t>((kScreenColumns - box.width) / 2);
  box.top = static_cast<std::uint8_t>(std::max(kMargin, (screen().screen_rows - box.height) / 2));
  const int previous = select_role(kRoleWindow);
  box_open(box);
  for (std::size_t k = 0; k < lines.size(); ++k)
    box_put_string(box, lines[k], static_cast<int>(k) + 1, 1);
  box_put_string(box, kMessageFooter, box.height - 1,
                 (box.width - static_cast<int>(kMessageFooter.size())) / 2);
  select_role(previous);
  tone_message();
  for (;;) {
    const KeyCode key = get_event();
    if (key == kKeyEsc || key == kMouseRightPress) break;
  }
  box_close(box);
}

}  // namespace ui
