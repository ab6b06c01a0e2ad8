// How an end-to-end test ends fm: Alt-Q, then the checks of a clean exit
// (status 0 and the terminal given back as it was found).
#pragma once

#include <gtest/gtest.h>

#include "e2e/harness.h"

namespace e2e {

// Waits for fm to end and checks that it ended cleanly.
inline void expect_clean_exit(Terminal& t) {
  const ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe() << "\n" << t.screen_text();
  EXPECT_EQ(t.restoration_problems(), "");
}

// Alt-Q, and a clean exit.
inline void quit(Terminal& t) {
  t.send(keys::alt('q'));
  expect_clean_exit(t);
}

}  // namespace e2e
