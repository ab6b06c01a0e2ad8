// The mouse bar: "Root", "Parent" and the four arrows at the right end of
// a window's bar row (its title line, or the frame's bottom line), which a
// click turns into the keys they stand for.
#pragma once

#include "ui/keys.h"

namespace filewin {

inline constexpr int kMouseBarColumn = 56;
inline constexpr int kMouseBarWidth = 23;

// From column 56 in BACKGROUND TEXT: the bar when shown, otherwise 23 × ═
// (with ╧ at column 61 again on the frame's bottom line, row 6).
void draw_mouse_bar(int row, bool shown);

// The key a click on column `column` of the bar stands for, 0 off the
// buttons: Root gives Home (134; the caller turns it into Root), Parent
// F3, the arrows Ctrl-Left, Ctrl-W, Ctrl-Z and Ctrl-Right.
ui::KeyCode mouse_bar_key(int column);

}  // namespace filewin
