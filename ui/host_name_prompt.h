// The prompt for a host name: the input prompt's box and keys around an
// editor of characters rather than bytes, for a name that may be long and
// hold any character (UTF-8 typed or pasted).
//
// Every printable character is taken but "/" (a path separator); a name
// holds at most 255 bytes of UTF-8.  The field is 76 cells wide and moves
// sideways over a longer name; characters show through the glyph path
// (ui/host_text.h), "?" for one code page 437 lacks.  Keys as in the line
// editor: Left, Right, Home, End, Backspace, Del, Ins (overwrite or
// insert), Enter, Esc; a left click is Enter, a right click Esc.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::size_t kHostNameBytes = 255;

// The name typed (UTF-8), or nothing after Esc.  `initial` is shown first,
// the cursor after it; its bytes that are not UTF-8 or not printable are
// left out.
std::optional<std::string> input_host_name(const char* title, std::string_view prompt,
                                           std::string_view initial);

}  // namespace ui
