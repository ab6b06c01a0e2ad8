// Packed DOS dates and times as the fixed-width text of the file lists and
// the date fields, and file sizes rounded up to whole clusters.
//
// date_text and time_text share one static buffer: each call overwrites
// the text of the one before, so a caller copies it before the next call.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace ui {

// The one text buffer of date_text and time_text: 9 characters and a
// terminator.
struct DateTextState {
  char text[10] = {};
};
DateTextState& date_text_state();
void date_text_reset();

// "MM/DD/YY": the month padded with a blank, day and year with "0".
const char* date_text(dos::DosDate date);
// "hh:mm:ss" on the 12-hour clock, the hour padded with a blank; `pm` is
// set to 1 for hours 12-23, else 0.
const char* time_text(dos::DosTime time, int& pm);
// Two characters of `value` (0-99): the pad and the digit below 10.
void two_digits(char out[2], unsigned value, char pad);
// The size rounded up to a multiple of the cluster size (a power of two).
// A cluster size of 0 (an invalid drive) leaves the size as it is.
std::uint64_t round_up_to_cluster(std::uint64_t size, std::uint32_t cluster);

}  // namespace ui
