#include "platform/dos_time.h"

namespace dos {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

long utc_offset(std::time_t t) {
  std::tm local{};
  return localtime_r(&t, &local) ? local.tm_gmtoff : 0;
}

// The host time showing the wall clock `wall` (read as if UTC) in local
// time.  Unlike mktime, localtime_r does not stat the zone file each call.
// A wall time shown twice takes the earlier; one skipped by a change takes
// the offset in force before it.
std::time_t local_to_host(std::time_t wall) {
  // No zone changes its offset twice within two days: the same offset a
  // day either side holds throughout.
  const long before = utc_offset(wall - 86400);
  const long after = utc_offset(wall + 86400);
  if (before == after) return wall - before;
  const std::time_t early = wall - before;
  const std::time_t late = wall - after;
  const bool early_ok = utc_offset(early) == before;
  const bool late_ok = utc_offset(late) == after;
  if (early_ok && late_ok) return early < late ? early : late;
  if (early_ok) return early;
  if (late_ok) return late;
  if (before != after) return early;
  std::time_t t = wall - utc_offset(wall);
  for (int i = 0; i < 4; ++i) t = wall - utc_offset(t);
  return t;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (H. Hinnant's days_from_civil).
std::time_t days_since_epoch(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<std::time_t>(era) * 146097 + day_of_era - 719468;
}

}  // namespace

DosDate make_dos_date(int year, int month, int day) {
  return static_cast<DosDate>((year - kFirstYear) * 512 + month * 32 + day);
}

DosTime make_dos_time(int hour, int minute, int second) {
  return static_cast<DosTime>(hour * 2048 + minute * 32 + second / 2);
}

DosStamp host_to_dos_time(std::time_t host) {
  std::tm local{};
  if (localtime_r(&host, &local) == nullptr) {
    // Only times billions of years away fail to convert.
    return host < 0 ? DosStamp{make_dos_date(kFirstYear, 1, 1), 0}
                    : DosStamp{make_dos_date(kLastYear, 12, 31), make_dos_time(23, 59, 58)};
  }
  const int year = local.tm_year + 1900;
  if (year < kFirstYear) return {make_dos_date(kFirstYear, 1, 1), 0};
  if (year > kLastYear) return {make_dos_date(kLastYear, 12, 31), make_dos_time(23, 59, 58)};
  // A leap second (tm_sec 60) still has to fit the 0..58 range.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return {make_dos_date(year, local.tm_mon + 1, local.tm_mday),
          make_dos_time(local.tm_hour, local.tm_min, second)};
}

std::optional<std::time_t> dos_to_host_time(DosDate date, DosTime time) {
  const int year = kFirstYear + (date >> 9);
  const int month = (date >> 5) & 15;
  const int day = date & 31;
  const int hour = time >> 11;
  const int minute = (time >> 5) & 63;
  const int second = (time & 31) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 58) {
    return std::nullopt;
  }
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  return local_to_host(days_since_epoch(year, month, day) * 86400 + hour * 3600 + minute * 60 +
                       second);
}

}  // namespace dos
