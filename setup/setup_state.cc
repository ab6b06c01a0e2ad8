/*
 * Keeps one SetupState; resetting assigns over it, so references stay valid.
 */
#include "setup/setup_state.h"

namespace setup {

namespace {
SetupState g_setup;
}  // namespace

SetupState& setup_state() { return g_setup; }

void setup_reset() { g_setup = SetupState{}; }

}  // namespace setup
