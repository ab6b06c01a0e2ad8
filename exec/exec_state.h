// The state of the external-programs subsystem, one record for the run.
#pragma once

namespace exec {

struct ExecState {
  // Set only while Enter runs the current file: an unknown extension then
  // ends quietly (and clears the flag) so that the file is viewed instead.
  bool run_from_enter = false;
};

ExecState& exec_state();
void exec_reset();

}  // namespace exec
