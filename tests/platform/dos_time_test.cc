/*
 * Checks the conversion between packed DOS date and time words and host time, with mktime as the
 * reference. The fixture sets TZ for the whole process, so both sides use the same summer-time
 * rules, and restores it afterwards. The tests cover ordinary dates, two days when the clock
 * changes, the ends of the DOS range, and words that name no real date or time.
 */
#include "platform/dos_time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

namespace dos {
namespace {

// Runs each test in a zone with summer time, and puts the old zone back.
class DosTimeInZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the possible skip, because gtest calls TearDown after a skip in SetUp too and
    // would otherwise unset a TZ that had been set.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    if (::access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) GTEST_SKIP() << "no zone data";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  void TearDown() override {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  std::optional<std::string> saved_;
};

// A dst of -1 lets mktime decide whether summer time holds; 0 or 1 states winter or summer, which
// a skipped or repeated hour needs for a definite answer.
std::time_t by_mktime(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = dst;
  return std::mktime(&local);
}

std::optional<std::time_t> convert(int year, int month, int day, int hour, int minute, int second) {
  return dos_to_host_time(make_dos_date(year, month, day), make_dos_time(hour, minute, second));
}

TEST_F(DosTimeInZone, AgreesWithMktimeOnOrdinaryDates) {
  struct Case {
    int year, month, day, hour, minute, second;
  };
  // The seconds are even because a DOS time counts in steps of two. 1 March 2100 follows 28
  // February, as that year has no leap day, and the 1996 rows stand on both sides of each clock
  // change.
  const Case cases[] = {
      {1980, 1, 1, 0, 0, 0},     {1980, 6, 15, 12, 30, 10}, {1999, 12, 31, 23, 59, 58},
      {2000, 2, 29, 8, 0, 0},    {2024, 1, 1, 12, 0, 0},    {2024, 7, 1, 0, 0, 2},
      {2038, 1, 19, 3, 14, 8},   {2038, 7, 4, 18, 45, 30},  {2100, 3, 1, 0, 0, 0},
      {2104, 2, 29, 23, 0, 0},   {2107, 12, 31, 23, 59, 58}, {1996, 3, 31, 1, 59, 58},
      {1996, 3, 31, 3, 0, 0},    {1996, 10, 27, 1, 59, 58}, {1996, 10, 27, 3, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<std::time_t> got =
        convert(c.year, c.month, c.day, c.hour, c.minute, c.second);
    ASSERT_TRUE(got.has_value()) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(*got, by_mktime(c.year, c.month, c.day, c.hour, c.minute, c.second, -1))
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
  }
}

TEST_F(DosTimeInZone, EveryHalfHourOfChangeDays) {
  // Spring forward 31 March 2024 02:00 -> 03:00, back 27 October 03:00 -> 02:00.
  for (int day : {31, 27}) {
    const int month = day == 31 ? 3 : 10;
    for (int minutes = 0; minutes < 24 * 60; minutes += 30) {
      const int hour = minutes / 60, minute = minutes % 60;
      const std::optional<std::time_t> got = convert(2024, month, day, hour, minute, 0);
      ASSERT_TRUE(got.has_value());
      // 02:xx is skipped in spring (read with the winter offset, as before
      // the change) and shown twice in autumn (the first, summer one).
      const int dst = hour != 2 ? -1 : month == 3 ? 0 : 1;
      EXPECT_EQ(*got, by_mktime(2024, month, day, hour, minute, 0, dst))
          << month << "/" << day << " " << hour << ":" << minute;
    }
  }
  // 02:30 at the winter offset of one hour is 01:30 UTC, and so is 03:30 at the summer offset of
  // two.
  EXPECT_EQ(*convert(2024, 3, 31, 2, 30, 0), *convert(2024, 3, 31, 3, 30, 0));
  // The first 02:00 is 00:00 UTC and 03:00 is 02:00 UTC, because the hour from 02:00 runs twice.
  EXPECT_EQ(*convert(2024, 10, 27, 3, 0, 0) - *convert(2024, 10, 27, 2, 0, 0), 2 * 3600);
}

TEST_F(DosTimeInZone, LimitsAndRoundTrip) {
  const std::time_t first = *convert(1980, 1, 1, 0, 0, 0);
  EXPECT_EQ(first, 315532800 - 3600);  // 1980-01-01 00:00 CET
  const DosStamp back = host_to_dos_time(first);
  EXPECT_EQ(back.date, make_dos_date(1980, 1, 1));
  EXPECT_EQ(back.time, 0);
  const std::time_t last = *convert(2107, 12, 31, 23, 59, 58);
  const DosStamp end = host_to_dos_time(last);
  EXPECT_EQ(end.date, make_dos_date(2107, 12, 31));
  EXPECT_EQ(end.time, make_dos_time(23, 59, 58));
  // Past the ends clamps; odd seconds round down.
  EXPECT_EQ(host_to_dos_time(first - 1).date, make_dos_date(1980, 1, 1));
  EXPECT_EQ(host_to_dos_time(first - 1).time, 0);
  // Ten seconds past the last stamp is already in 2108, so the time stays at the end of 2107.
  EXPECT_EQ(host_to_dos_time(last + 10).time, make_dos_time(23, 59, 58));
  EXPECT_EQ(host_to_dos_time(first + 3).time, make_dos_time(0, 0, 2));
}

TEST_F(DosTimeInZone, RefusesDatesThatNeverWere) {
  EXPECT_FALSE(convert(2023, 2, 29, 0, 0, 0).has_value());
  EXPECT_FALSE(convert(2100, 2, 29, 0, 0, 0).has_value());
  EXPECT_FALSE(convert(2024, 4, 31, 0, 0, 0).has_value());
  EXPECT_TRUE(convert(2024, 2, 29, 0, 0, 0).has_value());
  EXPECT_TRUE(convert(2000, 2, 29, 0, 0, 0).has_value());
  // Month 13 and hour 24 fit in their bit fields, so the conversion itself has to refuse them.
  EXPECT_FALSE(dos_to_host_time(make_dos_date(2024, 13, 1), 0).has_value());
  EXPECT_FALSE(dos_to_host_time(make_dos_date(2024, 1, 1), make_dos_time(24, 0, 0)).has_value());
}

}  // namespace
}  // namespace dos
