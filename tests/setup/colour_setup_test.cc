// The Screen Colors setup on the cell buffer: its screen, the keys of its
// table with their wrap cases, the marks, and Accept, Reset and Quit.
#include "setup/colour_setup.h"

#include <gtest/gtest.h>

#include "app/modes.h"

#include <array>
#include <cstdint>
#include <string>

#include "support/environment.h"
#include "tests/setup/setup_fixture.h"
#include "support/screen_text.h"

namespace setup::testing {
namespace {

using Scheme = std::array<std::uint8_t, ui::kRoleCount>;

class ColourSetupTest : public SetupFixture {
 protected:
  // Other > Setup Parameters > Screen Colors.
  void open_colours() {
    run_menu('o', {"s", "c"});
    ASSERT_TRUE(app::mode_entered(app::Mode::kColourSetup));
  }
  static std::uint8_t edited(int role) {
    return setup_state().color_edit_table[static_cast<std::size_t>(role)];
  }
  static ui::Cell cell(int row, int column) { return ui::cell_at(row, column); }
  // The first cell of an attribute's palette cell.
  static ui::Cell palette_cell(std::uint8_t attribute) {
    return cell(kPaletteTop + (attribute & 0x0F),
                kPaletteLeft + ((attribute >> 4) & 7) * kPaletteCellWidth);
  }
  static bool role_marked(int role) {
    return ui::cell_char(cell(kRoleListTop + role, kRoleListLeft)) == 0x10 &&
           ui::cell_char(cell(kRoleListTop + role, kRoleListLeft + 24)) == 0x11;
  }
  static int marked_palette_cells() {
    int n = 0;
    for (int a = 0; a < 0x80; ++a)
      n += ui::cell_char(palette_cell(static_cast<std::uint8_t>(a))) == 0x10;
    return n;
  }
};

TEST_F(ColourSetupTest, TheScreenShowsRolesPaletteDirectionsAndItsOwnBar) {
  open_colours();
  EXPECT_EQ(::test::row_text(0, 0, 21), " Accept  Reset  Quit ");
  EXPECT_NE(::test::row_text(1).find("SETUP SCREEN COLORS"), std::string::npos);
  const char* names[] = {"NORMAL TEXT",           "HIGHLIGHTED TEXT",
                         "WINDOW TEXT",           "HIGHLIGHTED WINDOW TEXT",
                         "HEADING TEXT",          "BACKGROUND TEXT",
                         "TAGGED FILE NAME TEXT", "MENU TEXT",
                         "HIGHLIGHTED MENU TEXT", "SELECTED MENU TEXT"};
  for (int role = 0; role < ui::kRoleCount; ++role) {
    std::string name = names[role];
    name.resize(23, ' ');
    EXPECT_EQ(::test::row_text(kRoleListTop + role, kRoleListLeft + 1, 23), name);
    // Each row in the role's own attribute, from end to end.
    for (int c = 0; c < kRoleListWidth; ++c)
      EXPECT_EQ(ui::cell_attr(cell(kRoleListTop + role, kRoleListLeft + c)),
                ui::kColourScheme[role]);
  }
  for (int f = 0; f < 16; ++f)
    for (int b = 0; b < 8; ++b) {
      const int column = kPaletteLeft + b * kPaletteCellWidth;
      EXPECT_EQ(::test::row_text(kPaletteTop + f, column + 1, 4), "TEXT");
      EXPECT_EQ(ui::cell_attr(cell(kPaletteTop + f, column + 1)), f + 16 * b);
    }
  EXPECT_EQ(::test::row_text(kDirectionsTop - 1, kDirectionsLeft + 1, 12), " Directions ");
  EXPECT_EQ(::test::row_text(kDirectionsTop, kDirectionsLeft + 1, 23), "PgUp & PgDn select the ");
  EXPECT_EQ(::test::row_text(kDirectionsTop + 1, kDirectionsLeft + 1, 23),
            "type of text to be set.");
  EXPECT_EQ(::test::row_text(kDirectionsTop + 3, kDirectionsLeft + 1, 23),
            "\x18\x19\x1b\x1a select the colors.");
  // Role 0 and its attribute (0Fh: row 15, first group) carry the marks.
  EXPECT_TRUE(role_marked(0));
  EXPECT_EQ(ui::cell_char(palette_cell(0x0F)), 0x10);
  EXPECT_EQ(marked_palette_cells(), 1);
  setup_colors_exit(ColourExit::kQuit);
}

TEST_F(ColourSetupTest, ArrowsStepOneHalfOfTheAttributeWrappingAndClearBlink) {
  const struct {
    std::uint8_t start;
    ui::KeyCode key;
    std::uint8_t result;
  } cases[] = {
      {0x10, ui::kKeyUp, 0x1F},    // foreground 0 wraps to 15, background stays
      {0x1F, ui::kKeyDown, 0x10},  // 15 wraps to 0
      {0x35, ui::kKeyUp, 0x34},    {0x35, ui::kKeyDown, 0x36},
      {0x05, ui::kKeyLeft, 0x75},   // background 0 wraps to 7
      {0x75, ui::kKeyRight, 0x05},  // 7 wraps to 0
      {0x35, ui::kKeyRight, 0x45}, {0x35, ui::kKeyLeft, 0x25},
      {0xC4, ui::kKeyDown, 0x45},  // the blink bit goes
      {0xC4, ui::kKeyRight, 0x54},
  };
  open_colours();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.start) << " key " << std::dec << c.key);
    setup_state().color_edit_table[0] = c.start;
    EXPECT_TRUE(setup_colors_key(c.key));
    EXPECT_EQ(edited(0), c.result);
    EXPECT_EQ(setup_state().edited_role, 0);
    // The role row in the new attribute, marked; the palette mark moved there.
    EXPECT_TRUE(role_marked(0));
    EXPECT_EQ(ui::cell_attr(cell(kRoleListTop, kRoleListLeft + 3)), c.result);
    EXPECT_EQ(ui::cell_char(palette_cell(c.result)), 0x10);
    EXPECT_EQ(ui::cell_attr(palette_cell(c.result)), c.result);
  }
  // Only the edit table changed; the screen keeps its colours.
  EXPECT_EQ(ui::screen().role_attributes, ui::kColourScheme);
  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);
  setup_colors_exit(ColourExit::kQuit);
}

