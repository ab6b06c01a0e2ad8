// The terminal back end of the screen: takes the terminal over, attaches
// itself to the screen layer, and sends the cell buffer as differences
// from what the terminal last showed (ui/terminal_render.h).
//
// While the terminal is smaller than 80 columns by 24 rows (in the 43- and
// 50-line modes, by `screen_rows`) it shows a notice instead and waits for
// it to grow; keys typed meanwhile are read and dropped, except Alt-Q,
// Ctrl-C, Esc and q, which end the program through the notice's quit hook
// (exit code 1).  In the 25-line mode a terminal of 24 rows runs a 24-row
// screen and a larger one a 25-row screen: when a resize calls for the
// other, the main loop's wait ends (keyboard_post_rows_change) and it lays
// the screen out again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/input_decoder.h"
#include "ui/terminal_render.h"

namespace ui {

// The text of the notice shown while the terminal is too small (fewer
// than 80 columns, or fewer rows than screen_minimum_display_rows).
std::string display_size_notice(int rows);
// The text in lines of at most `width` characters, broken between words
// (a word longer than the width gets a line of its own).
std::vector<std::string> wrap_words(std::string_view text, int width);

enum class DisplayStart : std::uint8_t { kStarted, kNoTerminal, kNotAddressable };

// Takes the terminal over and attaches this back end to the screen.
// Nothing is written to the terminal unless the answer is kStarted.  Call
// before screen_init, which reads the terminal's size and colours from the
// screen state.
DisplayStart display_start();
// Sends the differences; while the terminal is too small it shows the
// notice and waits for the terminal to grow.
void display_flush();

// What ends the program from the size notice: the shutdown sequence with
// exit code 1.  Without a hook the terminal is put back and the process
// exits with 1.  Set after display_start (which starts a fresh record).
void set_size_notice_quit_hook(void (*hook)());

// Whether the keystroke ends the program from the size notice.
bool ends_size_notice(const KeyPair& key);

}  // namespace ui
