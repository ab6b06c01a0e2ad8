// Finding a string in the viewed file, forwards or backwards from the page
// on screen, and the prompt that sets the string.
//
// A byte matches a character of the string when the two are equal or, with
// Require Case Match off, equal once the letters a-z are made upper case;
// bytes are compared as they are in the file, whatever the display mask.
// Each block of the cache is scanned for the string's two rarest bytes at
// their distance (find_scan.h) and a candidate is confirmed in place; a
// match that runs across a block edge is confirmed through the stream.
#pragma once

#include <cstdint>
#include <string_view>

namespace viewer {

// The offset of the first match at or after the stream position (forward),
// or of the last one starting before it (backward); -1 when there is none,
// kSearchStopped when the user stopped it (a break or Ctrl-C, Ctrl-U or
// Esc typed, and Y to "Interrupt? (Y/n): ").  The position afterwards is
// unspecified.
inline constexpr std::int64_t kSearchStopped = -2;
std::int64_t view_search(std::string_view text, bool forward, bool case_match);

// F5 (forward) and F6 (backward): with no find string "No find string has
// been selected" ends the command.  A forward search starts at the top
// of the page, a backward one at its end, unless the last match is on the
// page: then just after it, or just before it.  A match becomes the top of
// the page, aligned to its line, and the page is drawn with it near the
// middle in HIGHLIGHTED TEXT; otherwise "Not found: " and the string, and
// the page as it was.  A search the user stopped leaves the page as it
// was, without a message.
void view_find(bool forward);

// "Enter string to find: " with the find string to edit; an empty answer or
// Esc changes nothing, F5 and F6 end the input and search at once.
void view_find_prompt();

}  // namespace viewer
