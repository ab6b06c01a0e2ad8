#include "platform/dos_time.h"

namespace dos {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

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
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t host = mktime(&local);
  // mktime moves 30 February to March; such a date was never valid.
  if (local.tm_mday != day || local.tm_mon != month - 1) return std::nullopt;
  return host;
}

}  // namespace dos
