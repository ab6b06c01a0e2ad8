#include "platform/tty_input.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include "platform/environment.h"

// The terminfo call we use, declared here rather than through <term.h>,
// whose `struct term` and capability macros collide with our names.
extern "C" char* tigetstr(const char* capname);

namespace term {
namespace {

InputSource g_source = nullptr;

ReadResult read_stdin(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  int ready = poll(&fd, 1, timeout_ms < 0 ? 1000 : timeout_ms);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return {ReadStatus::kInterrupted, 0};
    return {ReadStatus::kEnd, 0};
  }
  if (ready == 0) return {ReadStatus::kTimeout, 0};
  if (fd.revents & POLLNVAL) return {ReadStatus::kEnd, 0};
  // POLLHUP with bytes still queued: read them first; read gives 0 after.
  ssize_t got = read(STDIN_FILENO, buffer, capacity);
  if (got > 0) return {ReadStatus::kBytes, static_cast<std::size_t>(got)};
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
    return {ReadStatus::kInterrupted, 0};
  }
  return {ReadStatus::kEnd, 0};
}

// The terminfo capabilities worth decoding.  The numbered banks above F12
// mean different keys on different terminals (Shift-F1 is kf13 on xterm,
// kf11 on the Linux console), so modified function keys are left to the
// built-in decoding.
constexpr const char* kKeyCapabilities[] = {
    "kf1",   "kf2",   "kf3",   "kf4",   "kf5",  "kf6",  "kf7",   "kf8",   "kf9",
    "kf10",  "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kich1", "kdch1",
    "kpp",   "knp",   "kLFT5", "kRIT5", "kcbt",
};

}  // namespace

ReadResult read_input(std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
  if (capacity == 0) return {ReadStatus::kTimeout, 0};
  if (g_source != nullptr) return g_source(buffer, capacity, timeout_ms);
  return read_stdin(buffer, capacity, timeout_ms);
}

void set_input_source(InputSource source) { g_source = source; }

int escape_delay_ms() {
  const std::optional<std::string>& variable = platform::environment().escdelay;
  if (!variable || variable->empty()) return 25;
  const char* text = variable->c_str();
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 0 || value > 10000) return 25;
  return static_cast<int>(value);
}

std::vector<std::pair<std::string, std::string>> terminfo_key_strings() {
  // The terminal layer has loaded the entry (setupterm) when it took the
  // terminal over; before that tigetstr finds nothing.
  std::vector<std::pair<std::string, std::string>> keys;
  for (const char* name : kKeyCapabilities) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) continue;
    std::size_t length = std::strlen(value);
    // Only escape sequences: a capability holding a plain character would
    // steal that character from typing.
    if (length < 2 || length > 16 || value[0] != '\x1b') continue;
    keys.emplace_back(name, std::string(value, length));
  }
  return keys;
}

}  // namespace term
