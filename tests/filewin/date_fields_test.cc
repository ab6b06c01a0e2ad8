/*
 * Checks how date and time fields are parsed into packed DOS values, by running tables of texts
 * through parse_date_field and parse_time_field. Two helpers pack the expected values apart from
 * the code under test. The date parser edits its buffer, so each case works on a fresh copy, and
 * the date table also states the text left behind.
 */
#include "filewin/date_fields.h"

#include <string>

#include <gtest/gtest.h>

namespace filewin {
namespace {

// The year counted from 1980 fills the top seven bits, the month the next four and the day the low
// five: 5 January 1989 is 9 * 512 + 1 * 32 + 5 = 4645.
constexpr dos::DosDate date_of(int year, int month, int day) {
  return static_cast<dos::DosDate>(((year - 1980) << 9) | (month << 5) | day);
}
// Seconds are stored halved, so 59 becomes 29 and equals the value for 58.
constexpr dos::DosTime time_of(int hour, int minute, int second) {
  return static_cast<dos::DosTime>((hour << 11) | (minute << 5) | (second / 2));
}

// Years 80 to 99 mean the 1900s and 00 to 79 the 2000s. The day is tested against 1 to 31 alone,
// so 02/30 passes.
TEST(FilewinDateFieldsTest, Dates) {
  struct Case {
    const char* text;
    bool valid;
    dos::DosDate date;
    const char* text_after;  // the field after parsing
  };
  const Case cases[] = {
      {"01/05/89", true, date_of(1989, 1, 5), "01/05/89"},
      {" 1/05/89", true, date_of(1989, 1, 5), "01/05/89"},
      {"01/ 5/ 9", true, date_of(2009, 1, 5), "01/05/09"},
      {"02/30/89", true, date_of(1989, 2, 30), "02/30/89"},
      {"12/31/79", true, date_of(2079, 12, 31), "12/31/79"},
      {"01/01/80", true, date_of(1980, 1, 1), "01/01/80"},
      {"12/31/99", true, date_of(1999, 12, 31), "12/31/99"},
      {"01/01/00", true, date_of(2000, 1, 1), "01/01/00"},
      {"13/01/89", false, 0, "13/01/89"},
      {"00/10/89", false, 0, "00/10/89"},
      {"01/00/89", false, 0, "01/00/89"},
      {"01/32/89", false, 0, "01/32/89"},
      {"01-05-89", false, 0, "01-05-89"},
      {"01/05.89", false, 0, "01/05.89"},
      // Blanks become zeros even when the date is refused.
      {" 1/ 5-89", false, 0, "01/05-89"},
      // Not digits: read as character codes "0:" would be month 10.
      {"0:/05/89", false, 0, "0:/05/89"},
      {"1 /05/89", false, 0, "1 /05/89"},
      {"AB/CD/EF", false, 0, "AB/CD/EF"},
      // The editor drops trailing blanks, so a field may be short.
      {"1/5/89", false, 0, "1/5/89"},
      {"", false, 0, ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    const auto date = parse_date_field(text.data());
    EXPECT_EQ(date.has_value(), c.valid) << c.text;
    if (date && c.valid) {
      EXPECT_EQ(*date, c.date) << c.text;
    }
    EXPECT_EQ(text, c.text_after) << c.text;
  }
  EXPECT_FALSE(parse_date_field(nullptr));
}

// 12 A is hour 0, 12 P is hour 12, and other P hours gain 12, so 11 P is 23. The first letter of
// the marker decides, in either case, and the hours 00 and 13 are refused.
TEST(FilewinDateFieldsTest, Times) {
  struct Case {
    const char* text;
    const char* am_pm;
    bool valid;
    dos::DosTime time;
  };
  const Case cases[] = {
      {"12:00:00", "A", true, time_of(0, 0, 0)},
      {"12:00:00", "P", true, time_of(12, 0, 0)},
      {"11:59:59", "P", true, time_of(23, 59, 58)},
      {"11:59:59", "A", true, time_of(11, 59, 58)},
      {"01:02:03", "a", true, time_of(1, 2, 2)},
      {"01:02:03", "p", true, time_of(13, 2, 2)},
      {" 1:00:00", "P", true, time_of(13, 0, 0)},
      {"12:30:00", "Am", true, time_of(0, 30, 0)},
      {"00:30:00", "A", false, 0},
      {"13:00:00", "P", false, 0},
      {"12:60:00", "A", false, 0},
      {"12:00:60", "A", false, 0},
      {"12.00.00", "A", false, 0},
      {"12:00:00", "X", false, 0},
      {"12:00:00", "", false, 0},
      {"1::00:00", "A", false, 0},
      {"12:00", "A", false, 0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    const auto time = parse_time_field(text.data(), c.am_pm);
    EXPECT_EQ(time.has_value(), c.valid) << c.text << " " << c.am_pm;
    if (time && c.valid) {
      EXPECT_EQ(*time, c.time) << c.text << " " << c.am_pm;
    }
  }
  // The text itself is valid, so the refusal can come only from the null marker.
  std::string midnight = "12:00:00";
  EXPECT_FALSE(parse_time_field(midnight.data(), nullptr));
}

}  // namespace
}  // namespace filewin
