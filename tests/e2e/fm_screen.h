// What the end-to-end tests of the file windows read off fm's screen: the
// status line, entries and their highlight, the frame's counts.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/harness.h"

namespace e2e {

inline constexpr int kFirstEntryRow = 7;
inline constexpr int kTaggedRow = 5;
inline constexpr int kCursorBackground = 2;  // HIGHLIGHTED TEXT: black on green

// Whether the screen shows the text anywhere.
inline bool shown(const Terminal& t, const std::string& text) {
  return t.screen_text().find(text) != std::string::npos;
}

// The whole content of a host file ("" when it cannot be read).
inline std::string file_contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline bool ready(const Terminal& t) {
  return t.row(t.rows() - 1).find("Ready!") != std::string::npos;
}

// Sends a key and waits until fm has read it and shows "Ready!" again.
inline bool key_and_ready(Terminal& t, std::string_view key) {
  t.send(key);
  return t.wait_for([&] { return t.unread_input() == 0 && ready(t); });
}

// The screen column of a byte offset into a UTF-8 row.
inline int column_of(const std::string& row, std::size_t at) {
  int column = 0;
  for (std::size_t k = 0; k < at; ++k)
    if ((static_cast<unsigned char>(row[k]) & 0xC0) != 0x80) ++column;
  return column;
}

// Where `name` stands as a whole entry (blank or border before it) on the
// rows from `first_row` down; false when it is not on the screen.
inline bool find_entry(const Terminal& t, const std::string& name, int& row, int& column,
                       int first_row = kFirstEntryRow) {
  for (int r = first_row; r < t.rows() - 1; ++r) {
    std::string text = t.row(r) + " ";
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      if (at == 0 || text[at - 1] != ' ' || text[at + name.size()] != ' ') continue;
      row = r;
      column = column_of(text, at);
      return true;
    }
  }
  return false;
}

// The cursor entry of the current window is drawn in HIGHLIGHTED TEXT.
// The blinking mouse cell may sit on one of its cells, so all but one must
// have the colour.
inline bool cursor_on(const Terminal& t, const std::string& name, int first_row = kFirstEntryRow) {
  int row = 0, column = 0;
  if (!find_entry(t, name, row, column, first_row)) return false;
  int lit = 0;
  for (std::size_t k = 0; k < name.size(); ++k)
    if (t.cell(row, column + static_cast<int>(k)).background == kCursorBackground) ++lit;
  return lit + 1 >= static_cast<int>(name.size());
}

// The number after a label of the status frame ("TAGGED:", "SELECTED:"),
// -1 when the label is not shown.
inline long frame_count(const Terminal& t, const std::string& label) {
  for (int r = 4; r <= kTaggedRow; ++r) {
    std::string text = t.row(r);
    std::size_t at = text.find(label);
    if (at != std::string::npos) return std::strtol(text.c_str() + at + label.size(), nullptr, 10);
  }
  return -1;
}

inline bool tagged_count(const Terminal& t, long count) { return frame_count(t, "TAGGED:") == count; }

// Past the start-up screen (its logo's lower band) to the file window.
inline bool start_past_logo(Terminal& t) {
  if (!t.wait_for([&] { return t.row(11).find("\u2580\u2580\u2580") != std::string::npos; }))
    return false;
  t.send("x");
  return t.wait_for([&] { return ready(t); });
}

// Two left presses within four ticks make a double click.  The mouse cell
// blinks only after five idle ticks, so once the cell at (row, column) has
// changed twice since the screen showed a click, a further click is single.
inline bool wait_click_interval(Terminal& t, int row, int column) {
  for (int change = 0; change < 2; ++change) {
    CellInfo before = t.cell(row, column);
    if (!t.wait_for([&] {
          CellInfo now = t.cell(row, column);
          return now.foreground != before.foreground || now.background != before.background;
        }))
      return false;
  }
  return true;
}

}  // namespace e2e
