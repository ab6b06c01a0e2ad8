// Host time stamps as DOS dates and times, in local time.
//
// DOS time stamps cover 1 January 1980 00:00:00 to 31 December 2107
// 23:59:58 in steps of two seconds.  Host times outside that range are
// clamped to its ends; odd seconds are rounded down.
#pragma once

#include <ctime>
#include <optional>

#include "platform/dos.h"

namespace dos {

struct DosStamp {
  DosDate date = 0;
  DosTime time = 0;
};

DosDate make_dos_date(int year, int month, int day);
DosTime make_dos_time(int hour, int minute, int second);

// The DOS stamp of a host time (seconds since the epoch), in local time.
DosStamp host_to_dos_time(std::time_t host);

// The host time of a DOS stamp read as local time; nullopt when a field is
// out of range (month 0 or 13, 30 February, hour 24, 60 seconds, ...).
std::optional<std::time_t> dos_to_host_time(DosDate date, DosTime time);

}  // namespace dos
