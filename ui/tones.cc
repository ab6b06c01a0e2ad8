// Tones and the tick counter.  The PC speaker is the terminal's bell here;
// the divisor (pitch) and the length cannot be given to it, so a tone is
// one BEL, sent at once.
#include "ui/keys.h"

#include "platform/clock.h"
#include "ui/keyboard.h"
#include "platform/terminal.h"

namespace ui {

void play_tone(int divisor, int ticks) {
  if (!keyboard().sound_effects || divisor <= 0 || ticks <= 0) return;
  if (term::terminal_active()) term::terminal_write("\a");
}

void set_sound_effects(bool on) { keyboard().sound_effects = on; }

std::uint32_t tick_count() { return platform::clock_ticks(); }

}  // namespace ui
