/*
 * Holds the one stack of modes and the checks that keep it valid. push_mode asks may_push_mode,
 * which reads the mode table, before it adds anything; pop_mode takes a mode off only from the
 * top. unwind_short_loops drops modes without their asking, for an abandoned command.
 */
#include "core/mode_stack.h"

#include "core/main_loop.h"
#include "core/mode_table.h"

namespace core {

namespace {

ModeStack g_mode_stack;

}  // namespace

ModeStack& mode_stack() { return g_mode_stack; }

void mode_stack_reset() {
  g_mode_stack = ModeStack{};
  attach_mode_stack();
}

void attach_mode_stack() {
  app::ModeRequests requests;
  requests.enter = push_mode;
  requests.leave = pop_mode;
  requests.entered = mode_on_stack;
  requests.may_enter = may_push_mode;
  requests.run = run_short_loop;
  app::set_mode_requests(requests);
}

app::Mode top_mode() { return g_mode_stack.modes[g_mode_stack.depth - 1]; }

bool mode_on_stack(app::Mode mode) {
  for (std::size_t level = 0; level < g_mode_stack.depth; ++level)
    if (g_mode_stack.modes[level] == mode) return true;
  return false;
}

bool may_push_mode(app::Mode mode) {
  // The kCount test comes first because mode_rule indexes its table with the mode. With help over
  // the tree, the picker is refused: its set has the tree's bit, not help's.
  if (mode >= app::Mode::kCount || mode_on_stack(mode)) return false;
  if (g_mode_stack.depth >= g_mode_stack.modes.size()) return false;
  return (mode_rule(mode).over & mode_bit(top_mode())) != 0;
}

bool push_mode(app::Mode mode) {
  if (!may_push_mode(mode)) return false;
  g_mode_stack.modes[g_mode_stack.depth++] = mode;
  return true;
}

bool pop_mode(app::Mode mode) {
  // Depth stays at least 1, so top_mode always has an element to read.
  if (g_mode_stack.depth <= 1 || top_mode() != mode) return false;
  --g_mode_stack.depth;
  return true;
}

bool file_windows_covered() {
  for (std::size_t level = 1; level < g_mode_stack.depth; ++level)
    if (mode_rule(g_mode_stack.modes[level]).covers) return true;
  return false;
}

void unwind_short_loops() {
  while (g_mode_stack.depth > 1 && mode_rule(top_mode()).short_loop) {
    const app::Mode mode = top_mode();
    // Popped before the callback runs, so the callback sees the stack without its mode.
    --g_mode_stack.depth;
    if (const auto abandoned = mode_row(mode).abandoned) abandoned();
  }
}

}  // namespace core
