// The screen state record, colour roles and direct cell access.  The
// writing operations live in screen_write.cc, boxes and saved screens in
// screen_boxes.cc, the mode and cursor in screen_mode.cc.
#include "ui/screen.h"

#include <cstring>

namespace ui {

ScreenState& screen() {
  static ScreenState the_screen_state;
  return the_screen_state;
}

void screen_reset() {
  // A DOS block still on the stack stays with the arena that gave it.
  screen() = ScreenState{};
}

void screen_attach_backend(const ScreenBackend* backend) { screen().backend = backend; }

void screen_flush() {
  const ScreenBackend* backend = screen().backend;
  if (backend && backend->flush) backend->flush();
}

int select_role(int role) {
  ScreenState& s = screen();
  int previous = s.role;
  s.role = role;
  // The attribute is copied at this moment, so role must be 0 to 9 and later changes to the table
  // do not show until a role is selected again.
  s.attribute = s.role_attributes[static_cast<std::size_t>(role)];
  return previous;
}

void select_role_pair(int foreground_role, int background_role) {
  ScreenState& s = screen();
  std::uint8_t fg = s.role_attributes[static_cast<std::size_t>(foreground_role)];
  std::uint8_t bg = s.role_attributes[static_cast<std::size_t>(background_role)];
  // Keeps the low four bits of one and bits 4 to 6 of the other, dropping bit 7: 1Eh over 70h
  // gives 7Eh. The current role number stays as it was.
  s.attribute = static_cast<std::uint8_t>((fg & 0x0F) | (bg & 0x70));
}

void set_attribute(std::uint8_t attribute) { screen().attribute = attribute; }

void load_role_attributes(const std::uint8_t scheme[kRoleCount]) {
  std::memcpy(screen().role_attributes.data(), scheme, kRoleCount);
}

Cell cell_at(int row, int column) {
  int index = row * kScreenColumns + column;
  // Only the combined index is checked: column 80 of row 0 is cell 0 of row 1. Outside the buffer
  // a blank with attribute 0 comes back.
  if (index < 0 || index >= kMaxScreenRows * kScreenColumns) return make_cell(' ', 0);
  return screen().cells[static_cast<std::size_t>(index)];
}

void set_cell(int row, int column, Cell cell) {
  int index = row * kScreenColumns + column;
  // The limit is the 50-row buffer, not screen_rows, so row 30 is stored even in 25-line mode.
  if (index < 0 || index >= kMaxScreenRows * kScreenColumns) return;
  screen().cells[static_cast<std::size_t>(index)] = cell;
}

void copy_cells_out(int row, int column, Cell* destination, int count) {
  int start = row * kScreenColumns + column;
  for (int i = 0; i < count; ++i) {
    int index = start + i;
    // A skipped cell leaves its destination entry untouched, and later cells keep their places.
    if (index < 0 || index >= kMaxScreenRows * kScreenColumns) continue;
    destination[i] = screen().cells[static_cast<std::size_t>(index)];
  }
}

void copy_cells_in(int row, int column, const Cell* source, int count) {
  int start = row * kScreenColumns + column;
  for (int i = 0; i < count; ++i) {
    int index = start + i;
    if (index < 0 || index >= kMaxScreenRows * kScreenColumns) continue;
    screen().cells[static_cast<std::size_t>(index)] = source[i];
  }
}

}  // namespace ui
