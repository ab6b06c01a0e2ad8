// The string helpers of the prompts (declared in ui/prompts.h).
#include "ui/prompts.h"

#include <algorithm>
#include <cstring>

namespace ui {

void append_limited(std::string& text, std::string_view addition, std::size_t limit) {
  if (text.size() >= limit) return;
  text.append(addition.substr(0, limit - text.size()));
}

void copy_padded(char* destination, std::string_view source, std::size_t width, char pad) {
  std::size_t n = std::min(source.size(), width);
  std::memcpy(destination, source.data(), n);
  std::memset(destination + n, pad, width - n);
}

}  // namespace ui
