#include "viewer/viewer_state.h"

namespace viewer {

namespace {
ViewerState g_viewer;
}  // namespace

ViewerState& viewer_state() { return g_viewer; }

void viewer_reset() { g_viewer = ViewerState{}; }

}  // namespace viewer
