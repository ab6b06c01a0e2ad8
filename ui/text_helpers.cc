// The string helpers of the prompts (declared in ui/prompts.h).
#include "ui/prompts.h"

#include <algorithm>
#include <cstring>

#include "platform/dos.h"

namespace ui {

void append_limited(std::string& text, std::string_view addition, std::size_t limit) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (text.size() >= limit) return;
  text.append(addition.substr(0, limit - text.size()));
}

// Writes exactly `width` bytes and no terminating zero; a longer source is cut.
void copy_padded(char* destination, std::string_view source, std::size_t width, char pad) {
  std::size_t n = std::min(source.size(), width);
  std::memcpy(destination, source.data(), n);
  std::memset(destination + n, pad, width - n);
}

std::string path_for_error_message(std::string_view path, std::size_t around) {
  constexpr std::string_view kCut = "...";
  const int error = dos::dos_last_error();
  const std::size_t used =
      around + (has_system_message(error) ? std::strlen(error_message(error)) : 0);
  const std::size_t width = kMaxFieldWidth;
  if (used + path.size() <= width) return std::string(path);
  // The end of the path is kept. With a width of 76, 30 used and a path of 60, room is 43, so the
  // dots and 43 bytes fill the line; with no room only the dots remain.
  const std::size_t room = used + kCut.size() < width ? width - used - kCut.size() : 0;
  return std::string(kCut) + std::string(path.substr(path.size() - room));
}

}  // namespace ui
