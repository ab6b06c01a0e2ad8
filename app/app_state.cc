#include "app/app_state.h"

namespace app {

namespace {
AppState state;
}

AppState& app() { return state; }

void app_state_reset() { state = AppState{}; }

}  // namespace app
