// Bytes from the terminal: standard input read with a timeout.
//
// The key reader asks for whatever bytes are there, waiting at most the
// given time.  A signal (SIGWINCH, SIGINT) ends the wait early with
// kInterrupted so the caller can repaint or look at the break count; the
// end of input (the terminal went away) is kEnd and stays so.
//
// Tests install an input source of their own, so the key reader can be
// driven from a queue of bytes without a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace term {

enum class ReadStatus : std::uint8_t { kBytes, kTimeout, kInterrupted, kEnd };

struct ReadResult {
  ReadStatus status = ReadStatus::kTimeout;
  std::size_t count = 0;  // bytes stored, for kBytes (at least 1)
};

// Reads at most `capacity` bytes into `buffer`, waiting at most
// `timeout_ms` milliseconds for the first byte (0 does not wait).  A
// negative value waits without limit, except that standard input gives
// kTimeout after a second, so a signal that came just before the wait
// began is seen soon after.
ReadResult read_input(std::uint8_t* buffer, std::size_t capacity, int timeout_ms);

// Where read_input takes its bytes from: standard input, or a test's
// source.  nullptr goes back to standard input.
using InputSource = ReadResult (*)(std::uint8_t* buffer, std::size_t capacity, int timeout_ms);
void set_input_source(InputSource source);

// `ESCDELAY` in milliseconds (0 to 10000), default 25: how long a lone Esc
// waits for the rest of a key sequence.
int escape_delay_ms();

// The key strings of the terminal's terminfo entry that start with Esc, as
// (capability name, bytes).  Empty until the terminal has been opened, or
// when there is no usable entry.
std::vector<std::pair<std::string, std::string>> terminfo_key_strings();

}  // namespace term
