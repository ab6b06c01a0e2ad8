// The modes of the screen, how they combine, and the keys each one takes.
//
// Whatever owns the screen (the file windows, Find File, the tree window,
// the viewer, the Screen Colors setup, help, the directory picker) is a
// mode, entered onto the stack of core/mode_stack.h over the mode it
// interrupts and left when it gives the screen back.  This file is the one
// place that knows how modes combine: its rules say which mode may be
// entered over which, which modes cover the file windows (whose own
// commands are then refused), and which run a short loop of their own
// (help and the picker: run_short_loop reads their keys until they leave,
// and an abandoned command takes them off the stack).
//
// Each mode is a row, in a file of its own, with one action per kind of
// key.  A key is sorted into its kind (key_kind), then handed to the modes
// from the top of the stack down: the first row with an action for the
// kind takes it.  Under a mode that covers them, the file windows' row is
// preceded by the covered row, which refuses their commands; the file
// windows at the bottom decide every kind.  A new mode is a value of
// app::Mode, its row file, one rule and one line in mode_row().
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/modes.h"
#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// The kinds of key the modes tell apart, in their rows' order.
enum class KeyKind : std::size_t {
  kEnter,         // 13
  kTag,           // "+", "-", F2
  kFindFile,      // "="
  kCursor,        // Left .. End, Ctrl-Left .. Ctrl-Z
  kParent,        // F3
  kRoot,          // the Root button of the mouse bar
  kOpen,          // F4
  kTagged,        // F5, F6
  kUserKey,       // Alt-F1 .. Ctrl-F10
  kMousePress,    // presses and held buttons below the menu bar, inside the borders
  kEscape,        // Esc
  kQuit,          // Alt-Q
  kBarToggle,     // "*"
  kBarStep,       // Left and Right while the bar has the focus
  kBarClick,      // left press, double click, hold and release on the menu bar row
  kMouseRelease,  // the left release off the bar row, the right release anywhere
  kMouseIdle,     // moves; other buttons on the bar row; the status line and the side borders
  kMenu,          // every other code: shortcuts and hot letters of the bar
  kCount
};
inline constexpr std::size_t kKeyKindCount = static_cast<std::size_t>(KeyKind::kCount);

// What a key means depends on where it happens: the mouse cell, and
// whether the bar has the focus (bar mode).  In a mode of the main loop
// the focused bar takes every key but Esc, "*", Alt-Q, Left, Right and
// the mouse moves; in a short loop's mode it takes only Left and Right.
enum class BarFocus { kOff, kStepsOnly, kEveryKey };
struct KeyPlace {
  int mouse_row = 0;
  int mouse_column = 0;
  int screen_rows = 25;
  BarFocus bar = BarFocus::kOff;
};
// The place now: the mouse cell, the screen height, bar mode and the mode
// on top.
KeyPlace key_place();

// The kind of a code at a place.
KeyKind key_kind(ui::KeyCode code, const KeyPlace& place);

using KeyAction = LoopStep (*)(ui::KeyCode code);

struct ModeRow {
  const char* name;
  // Indexed by KeyKind; null leaves the kind to the mode below.
  std::array<KeyAction, kKeyKindCount> actions;
  // Runs after every key the mode's short loop read (help closes here when
  // its Quit entry was chosen, once the menu walker is done with it).
  void (*after_key)() = nullptr;
  // Gives back what a short loop's mode holds when an abandoned command
  // takes it off the stack (the picker's box is closed by then).
  void (*abandoned)() = nullptr;
};

// The rows, each defined in the file of its mode.
extern const ModeRow kFileWindowsMode;
extern const ModeRow kCoveredMode;
extern const ModeRow kFindFileMode;
extern const ModeRow kTreeMode;
extern const ModeRow kViewerMode;
extern const ModeRow kColourSetupMode;
extern const ModeRow kHelpMode;
extern const ModeRow kPickerMode;

const ModeRow& mode_row(app::Mode mode);

// A set of modes, one bit each.
using ModeSet = std::uint32_t;
constexpr ModeSet mode_bit(app::Mode mode) { return ModeSet{1} << static_cast<unsigned>(mode); }

// How a mode combines with the others.
struct ModeRule {
  ModeSet over;     // the modes it may be entered over (none: the bottom)
  bool covers;      // the file windows' commands are refused while it is entered
  bool short_loop;  // its keys are read by run_short_loop until it leaves
};
const ModeRule& mode_rule(app::Mode mode);

// The row that takes a kind of key with the stack as it is now.
const ModeRow& handling_row(KeyKind kind);

// Hands the code to the row that takes its kind.
LoopStep dispatch_to_mode(KeyKind kind, ui::KeyCode code);

// Actions shared by rows.
// The error tone and nothing else.
LoopStep refuse(ui::KeyCode code);
// "Working..." in the status line, then the error tone (a user-defined
// key where none may run).
LoopStep refuse_user_key(ui::KeyCode code);
// Nothing at all (mouse events outside a mode's area).
LoopStep ignore(ui::KeyCode code);
// "*": the bar's focus on or off.
LoopStep toggle_bar_focus(ui::KeyCode code);
// Left and Right: the previous or next bar entry.
LoopStep step_along_bar(ui::KeyCode code);
// The mouse on the bar row, for the bar to open or run an entry.
LoopStep click_on_bar(ui::KeyCode code);
// "Working...", then the menu tree's shortcuts and hot letters; a code
// they do not use is refused.
LoopStep to_menu(ui::KeyCode code);
// The bar's shortcuts and hot letters, and nothing for a code they do not
// use (the short loops).
LoopStep to_menu_quietly(ui::KeyCode code);
// Draws the main bar again, as a mode of the main loop does after Esc.
LoopStep main_bar_again();

}  // namespace core
