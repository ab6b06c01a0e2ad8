// Double-line boxes that save and restore what they cover, and the stack
// of whole-screen images.  Boxes that save their cells take a slot on
// ScreenState::saved_rects, so the recovery point can close every box
// opened after a recorded depth (screen_unwind_to) when a command is
// abandoned half-way through a dialog.
#include "ui/screen.h"

#include <algorithm>

#include "platform/dos.h"
#include "ui/prompts.h"

namespace ui {
namespace {

constexpr std::uint8_t kTopLeft = 0xC9;
constexpr std::uint8_t kTopRight = 0xBB;
constexpr std::uint8_t kBottomLeft = 0xC8;
constexpr std::uint8_t kBottomRight = 0xBC;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xBA;

// Closes the slot: puts the cells back and drops every closed slot at the
// top of the stack.
void close_slot(std::size_t slot) {
  ScreenState& s = screen();
  ScreenState::SavedRect& rect = s.saved_rects[slot];
  if (rect.in_use) restore_rect(rect.row, rect.column, rect.height, rect.width, rect.cells);
  rect.in_use = false;
  rect.cells.clear();
  while (!s.saved_rects.empty() && !s.saved_rects.back().in_use) s.saved_rects.pop_back();
}

}  // namespace

void draw_box(int row, int column, int height, int width, std::vector<Cell>* save_area) {
  if (save_area) {
    save_area->assign(static_cast<std::size_t>(height * width), 0);
    for (int r = 0; r < height; ++r)
      copy_cells_out(row + r, column, save_area->data() + r * width, width);
  }
  put_char_at(kTopLeft, row, column);
  put_repeated(kHorizontal, width - 2);
  put_char(kTopRight);
  for (int r = 1; r < height - 1; ++r) {
    put_char_at(kVertical, row + r, column);
    put_repeated(' ', width - 2);
    put_char(kVertical);
  }
  put_char_at(kBottomLeft, row + height - 1, column);
  put_repeated(kHorizontal, width - 2);
  put_char(kBottomRight);
}

void restore_rect(int row, int column, int height, int width, const std::vector<Cell>& save_area) {
  if (save_area.size() < static_cast<std::size_t>(height * width)) return;
  for (int r = 0; r < height; ++r) copy_cells_in(row + r, column, save_area.data() + r * width, width);
}

void box_open(PopupBox& box) {
  ScreenState& s = screen();
  int row = box.top - 1;
  int column = box.left - 1;
  int height = box.height + 2;
  int width = box.width + 2;
  box.saved = -1;
  std::vector<Cell>* save_area = nullptr;
  if (box.flags & kBoxSave) {
    s.saved_rects.push_back(ScreenState::SavedRect{row, column, height, width, {}, true, s.next_order++});
    box.saved = static_cast<int>(s.saved_rects.size()) - 1;
    save_area = &s.saved_rects.back().cells;
  }
  draw_box(row, column, height, width, save_area);
  if (box.title) {
    put_char_at(' ', row, box.left + 1);
    put_string(box.title);
    put_char(' ');
  }
}

void box_close(PopupBox& box) {
  ScreenState& s = screen();
  if (box.saved < 0) return;
  auto slot = static_cast<std::size_t>(box.saved);
  box.saved = -1;
  // A slot already closed by an unwind, or reused since, is not this box's.
  if (slot >= s.saved_rects.size()) return;
  const ScreenState::SavedRect& rect = s.saved_rects[slot];
  if (!rect.in_use || rect.row != box.top - 1 || rect.column != box.left - 1 ||
      rect.height != box.height + 2 || rect.width != box.width + 2)
    return;
  close_slot(slot);
}

void box_put_string(const PopupBox& box, std::string_view text, int row, int column) {
  put_string_at(text, box.top + row, box.left + column);
}

void box_set_position(const PopupBox& box, int row, int column) {
  set_position(box.top + row, box.left + column);
}

void screen_push() {
  ScreenState& s = screen();
  ScreenState::SavedScreen saved;
  saved.rows = s.screen_rows;
  saved.output_position = s.output_position;
  saved.order = s.next_order++;
  std::size_t count = static_cast<std::size_t>(saved.rows) * kScreenColumns;
  if (dos::dos_installed()) {
    auto paragraphs = static_cast<std::uint32_t>(count * 2 / 16 + 1);
    dos::DosBlock block = dos::dos().allocate_memory(paragraphs);
    if (!block.memory) {
      abandon_command(0, {"No memory to save screen image"}, 12);
      return;  // message_box abandons; the stack is unchanged either way
    }
    saved.dos_block = block.memory;
    for (std::size_t i = 0; i < count; ++i) {
      saved.dos_block[2 * i] = cell_char(s.cells[i]);
      saved.dos_block[2 * i + 1] = cell_attr(s.cells[i]);
    }
  } else {
    saved.heap_cells.assign(s.cells.begin(), s.cells.begin() + static_cast<std::ptrdiff_t>(count));
  }
  s.saved_screens.push_back(std::move(saved));
}

void screen_pop() {
  ScreenState& s = screen();
  if (s.saved_screens.empty()) return;
  ScreenState::SavedScreen saved = std::move(s.saved_screens.back());
  s.saved_screens.pop_back();
  std::size_t count = static_cast<std::size_t>(saved.rows) * kScreenColumns;
  if (saved.dos_block) {
    for (std::size_t i = 0; i < count; ++i)
      s.cells[i] = make_cell(saved.dos_block[2 * i], saved.dos_block[2 * i + 1]);
    (void)dos::dos().free_memory(saved.dos_block);
  } else {
    std::copy(saved.heap_cells.begin(), saved.heap_cells.end(), s.cells.begin());
  }
  s.output_position = saved.output_position;
}

ScreenDepth screen_depth() {
  const ScreenState& s = screen();
  return ScreenDepth{static_cast<int>(s.saved_rects.size()),
                     static_cast<int>(s.saved_screens.size())};
}

void screen_unwind_to(ScreenDepth depth) {
  ScreenState& s = screen();
  // Latest first across both stacks, so each box and each saved screen
  // puts back what was there when it was taken.
  for (;;) {
    bool rects = static_cast<int>(s.saved_rects.size()) > depth.rects;
    bool screens = static_cast<int>(s.saved_screens.size()) > depth.screens;
    if (!rects && !screens) break;
    if (rects && (!screens || s.saved_rects.back().order > s.saved_screens.back().order))
      close_slot(s.saved_rects.size() - 1);
    else
      screen_pop();
  }
}

}  // namespace ui
