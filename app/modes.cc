/*
 * Forwards each request to a shared table of function pointers, testing the pointer it needs
 * first, so a null one means false or no action.
 */
#include "app/modes.h"

namespace app {

namespace {
ModeRequests g_mode_requests;
}  // namespace

// Replaces the whole table: a pointer left null here drops the one before.
void set_mode_requests(const ModeRequests& requests) { g_mode_requests = requests; }

bool enter_mode(Mode mode) {
  return g_mode_requests.enter != nullptr && g_mode_requests.enter(mode);
}

bool leave_mode(Mode mode) {
  return g_mode_requests.leave != nullptr && g_mode_requests.leave(mode);
}

bool mode_entered(Mode mode) {
  return g_mode_requests.entered != nullptr && g_mode_requests.entered(mode);
}

bool may_enter_mode(Mode mode) {
  return g_mode_requests.may_enter != nullptr && g_mode_requests.may_enter(mode);
}

void run_mode(Mode mode) {
  if (g_mode_requests.run != nullptr) g_mode_requests.run(mode);
}

}  // namespace app
