// A clean screen and one file window over an entry array the test owns,
// laid out as the only window of a 25-row screen (entries on rows 7-23).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/cursor_moves.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "filewin/status_line.h"
#include "filewin/entry_fixture.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "support/program_reset.h"

namespace filewin::testing {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    app::settings().use_mouse = 0;
    app::settings().name_ext_columns = 0;
    app::app().screen_ready = true;
  }
  void TearDown() override {
    current_window() = FileWindow{};
    ::test::reset_program_state();
  }

  // Names "F000".. (or the given names) as the current window's entries.
  FileWindow& use_entries(int count, DisplayMode mode = DisplayMode::kNormal) {
    std::vector<std::string> names;
    for (int k = 0; k < count; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "F%03d", k);
      names.emplace_back(name);
    }
    return use_names(names, mode);
  }

  FileWindow& use_names(const std::vector<std::string>& names,
                        DisplayMode mode = DisplayMode::kNormal) {
    // Refilling the vector may move its storage, so the window has to be built over it again
    // afterwards.
    entries.clear();
    for (std::size_t k = 0; k < names.size(); ++k)
      entries.push_back(make_entry(names[k].c_str(), static_cast<std::uint16_t>(k)));
    return use_window(mode);
  }

  FileWindow& use_window(DisplayMode mode = DisplayMode::kNormal) {
    FileWindow& w = current_window();
    w = window_over(entries);
    std::strcpy(w.path, "C:\\WORK");
    w.top_row = 7;
    w.height = 17;
    w.first_entry_row = 7;
    w.entry_rows = 17;
    w.display_mode = mode;
    compute_layout(w);
    return w;
  }

  static std::uint8_t role_attr(int role) {
    return ui::screen().role_attributes[static_cast<std::size_t>(role)];
  }
  static std::uint8_t attr_at(int row, int column) {
    return ui::cell_attr(ui::cell_at(row, column));
  }

  std::vector<FileEntry> entries;
};

}  // namespace filewin::testing
