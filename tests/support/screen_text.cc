/*
 * Takes each cell's character as one byte, left to right; a zero or negative count gives an empty
 * string.
 */
#include "support/screen_text.h"

namespace test {

std::string row_text(int row, int column, int count) {
  std::string text;
  text.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i)
    text.push_back(static_cast<char>(ui::cell_char(ui::cell_at(row, column + i))));
  return text;
}

}  // namespace test
