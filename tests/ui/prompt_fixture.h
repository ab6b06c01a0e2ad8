// A test of a prompt on the cell buffer: the program's state reset, the
// screen blank, keys from the feed and the clock standing at 1000 ticks.
#pragma once

#include <gtest/gtest.h>

#include "support/program_reset.h"
#include "tests/ui/key_feed.h"
#include "ui/screen.h"

namespace ui::test {

class PromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    clear_screen();
    input_reset(1000);
  }
  void TearDown() override {
    input_release();
    ::test::reset_program_state();
  }
};

}  // namespace ui::test