TEST_F(ColourSetupTest, PageKeysChooseTheRoleWrappingAndMoveBothMarks) {
  open_colours();
  EXPECT_TRUE(setup_colors_key(ui::kKeyPgUp));  // role 0 wraps to 9
  EXPECT_EQ(setup_state().edited_role, 9);
  EXPECT_TRUE(role_marked(9));
  EXPECT_FALSE(role_marked(0));
  EXPECT_EQ(ui::cell_char(palette_cell(ui::kColourScheme[9])), 0x10);
  EXPECT_EQ(marked_palette_cells(), 1);
  EXPECT_EQ(edited(9), ui::kColourScheme[9]);  // choosing a role changes nothing

  EXPECT_TRUE(setup_colors_key(ui::kKeyPgDn));  // 9 wraps to 0
  EXPECT_EQ(setup_state().edited_role, 0);
  EXPECT_TRUE(role_marked(0));
  EXPECT_FALSE(role_marked(9));
  EXPECT_TRUE(setup_colors_key(ui::kKeyPgDn));
  EXPECT_EQ(setup_state().edited_role, 1);
  EXPECT_EQ(marked_palette_cells(), 1);

  // The other cursor keys are not the setup's.
  for (ui::KeyCode key : {ui::kKeyHome, ui::kKeyEnd, ui::kKeyCtrlLeft, ui::kKeyCtrlZ})
    EXPECT_FALSE(setup_colors_key(key));
  EXPECT_EQ(setup_state().color_edit_table, ui::kColourScheme);
  setup_colors_exit(ColourExit::kQuit);
}

TEST_F(ColourSetupTest, ABlinkingAttributeIsMarkedInsideThePalette) {
  // A settings file may hold blinking attributes, which the palette does
  // not show; the mark goes to the cell of the same colours.
  ui::screen().role_attributes[0] = 0x9E;
  open_colours();
  EXPECT_EQ(ui::cell_char(palette_cell(0x1E)), 0x10);
  EXPECT_EQ(marked_palette_cells(), 1);
  // Nothing was written over the palette's right frame.
  const int right = kPaletteLeft + kPaletteWidth;
  EXPECT_EQ(ui::cell_char(cell(kPaletteTop - 1, right)), 0xBB);
  for (int row = kPaletteTop; row < kPaletteTop + kPaletteRows; ++row)
    EXPECT_EQ(ui::cell_char(cell(row, right)), 0xBA) << row;
  setup_colors_key(ui::kKeyPgDn);
  setup_colors_key(ui::kKeyPgUp);
  EXPECT_EQ(edited(0), 0x9E);  // kept until an arrow changes it
  setup_colors_key(ui::kKeyUp);
  EXPECT_EQ(edited(0), 0x1D);
  setup_colors_exit(ColourExit::kQuit);
}

