// A message box of several lines, for texts longer than one line of a
// message box takes (a whole host path): the lines under a title, "Press
// ESC to continue" below them, closed by Esc or a right click as every
// message box is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// `text` (screen codes) in lines of at most `width` cells, each broken
// after the last `break_after` character of its second half where there is
// one, else at the width.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width, char break_after);

// Shows the lines (screen codes, at most 76 cells each; as many as fit on
// the screen, the last cut with a mark when more are given) and waits for
// Esc or a right click.
void message_lines(const char* title, const std::vector<std::string>& lines);

}  // namespace ui
