// The status line on the last screen row: its frame styles, the two
// message fields and the texts it shows when no message is up.
//
// The field writers (`show_status`, `clear_status`) write nothing while
// app::app().screen_ready is false: before the first screen is drawn, and
// while Find File owns the left field.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace filewin {

enum class StatusField : std::uint8_t { kLeft = 0, kRight = 1 };

inline constexpr int kStatusLeftColumn = 3;
inline constexpr int kStatusRightColumn = 52;
inline constexpr int kStatusFieldWidth = 25;

// Line styles of the status line and the window title lines.
enum : int {
  kLineStyleTitle = 0,     // ╞ ╡ between windows
  kLineStyleDouble = 1,    // ╔ ╗
  kLineStylePlain = 2,     // ═ ═
  kLineStyleBottom = 3,    // ╘ ╛ under the file windows and the help viewer
  kLineStyleBlank = 4,     // 80 blanks (setup and viewer screens)
};

// The corner characters of styles 0 to 3 (code page 437); the title lines
// use the same pairs.  Any other style gives a pair of blanks.
struct LineCorners {
  std::uint8_t left = ' ';
  std::uint8_t right = ' ';
};
LineCorners line_corners(int style);

// What the status line shows besides the messages.
struct StatusLineState {
  // The status text of the help topic on screen; empty while the help
  // viewer shows none (the help viewer sets it).
  std::string help_status;
};
StatusLineState& status_line_state();
void status_line_reset();

// Draws the whole status line in a style: the help topic's text centred,
// or the Find File hint, or " Press F1 for Help " with the verify flag in
// the right field.
void draw_status_line(int style);

// The help viewer's topic title: kept for draw_status_line and drawn at
// once in style 3; "" forgets it and draws nothing.
void show_help_status(std::string_view text);

// Writes the texts one after another into a field in HEADING TEXT, padded
// with blanks to 25 characters; a longer text is written whole.
void show_status(StatusField field, std::initializer_list<std::string_view> texts);
// 25 blanks in the field.
void clear_status(StatusField field);

}  // namespace filewin
