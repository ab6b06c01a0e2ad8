// Feeds the key reader from a string of bytes, as if they were typed, so
// the screen is flushed before each wait just as on a terminal.  When the
// bytes run out the input ends, and the key reader answers Esc.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/tty_input.h"
#include "ui/keyboard.h"

namespace test {

class TypedKeys {
 public:
  explicit TypedKeys(std::string bytes) {
    ui::keyboard_reset();
    pending() = std::move(bytes);
    term::set_input_source(&source);
    ui::set_hangup_hook(&ignore_hangup);
  }
  ~TypedKeys() {
    term::set_input_source(nullptr);
    ui::keyboard_reset();
  }
  TypedKeys(const TypedKeys&) = delete;
  TypedKeys& operator=(const TypedKeys&) = delete;

 private:
  static std::string& pending() {
    static std::string bytes;
    return bytes;
  }
  static void ignore_hangup() {}
  static term::ReadResult source(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
    std::string& bytes = pending();
    if (bytes.empty()) {
      return {timeout_ms < 0 ? term::ReadStatus::kEnd : term::ReadStatus::kTimeout, 0};
    }
    std::size_t n = std::min(capacity, bytes.size());
    std::memcpy(buffer, bytes.data(), n);
    bytes.erase(0, n);
    return {term::ReadStatus::kBytes, n};
  }
};

}  // namespace test