TEST_F(ColourSetupTest, AcceptKeepsTheColoursForTheRunEvenWithoutWriting) {
  open_colours();
  setup_colors_key(ui::kKeyUp);  // NORMAL TEXT 0Fh -> 0Eh
  setup_colors_key(ui::kKeyPgDn);
  setup_colors_key(ui::kKeyRight);  // HIGHLIGHTED TEXT 20h -> 30h
  questions().answer = 'N';
  // The bar's hot letter, as the main loop hands it on.
  EXPECT_EQ(ui::menu_key('a'), 1);

  Scheme expected = ui::kColourScheme;
  expected[0] = 0x0E;
  expected[1] = 0x30;
  EXPECT_EQ(ui::screen().role_attributes, expected);
  EXPECT_EQ(setup_state().color_edit_table, expected);
  EXPECT_EQ(offers(), 1);
  EXPECT_FALSE(app::mode_entered(app::Mode::kColourSetup));
  // The record keeps its schemes: nothing was written.
  EXPECT_EQ(app::settings().color_scheme[0], 0x0F);
  // The main screen is back, in the new colours, under the main bar.
  EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
  EXPECT_EQ(::test::row_text(0, 0, 5), " Dir ");
  EXPECT_NE(::test::row_text(1).find("Volume"), std::string::npos);
  const filewin::FileWindow& w = filewin::current_window();
  EXPECT_EQ(ui::cell_attr(ui::cell_at(w.first_entry_row, 3)), 0x30);  // the cursor entry
}

TEST_F(ColourSetupTest, QuitAndEscLeaveTheColoursAsTheyWereWithoutAQuestion) {
  for (char letter : {'q', '\0'}) {
    open_colours();
    setup_colors_key(ui::kKeyDown);
    setup_colors_key(ui::kKeyPgUp);
    setup_colors_key(ui::kKeyLeft);
    if (letter != '\0')
      EXPECT_EQ(ui::menu_key(static_cast<ui::KeyCode>(letter)), 1);
    else
      setup_colors_exit(ColourExit::kQuit);  // what Esc does in the main loop
    EXPECT_EQ(ui::screen().role_attributes, ui::kColourScheme);
    EXPECT_EQ(setup_state().color_edit_table, ui::kColourScheme);
    EXPECT_FALSE(app::mode_entered(app::Mode::kColourSetup));
    EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
  }
  EXPECT_EQ(offers(), 0);
}

TEST_F(ColourSetupTest, ResetReloadsTheStoredSchemeOfTheWorkingMode) {
  app::Settings& s = app::settings();
  for (int k = 0; k < ui::kRoleCount; ++k) {
    s.color_scheme[k] = static_cast<std::uint8_t>(0x40 + k);
    s.mono_scheme[k] = static_cast<std::uint8_t>(0x70 + k);
  }
  const struct {
    int mode;
    const std::uint8_t* scheme;
  } cases[] = {{3, s.color_scheme}, {7, s.mono_scheme}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ui::screen().working_mode = c.mode;
    ui::screen().role_attributes = ui::kColourScheme;
    open_colours();
    setup_colors_key(ui::kKeyUp);
    EXPECT_EQ(ui::menu_key('r'), 1);
    for (int k = 0; k < ui::kRoleCount; ++k) {
      EXPECT_EQ(ui::screen().role_attributes[k], c.scheme[k]);
      EXPECT_EQ(edited(k), c.scheme[k]);
    }
    EXPECT_FALSE(app::mode_entered(app::Mode::kColourSetup));
  }
  EXPECT_EQ(offers(), 2);
}

TEST_F(ColourSetupTest, AcceptInMonochromeWritesTheMonochromeScheme) {
  // Answering Y writes the record with the accepted colours in the scheme
  // of the working mode; the other scheme is untouched.
  const std::string dir = tmp.make_dir("cfg");
  tmp.write_file("cfg/FM.CFG", std::string(app::kSettingsSize, '\0'));
  ::test::set_variable(&platform::Environment::fmfiles, dir);
  ui::screen().working_mode = 7;
  ui::screen().role_attributes = ui::kMonochromeScheme;
  open_colours();
  setup_colors_key(ui::kKeyRight);  // NORMAL TEXT 07h -> 17h
  questions().answer = 'y';
  EXPECT_EQ(ui::menu_key('a'), 1);
  const std::string file = tmp.read_file("cfg/FM.CFG");
  ASSERT_EQ(file.size(), app::kSettingsSize);
  EXPECT_EQ(static_cast<std::uint8_t>(file[2]), 0x17);  // mono_scheme[0]
  EXPECT_EQ(static_cast<std::uint8_t>(file[3]), ui::kMonochromeScheme[1]);
  EXPECT_EQ(static_cast<std::uint8_t>(file[12]), ui::kColourScheme[0]);  // color_scheme
}

}  // namespace
}  // namespace setup::testing
