// Reading the screen's cell buffer back as text, for tests that check
// what a command drew.
#pragma once

#include <string>

#include "ui/screen.h"

namespace test {

// The characters of a row from `column`, `count` cells, as bytes (cells
// past the buffer read as blanks).
std::string row_text(int row, int column = 0, int count = ui::kScreenColumns);

}  // namespace test
