#include "filewin/date_fields.h"

#include "platform/dos_case.h"

#include <cstring>

namespace filewin {
namespace {

constexpr std::size_t kFieldLength = 8;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The two-digit value at text[0..1], or -1.  A leading blank becomes "0"
// in the text itself.  Other non-digits are refused: read as character
// codes they would give plausible values ("0:" would be 10).
int two_digit_value(char* text) {
  if (text[0] == ' ') text[0] = '0';
  if (!is_digit(text[0]) || !is_digit(text[1])) return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

// A field shorter than eight characters is refused before anything is
// read past its end or written.
bool long_enough(const char* text) {
  return text != nullptr && std::strlen(text) >= kFieldLength;
}

}  // namespace

std::optional<dos::DosDate> parse_date_field(char* text) {
  if (!long_enough(text)) return std::nullopt;
  const int month = two_digit_value(text);
  const int day = two_digit_value(text + 3);
  int year = two_digit_value(text + 6);
  if (month < 0 || day < 0 || year < 0) return std::nullopt;
  if (year < 80) year += 100;
  if (month < 1 || month > 12 || day < 1 || day > 31 || text[2] != '/' || text[5] != '/') {
    return std::nullopt;
  }
  return static_cast<dos::DosDate>(((year - 80) << 9) + (month << 5) + day);
}

std::optional<dos::DosTime> parse_time_field(char* text, const char* am_pm) {
  if (!long_enough(text) || am_pm == nullptr) return std::nullopt;
  int hour = two_digit_value(text);
  const int minute = two_digit_value(text + 3);
  const int second = two_digit_value(text + 6);
  char letter = am_pm[0];
  letter = dos::to_upper(letter);
  if (hour < 1 || hour > 12 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      text[2] != ':' || text[5] != ':' || (letter != 'A' && letter != 'P')) {
    return std::nullopt;
  }
  if (letter == 'A' && hour == 12) hour = 0;
  if (letter == 'P' && hour < 12) hour += 12;
  return static_cast<dos::DosTime>((hour << 11) + (minute << 5) + second / 2);
}

}  // namespace filewin
