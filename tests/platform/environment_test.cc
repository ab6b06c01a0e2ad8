// The environment record: taken from the process at its first use, set by
// a test without touching the process, taken again after a reset.
#include "platform/environment.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/program_reset.h"

namespace platform {
namespace {

TEST(EnvironmentTest, TheRecordComesFromTheProcessUntilATestSetsIt) {
  ::setenv("FMFILES", "/from/the/process", 1);
  ::setenv("FMLINES", "", 1);
  ::unsetenv("FMPRINT");
  environment_reset();
  EXPECT_EQ(environment().fmfiles, "/from/the/process");
  EXPECT_EQ(environment().fmlines, "");  // set, though empty
  EXPECT_EQ(environment().fmprint, std::nullopt);

  // Read once: a later change of the process is not seen until a reset.
  ::setenv("FMFILES", "/changed", 1);
  EXPECT_EQ(environment().fmfiles, "/from/the/process");

  Environment record;
  record.fmprint = "cat";
  set_environment(record);
  EXPECT_EQ(environment().fmprint, "cat");
  EXPECT_EQ(environment().fmfiles, std::nullopt);
  EXPECT_EQ(std::getenv("FMPRINT"), nullptr);  // the process is left alone

  ::test::reset_program_state();
  EXPECT_EQ(environment().fmfiles, "/changed");
  EXPECT_EQ(environment().fmprint, std::nullopt);
  ::unsetenv("FMFILES");
  ::unsetenv("FMLINES");
  environment_reset();
}

TEST(EnvironmentTest, AnUnsetOrEmptyVariableTakesTheFallback) {
  EXPECT_EQ(value_or(std::nullopt, "lp"), "lp");
  EXPECT_EQ(value_or(std::string(), "lp"), "lp");
  EXPECT_EQ(value_or(std::string("cat"), "lp"), "cat");
}

}  // namespace
}  // namespace platform
