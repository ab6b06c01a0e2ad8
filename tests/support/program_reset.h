// One reset for every record of program state, for test fixtures.
//
// Each subsystem keeps its global state in one named record with a reset
// function; every such reset is registered here, in layer order from the
// top, so a fixture that calls reset_program_state() starts from the state
// the program has before start-up, whatever earlier tests left behind.
// The DOS instance itself belongs to the fixture that made it and is not
// touched; the key feed of tests/ui/key_feed.h is reset too.
#pragma once

namespace test {

void reset_program_state();

}  // namespace test
