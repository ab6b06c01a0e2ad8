// Setting the program's environment record in a test, instead of the
// process environment (which child programs still get as it is).  The
// record goes back to the process's at the next reset_program_state().
#pragma once

#include <optional>
#include <string>

#include "platform/environment.h"

namespace test {

using EnvironmentField = std::optional<std::string> platform::Environment::*;

// One variable of the record; nothing unsets it.
inline void set_variable(EnvironmentField field, std::optional<std::string> value) {
  platform::Environment record = platform::environment();
  record.*field = std::move(value);
  platform::set_environment(record);
}

}  // namespace test
