/*
 * Draws the clickable bar and maps a clicked column to a key. The drawn text and the button table
 * are separate, so a change to one has to be matched in the other.
 */
#include "filewin/mouse_bar.h"

#include <array>
#include <string_view>

#include "filewin/display_frame.h"
#include "ui/screen.h"

namespace filewin {
namespace {

constexpr std::string_view kBar = "\xb5 Root Parent \x1b \x18 \x19 \x1a \xc6";
static_assert(kBar.size() == kMouseBarWidth);

struct BarButton {
  int first_column;
  int last_column;
  ui::KeyCode key;
};
// These are screen columns, both ends included: "Root" starts at index 2 of kBar, so it begins at
// column 56 + 2 = 58.
constexpr std::array<BarButton, 6> kButtons = {{
    {58, 61, ui::kKeyHome},
    {63, 68, ui::kKeyF3},
    {70, 70, ui::kKeyCtrlLeft},
    {72, 72, ui::kKeyCtrlW},
    {74, 74, ui::kKeyCtrlZ},
    {76, 76, ui::kKeyCtrlRight},
}};

}  // namespace

void draw_mouse_bar(int row, bool shown) {
  const int previous = ui::select_role(ui::kRoleBackground);
  if (shown) {
    ui::put_string_at(kBar, row, kMouseBarColumn);
  } else {
    ui::put_repeated_at(0xCD, kMouseBarWidth, row, kMouseBarColumn);
    if (row == kFrameBottomRow) ui::put_char_at(0xCF, row, 61);
  }
  ui::select_role(previous);
}

ui::KeyCode mouse_bar_key(int column) {
  for (const BarButton& button : kButtons)
    if (column >= button.first_column && column <= button.last_column) return button.key;
  // Blanks between buttons, such as column 62, and the two end characters come here.
  return 0;
}

}  // namespace filewin
