// The modes of the main loop and the keys each one takes.
//
// Whatever owns the screen (the tree window, the viewer, the Screen Colors
// setup, the covered file windows, the file windows themselves) is a mode:
// a row with a test of whether it is on and one action per kind of key.
// The main loop sorts a key into its kind, then walks the modes in the
// order its key table gives for that kind; the first mode that is on and
// has an action for the kind handles the key.  A mode without an action
// for a kind lets the next mode decide; the file windows come last and
// decide every kind.  A new mode is one row in its own file and one line
// in `mode_rows` (mode_table.cc).
#pragma once

#include <array>
#include <cstddef>

#include "core/key_dispatch.h"
#include "ui/keys.h"

namespace core {

// The kinds of key the main loop's table tells apart, in its row order.
enum class KeyKind : std::size_t {
  kEnter,      // 13
  kTag,        // "+", "-", F2
  kFindFile,   // "="
  kCursor,     // Left .. End, Ctrl-Left .. Ctrl-Z
  kParent,     // F3
  kRoot,       // the Root button of the mouse bar
  kOpen,       // F4
  kTagged,     // F5, F6
  kUserKey,    // Alt-F1 .. Ctrl-F10
  kMousePress, // presses and held buttons below the menu bar
  kEscape,     // Esc
  kCount
};
inline constexpr std::size_t kKeyKindCount = static_cast<std::size_t>(KeyKind::kCount);

using KeyAction = LoopStep (*)(ui::KeyCode code);

struct ModeRow {
  const char* name;
  // Whether the mode owns the screen now (the app state's mode flags).
  bool (*active)();
  // Indexed by KeyKind; null leaves the kind to the next mode.
  std::array<KeyAction, kKeyKindCount> actions;
};

enum class Mode : std::size_t { kTree, kViewer, kColourSetup, kCovered, kFileWindow, kCount };
inline constexpr std::size_t kModeCount = static_cast<std::size_t>(Mode::kCount);

// The rows, each defined in the file of its mode.
extern const ModeRow kTreeMode;
extern const ModeRow kViewerMode;
extern const ModeRow kColourSetupMode;
extern const ModeRow kCoveredMode;
extern const ModeRow kFileWindowMode;

// Every mode's row, indexed by Mode.
const std::array<const ModeRow*, kModeCount>& mode_rows();

// The kind of a code, or KeyKind::kCount for the codes that no mode takes
// (they go to the menu tree).
KeyKind key_kind(ui::KeyCode code);

// The order in which the modes are asked about a kind of key.
const std::array<Mode, kModeCount>& mode_order(KeyKind kind);

// The mode that handles a kind of key now: the first one in its order that
// is on and has an action.
Mode handling_mode(KeyKind kind);

// Hands the code to the mode that handles its kind.
LoopStep dispatch_to_mode(KeyKind kind, ui::KeyCode code);

// A mode's action that refuses the key: the error tone and nothing else.
LoopStep refuse(ui::KeyCode code);
// A mode's action that does nothing (mouse events outside a mode's area).
LoopStep ignore(ui::KeyCode code);

}  // namespace core
