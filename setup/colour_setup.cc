/*
 * Runs a colour editor that works on a copy of the role attributes. setup_colors enters the mode,
 * fills color_edit_table from ui::screen().role_attributes and draws the screen; setup_colors_key
 * then changes the edited role or its attribute and repaints just the cells and rows concerned.
 * setup_colors_exit copies the table back, reloads the stored scheme or drops the edits. The table
 * and the edited role live in the shared setup_state(), so setup_colors_redraw can rebuild the
 * picture from them without other input.
 */
#include "setup/colour_setup.h"

#include <array>
#include <cstddef>
#include <string>

#include "app/menu_tree.h"
#include "app/modes.h"
#include "app/settings.h"
#include "filewin/display_frame.h"
#include "filewin/status_line.h"
#include "setup/main_screen.h"
#include "setup/setup_state.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace setup {

namespace {

constexpr int kTitleRow = 1;
constexpr std::uint8_t kMarkLeft = 0x10;   // right-pointing triangle
constexpr std::uint8_t kMarkRight = 0x11;  // left-pointing triangle
constexpr int kRoleNameWidth = 23;

// Indexed by role number, so the order must follow the ui roles. A missing name would leave a null
// pointer, from which draw_role_row must not build a std::string; the longest name fills
// kRoleNameWidth exactly.
constexpr const char* kRoleNames[ui::kRoleCount] = {
    "NORMAL TEXT",           "HIGHLIGHTED TEXT",
    "WINDOW TEXT",           "HIGHLIGHTED WINDOW TEXT",
    "HEADING TEXT",          "BACKGROUND TEXT",
    "TAGGED FILE NAME TEXT", "MENU TEXT",
    "HIGHLIGHTED MENU TEXT", "SELECTED MENU TEXT",
};

constexpr const char* kDirections[kDirectionsRows - 1] = {
    "PgUp & PgDn select the ",
    "type of text to be set.",
    "                       ",
};

void exit_from_bar();

constexpr ui::MenuItem kColourBar[] = {
    {ui::kMenuBarEntry, 0, 0, nullptr, "Accept", exit_from_bar, nullptr, 0},
    {ui::kMenuBarEntry, 0, 0, nullptr, "Reset", exit_from_bar, nullptr, 0},
    {ui::kMenuBarEntry, 0, 0, nullptr, "Quit", exit_from_bar, nullptr, 0},
    {},
};

// One handler serves the three items and tells them apart by hot letter; any letter but A or R
// leaves as Quit.
void exit_from_bar() {
  switch (ui::current_hot_letter()) {
    case 'A': setup_colors_exit(ColourExit::kAccept); break;
    case 'R': setup_colors_exit(ColourExit::kReset); break;
    default: setup_colors_exit(ColourExit::kQuit); break;
  }
}

// Looks the entry up anew on each call, so once edited_role has changed the same expression names
// the new role's attribute.
std::uint8_t& edited_attribute() {
  SetupState& s = setup_state();
  return s.color_edit_table[static_cast<std::size_t>(s.edited_role)];
}

// A role's row of the list, in the role's edited attribute.
void draw_role_row(int role, bool marked) {
  const std::uint8_t attribute = setup_state().color_edit_table[static_cast<std::size_t>(role)];
  std::string name = kRoleNames[role];
  // Padding makes the row 1 + 23 + 1 = 25 columns, the width of the list box, so the right mark
  // keeps its column and a redraw covers the old one.
  name.resize(kRoleNameWidth, ' ');
  ui::set_attribute(attribute);
  ui::put_char_at(marked ? kMarkLeft : ' ', kRoleListTop + role, kRoleListLeft);
  ui::put_string(name);
  ui::put_char(marked ? kMarkRight : ' ');
}

// The palette cell of an attribute: foreground on the row, background in
// the column group.  A blinking attribute (from a settings file) is shown
// at its non-blinking cell; the palette has no others.
void draw_palette_cell(std::uint8_t attribute, bool marked) {
  // Attribute 1Eh gives foreground 14 and background 1, so its cell starts at row 4 + 14 = 18,
  // column 30 + 1 * 6 = 36.
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  ui::set_attribute(static_cast<std::uint8_t>(attribute & 0x7F));
  ui::put_char_at(marked ? kMarkLeft : ' ', kPaletteTop + foreground,
                  kPaletteLeft + background * kPaletteCellWidth);
  ui::put_string("TEXT");
  ui::put_char(marked ? kMarkRight : ' ');
}

// The setup does not close the boxes opened here; redraw_main_screen paints over them on exit.
void open_box(int top, int left, int rows, int width, const char* title) {
  ui::PopupBox box;
  box.top = static_cast<std::uint8_t>(top);
  box.left = static_cast<std::uint8_t>(left);
  box.height = static_cast<std::uint8_t>(rows);
  box.width = static_cast<std::uint8_t>(width);
  box.title = title;
  ui::box_open(box);
}

void draw_colour_screen() {
  ui::select_role(ui::kRoleNormal);
  ui::clear_screen();
  filewin::draw_title_line(kTitleRow, "SETUP SCREEN COLORS", filewin::kLineStylePlain);
  filewin::draw_status_line(filewin::kLineStyleBlank);

  ui::select_role(ui::kRoleWindow);
  open_box(kRoleListTop, kRoleListLeft, kRoleListRows, kRoleListWidth, nullptr);
  open_box(kPaletteTop, kPaletteLeft, kPaletteRows, kPaletteWidth, nullptr);
  open_box(kDirectionsTop, kDirectionsLeft, kDirectionsRows, kDirectionsWidth, "Directions");
  for (int row = 0; row < kDirectionsRows - 1; ++row)
    ui::put_string_at(kDirections[row], kDirectionsTop + row, kDirectionsLeft + 1);
  // The last directions row mixes four character codes with text: 4 + 19 = 23 columns, as wide as
  // the rows of kDirections.
  ui::set_position(kDirectionsTop + kDirectionsRows - 1, kDirectionsLeft + 1);
  for (int arrow : {0x18, 0x19, 0x1B, 0x1A}) ui::put_char(static_cast<std::uint8_t>(arrow));
  ui::put_string(" select the colors.");

  for (int role = 0; role < ui::kRoleCount; ++role) draw_role_row(role, false);
  for (int attribute = 0; attribute < 0x80; ++attribute)
    draw_palette_cell(static_cast<std::uint8_t>(attribute), false);
}

// The stored scheme the working mode uses.
const std::uint8_t* stored_scheme() {
  const app::Settings& s = app::settings();
  return ui::screen().working_mode == 7 ? s.mono_scheme : s.color_scheme;
}

}  // namespace

