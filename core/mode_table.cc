#include "core/mode_table.h"

namespace core {

namespace {

struct KindRange {
  ui::KeyCode first;
  ui::KeyCode last;
  KeyKind kind;
};

constexpr KindRange kKindRanges[] = {
    {ui::kKeyEnter, ui::kKeyEnter, KeyKind::kEnter},
    {'+', '+', KeyKind::kTag},
    {'-', '-', KeyKind::kTag},
    {ui::kKeyF2, ui::kKeyF2, KeyKind::kTag},
    {'=', '=', KeyKind::kFindFile},
    {ui::kKeyLeft, ui::kKeyEnd, KeyKind::kCursor},
    {ui::kKeyCtrlLeft, ui::kKeyCtrlZ, KeyKind::kCursor},
    {ui::kKeyF3, ui::kKeyF3, KeyKind::kParent},
    {ui::kKeyRoot, ui::kKeyRoot, KeyKind::kRoot},
    {ui::kKeyF4, ui::kKeyF4, KeyKind::kOpen},
    {ui::kKeyF5, ui::kKeyF6, KeyKind::kTagged},
    {ui::kKeyAltF1, ui::kKeyCtrlF1 + 9, KeyKind::kUserKey},
    {ui::kMouseLeftPress, ui::kMouseRightDouble, KeyKind::kMousePress},
    {ui::kMouseLeftHeld, ui::kMouseBothHeld, KeyKind::kMousePress},
    {ui::kKeyEsc, ui::kKeyEsc, KeyKind::kEscape},
};

// Most rows of the key table test the tree first; Esc closes the viewer and
// the colour setup before it leaves the tree.
constexpr std::array<Mode, kModeCount> kUsualOrder = {
    Mode::kTree, Mode::kViewer, Mode::kColourSetup, Mode::kCovered, Mode::kFileWindow};
constexpr std::array<Mode, kModeCount> kEscapeOrder = {
    Mode::kViewer, Mode::kColourSetup, Mode::kTree, Mode::kCovered, Mode::kFileWindow};

}  // namespace

const std::array<const ModeRow*, kModeCount>& mode_rows() {
  static const std::array<const ModeRow*, kModeCount> rows = {
      &kTreeMode, &kViewerMode, &kColourSetupMode, &kCoveredMode, &kFileWindowMode};
  return rows;
}

KeyKind key_kind(ui::KeyCode code) {
  for (const KindRange& range : kKindRanges)
    if (code >= range.first && code <= range.last) return range.kind;
  return KeyKind::kCount;
}

const std::array<Mode, kModeCount>& mode_order(KeyKind kind) {
  return kind == KeyKind::kEscape ? kEscapeOrder : kUsualOrder;
}

Mode handling_mode(KeyKind kind) {
  const std::size_t k = static_cast<std::size_t>(kind);
  for (Mode mode : mode_order(kind)) {
    const ModeRow& row = *mode_rows()[static_cast<std::size_t>(mode)];
    if (row.actions[k] != nullptr && row.active()) return mode;
  }
  return Mode::kFileWindow;
}

LoopStep dispatch_to_mode(KeyKind kind, ui::KeyCode code) {
  const ModeRow& row = *mode_rows()[static_cast<std::size_t>(handling_mode(kind))];
  return row.actions[static_cast<std::size_t>(kind)](code);
}

LoopStep refuse(ui::KeyCode) {
  refuse_key();
  return LoopStep::kGoOn;
}

LoopStep ignore(ui::KeyCode) { return LoopStep::kGoOn; }

}  // namespace core
