/*
 * Draws the bottom screen row and writes short messages into its left and right fields.
 * draw_status_line rebuilds the row and picks one content: the stored help text first, then the
 * Find File hint, then the default hint with the verify state. show_status and clear_status
 * overwrite only their field and store nothing, so a later full draw replaces their text. Each
 * drawing routine restores the previous colour role.
 */
#include "filewin/status_line.h"

#include <array>

#include "app/app_state.h"
#include "app/modes.h"
#include "platform/dos.h"
#include "ui/screen.h"

namespace filewin {

namespace {

StatusLineState g_status_line;

constexpr std::array<LineCorners, 4> kCorners = {{
    {0xC6, 0xB5},  // ╞ ╡
    {0xC9, 0xBB},  // ╔ ╗
    {0xCD, 0xCD},  // ═ ═
    {0xD4, 0xBE},  // ╘ ╛
}};

constexpr std::string_view kFindFileHint = "Find File: ALPHANUMERIC searches, ESC/other quits";
constexpr std::string_view kHelpHint = " Press F1 for Help ";

// Worked out on each call, so it follows a change in the number of screen rows.
int status_row() { return ui::screen().screen_rows - 1; }

int field_column(StatusField field) {
  return field == StatusField::kLeft ? kStatusLeftColumn : kStatusRightColumn;
}

// The field's text in HEADING TEXT, the previous role kept.
void write_field(StatusField field, std::string_view text) {
  int previous = ui::select_role(ui::kRoleHeading);
  ui::put_string_at(text, status_row(), field_column(field));
  // Padding to the field width wipes what a longer earlier message left behind.
  if (text.size() < static_cast<std::size_t>(kStatusFieldWidth))
    ui::put_repeated(' ', kStatusFieldWidth - static_cast<int>(text.size()));
  ui::select_role(previous);
}

}  // namespace

LineCorners line_corners(int style) {
  if (style < 0 || style >= static_cast<int>(kCorners.size())) return {};
  return kCorners[static_cast<std::size_t>(style)];
}

StatusLineState& status_line_state() { return g_status_line; }
void status_line_reset() { g_status_line = StatusLineState{}; }

void draw_status_line(int style) {
  const int row = status_row();
  int previous = ui::select_role(ui::kRoleHeading);
  if (style == kLineStyleBlank) {
    ui::put_repeated_at(' ', ui::kScreenColumns, row, 0);
  } else {
    LineCorners corners = line_corners(style);
    ui::select_role(ui::kRoleBackground);
    ui::put_char_at(corners.left, row, 0);
    ui::put_char_at(0xB5, row, 1);
    ui::select_role(ui::kRoleHeading);
    // Columns 2 to 77, between the label marks at 1 and 78.
    ui::put_repeated_at(' ', 76, row, 2);
    ui::select_role(ui::kRoleBackground);
    ui::put_char_at(0xC6, row, 78);
    ui::put_char_at(corners.right, row, 79);
    ui::select_role(ui::kRoleHeading);
  }
  const std::string& help = g_status_line.help_status;
  if (!help.empty()) {
    // Centred on column 40: 20 characters start at column 30. Text too long to centre starts at
    // column 0.
    int column = 40 - static_cast<int>(help.size()) / 2;
    ui::put_string_at(help, row, column < 0 ? 0 : column);
  } else if (app::mode_entered(app::Mode::kFindFile)) {
    ui::put_string_at(kFindFileHint, row, 28);
  } else {
    ui::put_string_at(kHelpHint, row, 30);
    // The DOS layer is asked only when installed; otherwise the line shows OFF.
    bool verify = dos::dos_installed() && dos::dos().verify();
    ui::put_string_at(verify ? "Verify: ON" : "Verify: OFF", row, kStatusRightColumn);
    // The 19-character hint fills columns 30 to 48, leaving one blank inside each bar.
    ui::put_char_at(0xB3, row, 28);
    ui::put_char_at(0xB3, row, 50);
  }
  ui::select_role(previous);
}

void show_help_status(std::string_view text) {
  g_status_line.help_status = text;
  // Empty text only clears the stored status; the row keeps its old content until draw_status_line
  // is next called.
  if (!text.empty()) draw_status_line(kLineStyleBottom);
}

void show_status(StatusField field, std::initializer_list<std::string_view> texts) {
  if (!app::app().screen_ready) return;
  std::string text;
  // The parts are joined first because write_field pads after whatever it is given.
  for (std::string_view part : texts) text.append(part);
  write_field(field, text);
}

void clear_status(StatusField field) {
  if (!app::app().screen_ready) return;
  write_field(field, {});
}

}  // namespace filewin
