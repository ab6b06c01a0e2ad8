/*
 * Sorts each key by its code and place, passes it to the modes, and counts the refused ones.
 */
#include "core/key_dispatch.h"

#include "core/mode_table.h"

namespace core {

namespace {

DispatchState g_dispatch;

}  // namespace

DispatchState& dispatch_state() { return g_dispatch; }
void dispatch_reset() { g_dispatch = DispatchState{}; }

void refuse_key() {
  ++g_dispatch.refused;
  ui::tone_refused();
}

LoopStep dispatch_key(ui::KeyCode code) {
  const KeyKind kind = key_kind(code, key_place());
  return dispatch_to_mode(kind, code);
}

}  // namespace core
