/*
 * Pins the text forms of packed DOS dates and times and the rounding of file sizes with tables of
 * inputs and expected results. make_date and make_time pack the inputs so the tables stay
 * readable. The formatters return pointers into one shared buffer, so the table tests copy each
 * text into a std::string before the next call.
 */
#include "ui/date_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ui {
namespace {

// The year since 1980 sits above bit 8, the month in bits 5 to 8 and the day in the low five: 1
// January 1990 is 10 * 512 + 32 + 1 = 5153. Ranges are not checked.
constexpr dos::DosDate make_date(int year, int month, int day) {
  return static_cast<dos::DosDate>((year - 1980) * 512 + month * 32 + day);
}
// 13:05:06 packs as 13 * 2048 + 5 * 32 + 3 = 26787.
constexpr dos::DosTime make_time(int hour, int minute, int second) {
  return static_cast<dos::DosTime>(hour * 2048 + minute * 32 + second / 2);
}

TEST(DateTextTest, DatesAsMonthDayYear) {
  struct Case {
    dos::DosDate date;
    const char* text;
  } cases[] = {
      {0, " 0/00/80"},
      {make_date(1990, 1, 1), " 1/01/90"},
      {make_date(2001, 12, 31), "12/31/01"},
      {make_date(1999, 9, 9), " 9/09/99"},
      {make_date(2000, 2, 29), " 2/29/00"},
      {make_date(2107, 12, 31), "12/31/07"},
      {make_date(2080, 10, 10), "10/10/80"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(date_text(c.date)), c.text) << c.date;
}

TEST(DateTextTest, TimesOnTheTwelveHourClock) {
  struct Case {
    dos::DosTime time;
    const char* text;
    int pm;
  } cases[] = {
      {0, "12:00:00", 0},
      {make_time(12, 0, 0), "12:00:00", 1},
      {make_time(13, 5, 6), " 1:05:06", 1},
      {make_time(23, 59, 58), "11:59:58", 1},
      {make_time(11, 59, 58), "11:59:58", 0},
      {make_time(9, 30, 7), " 9:30:06", 0},  // seconds are stored halved
      {make_time(10, 0, 0), "10:00:00", 0},
  };
  for (const Case& c : cases) {
    // Neither valid answer, so a time_text that left pm unset would fail.
    int pm = -1;
    EXPECT_EQ(std::string(time_text(c.time, pm)), c.text) << c.time;
    EXPECT_EQ(pm, c.pm) << c.time;
  }
}

TEST(DateTextTest, DateAndTimeShareOneBuffer) {
  const char* date = date_text(make_date(1990, 1, 1));
  int pm = 0;
  const char* time = time_text(make_time(13, 5, 6), pm);
  EXPECT_EQ(date, time);
  EXPECT_EQ(std::string(date), " 1:05:06");
}

TEST(DateTextTest, TwoDigitsPadsBelowTen) {
  char out[3] = {'x', 'x', 'x'};
  two_digits(out, 7, ' ');
  // The third x must survive: exactly two characters are written, without a terminator.
  EXPECT_EQ(std::string(out, 3), " 7x");
  two_digits(out, 0, '0');
  EXPECT_EQ(std::string(out, 2), "00");
  two_digits(out, 42, ' ');
  EXPECT_EQ(std::string(out, 2), "42");
}

// Exact multiples stay as they are and others go up: 5000000000 / 4096 is 1220703.125, so 1220704
// clusters give 5000003584.
TEST(DateTextTest, RoundsSizesUpToClusters) {
  struct Case {
    std::uint64_t size;
    std::uint32_t cluster;
    std::uint64_t rounded;
  } cases[] = {
      {0, 2048, 0},
      {1, 2048, 2048},
      {2048, 2048, 2048},
      {2049, 2048, 4096},
      {4096, 2048, 4096},
      {4096, 4096, 4096},
      {5000000000ull, 4096, 5000003584ull},  // past 4 GiB
      {1, 65536, 65536},
      {1, 1u << 20, 1u << 20},  // clusters above 64 KiB on the host
      {1234, 0, 1234},          // invalid drive: no cluster size
      {1001, 1000, 2000},       // a cluster size that is not a power of two
  };
  for (const Case& c : cases)
    EXPECT_EQ(round_up_to_cluster(c.size, c.cluster), c.rounded) << c.size << " " << c.cluster;
}

}  // namespace
}  // namespace ui
