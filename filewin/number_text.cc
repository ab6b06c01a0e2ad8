#include "filewin/number_text.h"

#include <cstring>

#include "ui/screen.h"

namespace filewin {

std::string scaled_number(std::uint64_t value, int width, const char* suffixes) {
  if (width < 1) width = 1;
  std::string digits = std::to_string(value);
  const std::size_t steps = std::strlen(suffixes);
  for (std::size_t step = 0; digits.size() > static_cast<std::size_t>(width) && step < steps;
       ++step) {
    value /= 1024;
    digits = std::to_string(value) + suffixes[step];
  }
  // A field too narrow even for the last unit shows stars, not a wrong figure.
  if (digits.size() > static_cast<std::size_t>(width)) digits.assign(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

void put_scaled_number(std::uint64_t value, int width) {
  ui::put_string(scaled_number(value, width));
}

}  // namespace filewin
