/*
 * Keeps one shared flag record; resetting assigns defaults, so references stay valid.
 */
#include "core/app_state.h"

namespace core {

namespace {
AppState state;
}

AppState& app() { return state; }

void app_state_reset() { state = AppState{}; }

}  // namespace core
