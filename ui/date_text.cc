/*
 * Unpacks DOS date and time words with shifts and masks, writes each field through two_digits into
 * one shared static buffer, and separately rounds sizes up to clusters.
 */
#include "ui/date_text.h"

namespace ui {

DateTextState& date_text_state() {
  static DateTextState the_date_text_state;
  return the_date_text_state;
}

void date_text_reset() { date_text_state() = DateTextState{}; }

void two_digits(char out[2], unsigned value, char pad) {
  value %= 100;  // the fields never hold more; keeps the text two wide
  out[0] = value < 10 ? pad : static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

const char* date_text(dos::DosDate date) {
  char* text = date_text_state().text;
  unsigned month = (date >> 5) & 0x0F;
  unsigned day = date & 0x1F;
  // The seven bits count from 1980, so 44 gives 124 and then 24; the largest, 127, gives 207 and
  // takes two subtractions.
  unsigned year = ((date >> 9) & 0x7F) + 80u;
  while (year >= 100) year -= 100;
  two_digits(text, month, ' ');
  text[2] = '/';
  two_digits(text + 3, day, '0');
  text[5] = '/';
  two_digits(text + 6, year, '0');
  text[8] = '\0';
  return text;
}

const char* time_text(dos::DosTime time, int& pm) {
  char* text = date_text_state().text;
  unsigned hour = (time >> 11) & 0x1F;
  pm = 0;
  if (hour >= 12) {
    hour -= 12;
    pm = 1;
  }
  // Hours 0 and 12 both arrive here as 0.
  if (hour == 0) hour = 12;
  two_digits(text, hour, ' ');
  text[2] = ':';
  two_digits(text + 3, (time >> 5) & 0x3F, '0');
  text[5] = ':';
  // Seconds are stored in steps of two: 29 shows as 58.
  two_digits(text + 6, (time & 0x1F) * 2u, '0');
  text[8] = '\0';
  return text;
}

std::uint64_t round_up_to_cluster(std::uint64_t size, std::uint32_t cluster) {
  if (cluster == 0) return size;
  std::uint64_t c = cluster;
  if ((c & (c - 1)) != 0) return (size + c - 1) / c * c;  // not a power of two
  // The mask clears the low bits after the addition: 1000 with clusters of 512 gives 1511, then
  // 1024.
  return (size + c - 1) & ~(c - 1);
}

}  // namespace ui