void setup_colors() {
  if (!app::enter_mode(app::Mode::kColourSetup)) {
    ui::tone_refused();
    return;
  }
  // The table is filled only after the mode was entered, so a refused call leaves it as it was.
  SetupState& s = setup_state();
  s.color_edit_table = ui::screen().role_attributes;
  s.edited_role = 0;
  setup_colors_redraw();
}

void setup_colors_redraw() {
  draw_colour_screen();
  ui::draw_menu_bar(kColourBar);
  // The marks come last, because draw_colour_screen draws each row and cell unmarked.
  draw_palette_cell(edited_attribute(), true);
  draw_role_row(setup_state().edited_role, true);
  ui::select_role(ui::kRoleNormal);
}

bool setup_colors_key(ui::KeyCode key) {
  // The range test relies on the order of the key codes, and the default case below treats any
  // code in the range that has no case as PgDn.
  if (key < ui::kKeyLeft || key > ui::kKeyPgDn) return false;
  SetupState& s = setup_state();
  std::uint8_t attribute = edited_attribute();
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  // The old marks go first, while attribute and edited_role still tell where they are. A colour
  // key leaves the role row in place, so that row is simply drawn over later.
  draw_palette_cell(attribute, false);
  const bool new_role = key == ui::kKeyPgUp || key == ui::kKeyPgDn;
  if (new_role) draw_role_row(s.edited_role, false);

  switch (key) {
    // Steps back add one less than the modulus, so no value goes negative: Up from 0 gives (0 +
    // 15) % 16 = 15, Left from 0 gives (0 + 7) % 8 = 7.
    case ui::kKeyUp: foreground = (foreground + 15) % 16; break;
    case ui::kKeyDown: foreground = (foreground + 1) % 16; break;
    case ui::kKeyLeft: background = (background + 7) % 8; break;
    case ui::kKeyRight: background = (background + 1) % 8; break;
    case ui::kKeyPgUp: s.edited_role = (s.edited_role + ui::kRoleCount - 1) % ui::kRoleCount; break;
    default:  // PgDn
      s.edited_role = (s.edited_role + 1) % ui::kRoleCount;
      break;
  }
  // A page key takes the new role's attribute as stored, blink bit included. A colour key joins
  // the two parts: Down on 1Fh gives foreground 0 and background 1, so 10h.
  attribute =
      new_role ? edited_attribute() : static_cast<std::uint8_t>(foreground | background << 4);

  draw_palette_cell(attribute, true);
  // Stored before the row is drawn, since draw_role_row reads its colour from the table. After a
  // page key this writes back the same value.
  edited_attribute() = attribute;
  draw_role_row(s.edited_role, true);
  ui::select_role(ui::kRoleNormal);
  return true;
}

void setup_colors_exit(ColourExit how) {
  ui::ScreenState& screen = ui::screen();
  SetupState& s = setup_state();
  // The role colours are settled before the table is refilled from them; the other order would
  // lose the edits on Accept.
  if (how == ColourExit::kAccept) screen.role_attributes = s.color_edit_table;
  if (how == ColourExit::kReset) ui::load_role_attributes(stored_scheme());
  s.color_edit_table = screen.role_attributes;
  ui::select_role(ui::kRoleNormal);
  if (how != ColourExit::kQuit) app::settings_offer_write();
  redraw_main_screen();
  app::leave_mode(app::Mode::kColourSetup);
  ui::draw_menu_bar(app::main_menu_bar());
}

}  // namespace setup
