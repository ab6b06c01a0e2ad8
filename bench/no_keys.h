// The benchmarks that call a copy in process have no terminal: the break
// look-up between copy blocks reads the key source, and standard input
// (a pipe, /dev/null) would end as a hang-up.  This source has no keys.
#pragma once

#include "platform/tty_input.h"

namespace bench {

inline term::ReadResult no_keys(std::uint8_t*, std::size_t, int) { return {}; }

inline void read_no_keys() { term::set_input_source(no_keys); }

}  // namespace bench
