// Dates and times typed into the fields of the Date/Time dialogs, as
// "MM/DD/YY" and "HH:MM:SS" with a separate Am/Pm letter.
//
// A blank in front of a two-digit value stands for a leading zero; the
// blank is replaced by "0" in the caller's text, so that the field shows
// the digit the next time it is edited.
#pragma once

#include <optional>

#include "platform/dos.h"

namespace filewin {

// "MM/DD/YY": month 1 to 12, day 1 to 31 (not checked against the month),
// years 80-99 are 1980-1999 and 00-79 are 2000-2079.  nullopt when the text
// is shorter than 8 characters, a value is not two digits (after the blank
// rule) or out of range, or a separator is not "/".
std::optional<dos::DosDate> parse_date_field(char* text);

// "HH:MM:SS" with hour 1 to 12 and the Am/Pm text "A" or "P" (either case,
// first character): 12 A is midnight, 12 P noon.  Seconds are rounded down
// to the two-second steps of a DOS time.  nullopt as for the date.
std::optional<dos::DosTime> parse_time_field(char* text, const char* am_pm);

}  // namespace filewin
