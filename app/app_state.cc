/*
 * Holds the one AppState record and lends it out by reference.
 */
#include "app/app_state.h"

namespace app {

namespace {
AppState g_app_state;
}

AppState& app() { return g_app_state; }

void app_state_reset() { g_app_state = AppState{}; }

}  // namespace app
