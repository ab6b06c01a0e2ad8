/*
 * Keeps one shared record, reset in place so references stay valid.
 */
#include "exec/exec_state.h"

namespace exec {
namespace {

ExecState g_exec;

}  // namespace

ExecState& exec_state() { return g_exec; }

void exec_reset() { g_exec = ExecState{}; }

}  // namespace exec
