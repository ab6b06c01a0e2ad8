// The text screen: an 80-column cell buffer of code page 437 characters and
// attribute bytes, the colour roles, boxes, the saved-screen stack and the
// hardware cursor.
//
// All drawing in the program goes into this buffer.  Nothing reaches the
// terminal until `screen_flush` (called by the key reader before it waits)
// sends the differences from what the terminal last showed; the terminal
// back end (ui/terminal_display.h) does that.  Without a back end attached
// (unit tests) the buffer simply holds the picture.
//
// Positions count from 0; cell (r, c) is cells[r * 80 + c].  Nothing is
// clipped: writing past the last row is the caller's error; such writes
// are dropped at the end of the 50-row buffer so memory stays intact.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

constexpr int kScreenColumns = 80;
constexpr int kMaxScreenRows = 50;

// The ten colour roles.
enum TextRole : int {
  kRoleNormal = 0,
  kRoleHighlighted = 1,
  kRoleWindow = 2,
  kRoleHighlightedWindow = 3,
  kRoleHeading = 4,
  kRoleBackground = 5,
  kRoleTagged = 6,
  kRoleMenu = 7,
  kRoleHighlightedMenu = 8,
  kRoleSelectedMenu = 9,
};
constexpr int kRoleCount = 10;

// One cell: character in the low byte, attribute in the high byte.
using Cell = std::uint16_t;
constexpr Cell make_cell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<Cell>(ch | (attr << 8));
}
constexpr std::uint8_t cell_char(Cell c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t cell_attr(Cell c) { return static_cast<std::uint8_t>(c >> 8); }

// Cursor shape as scan lines; start 0x20 means hidden.
struct CursorShape {
  std::uint8_t start = 6;
  std::uint8_t end = 7;
};

// A framed box that can save and restore what it covers.
struct PopupBox {
  std::uint8_t top = 0;     // first inner row
  std::uint8_t left = 0;    // first inner column
  std::uint8_t height = 0;  // inner rows
  std::uint8_t width = 0;   // inner columns
  std::uint8_t flags = 0;   // bit 0: save the cells under the box
  int saved = -1;           // slot on the screen's box stack, -1 when none
  const char* title = nullptr;
};
constexpr std::uint8_t kBoxSave = 0x01;

// The default role attributes, in role order, used when no settings file
// exists: the colour scheme for mode 3, the monochrome one otherwise.
constexpr std::array<std::uint8_t, kRoleCount> kColourScheme = {
    0x0F, 0x20, 0x1E, 0x70, 0x17, 0x1A, 0x4F, 0x70, 0x0E, 0x0C};
constexpr std::array<std::uint8_t, kRoleCount> kMonochromeScheme = {
    0x07, 0x70, 0x0F, 0x70, 0x70, 0x07, 0x0F, 0x07, 0x0F, 0x70};

// What the screen layer needs from whatever shows the buffer: the terminal
// back end (ui/terminal_display.h) installs one; tests run without.
struct ScreenBackend {
  void (*flush)() = nullptr;    // send the differences to the display
  void (*leave)() = nullptr;    // give the display back as found
  void (*reenter)() = nullptr;  // take it again; everything is repainted
};

// The whole state of the screen layer; tests reset it with screen_reset.
struct ScreenState {
  std::array<Cell, kMaxScreenRows * kScreenColumns> cells{};
  int screen_rows = 25;
  int output_position = 0;  // byte offset r * 160 + c * 2, as callers count
  std::uint8_t attribute = 0x07;
  int role = kRoleNormal;
  std::array<std::uint8_t, kRoleCount> role_attributes = kColourScheme;

  int startup_mode = 3;
  int working_mode = 3;  // 3 colour, 7 monochrome
  int startup_rows = 25;
  CursorShape startup_cursor{6, 7};
  bool startup_emulation_bit = false;
  bool emulation_bit = false;
  bool snow_check = true;
  bool multitasker = false;
  // The emulated BIOS line count (0040:0084 plus one); 25 at start.
  int bios_rows = 25;

  // What the display can show, filled in by the back end (tests set it):
  // the adapter class follows the rows, the working mode the colour.
  int display_rows = 25;
  int display_columns = 80;
  bool display_colour = true;
  const ScreenBackend* backend = nullptr;

  CursorShape normal_cursor{6, 7};
  CursorShape cursor_shape{0x20, 0};  // current shape (hidden at start)
  int cursor_row = 0;
  int cursor_column = 0;

  struct SavedCursor {
    int output_position = 0;
    int row = 0;
    int column = 0;
    CursorShape shape;
  } saved_cursor;

  // Saved whole screens (screen_push); at most two are used.  The image
  // lives in a DOS memory block as character/attribute byte pairs, or on
  // the heap when no DOS services are installed (unit tests).
  struct SavedScreen {
    std::uint8_t* dos_block = nullptr;
    std::vector<Cell> heap_cells;
    int rows = 0;
    int output_position = 0;
    int order = 0;  // when it was saved, against the boxes (next_order)
  };
  std::vector<SavedScreen> saved_screens;

  // Cells saved under open boxes, innermost last.  A box refers to its
  // slot; the recovery point closes every box opened after it.
  struct SavedRect {
    int row = 0, column = 0, height = 0, width = 0;
    std::vector<Cell> cells;
    bool in_use = false;  // false once closed out of order
    int order = 0;
  };
  std::vector<SavedRect> saved_rects;
  int next_order = 0;
};

ScreenState& screen();
// Back to the state of a freshly initialised screen with no back end.
void screen_reset();
// Attaches the display (null detaches); screen_flush then sends to it.
void screen_attach_backend(const ScreenBackend* backend);

// Start, stop and mode.
void screen_init();
void screen_set_extended_lines();
// The row count the screen takes on the display as it is now: in the
// 25-line mode 24 on a terminal of 24 rows or fewer and 25 on a larger
// one; the 43- and 50-line modes keep theirs.
int screen_rows_for_display(const ScreenState& state = screen());
// The fewest rows the display must have to show the screen: 24 in the
// 25-line mode, else screen_rows.
int screen_minimum_display_rows(const ScreenState& state = screen());
// Takes the row count screen_rows_for_display gives, keeping the cursor,
// the output position and the mouse cell on the screen; whoever lays the
// screen out draws it again.  False when the count stays.
bool screen_follow_display_rows();
void screen_leave();
void screen_reenter();
int video_adapter_class();  // 0 none, 1 EGA, 2 VGA
int set_line_mode(int rows);
int bios_row_count();
int desqview_version();  // always 0 here
// Whether the taller (insert) cursor is in force: the display shows it as
// a block, the normal one as an underline.
bool cursor_is_tall(const ScreenState& state = screen());
bool cursor_is_hidden(const ScreenState& state = screen());

// Roles and attributes.
int select_role(int role);  // returns the previous role
void select_role_pair(int foreground_role, int background_role);
void set_attribute(std::uint8_t attribute);
// The scheme the working mode selects: colour for mode 3, else monochrome.
void load_role_attributes(const std::uint8_t scheme[kRoleCount]);

// Writing, at the output position in the current attribute.
void set_position(int row, int column);
int position_row();
int position_column();
void put_char(std::uint8_t ch);
void put_string(std::string_view text);
void put_repeated(std::uint8_t ch, int count);
void put_char_at(std::uint8_t ch, int row, int column);
void put_string_at(std::string_view text, int row, int column);
void put_repeated_at(std::uint8_t ch, int count, int row, int column);
void put_string_keep_position(std::string_view text);
void put_string_fixed(std::string_view text, int width, std::uint8_t pad);
void clear_screen();
void scroll_region_up(int first_row, int n);
void scroll_region_down(int first_row, int n);

// Cursor.
void cursor_to_position();
void cursor_hide();
void cursor_show();
void cursor_show_at_position();
void cursor_show_tall();
void cursor_save();
void cursor_restore();

// Saving and boxes.
void screen_push();
void screen_pop();
void draw_box(int row, int column, int height, int width, std::vector<Cell>* save_area);
void restore_rect(int row, int column, int height, int width, const std::vector<Cell>& save_area);
// Moves count cells between the buffer (from row, column on, running on
// into the next rows) and memory; cells past the buffer are skipped.
void copy_cells_out(int row, int column, Cell* destination, int count);
void copy_cells_in(int row, int column, const Cell* source, int count);
void box_open(PopupBox& box);
void box_close(PopupBox& box);
void box_put_string(const PopupBox& box, std::string_view text, int row, int column);
void box_set_position(const PopupBox& box, int row, int column);

// Depths of the box and screen stacks, for the recovery point: unwinding
// closes boxes and pops screens down to the recorded depths.
struct ScreenDepth {
  int rects = 0;
  int screens = 0;
};
ScreenDepth screen_depth();
void screen_unwind_to(ScreenDepth depth);

// Reading cells back (the mouse cell, the terminal back end, tests).
Cell cell_at(int row, int column);
void set_cell(int row, int column, Cell cell);

// Sends the changes to the terminal, if a back end is attached.
void screen_flush();

}  // namespace ui
