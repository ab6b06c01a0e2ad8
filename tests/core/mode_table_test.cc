// The main loop's key table as a table of cases: which mode handles each
// kind of key under each combination of mode flags, in the order the
// table tests its conditions.
#include "core/mode_table.h"

#include <gtest/gtest.h>

#include <string>

#include "app/app_state.h"

namespace core {
namespace {

// The flags as the modes set them: the tree and the viewer cover the file
// windows; the colour setup does not; help only covers them.
enum Flags { kNone, kTree, kViewer, kColour, kHidden, kViewerOverTree };

void set_flags(Flags flags) {
  app::app_state_reset();
  app::AppState& a = app::app();
  a.tree_mode = flags == kTree || flags == kViewerOverTree;
  a.viewer_open = flags == kViewer || flags == kViewerOverTree;
  a.colour_setup_active = flags == kColour;
  a.file_window_hidden = flags == kTree || flags == kViewer || flags == kHidden || flags == kViewerOverTree;
}

constexpr Mode F = Mode::kFileWindow, T = Mode::kTree, V = Mode::kViewer, C = Mode::kColourSetup,
               H = Mode::kCovered;

struct Case {
  ui::KeyCode code;
  // The mode for kNone, kTree, kViewer, kColour, kHidden, kViewerOverTree.
  Mode expected[6];
};

const Case kCases[] = {
    {ui::kKeyEnter, {F, T, V, C, H, T}},
    {'+', {F, T, H, C, H, T}},
    {'-', {F, T, H, C, H, T}},
    {ui::kKeyF2, {F, T, H, C, H, T}},
    {'=', {F, T, V, C, H, T}},
    {ui::kKeyUp, {F, T, V, C, H, T}},
    {ui::kKeyEnd, {F, T, V, C, H, T}},
    {ui::kKeyCtrlZ, {F, T, V, C, H, T}},
    {ui::kKeyF3, {F, T, H, C, H, T}},
    {ui::kKeyRoot, {F, T, H, C, H, T}},
    {ui::kKeyF4, {F, T, H, C, H, T}},
    {ui::kKeyF5, {F, H, V, C, H, V}},
    {ui::kKeyF6, {F, H, V, C, H, V}},
    {ui::kKeyAltF1, {F, H, H, C, H, H}},
    {ui::kKeyCtrlF1 + 9, {F, H, H, C, H, H}},
    {ui::kMouseLeftPress, {F, T, V, C, H, T}},
    {ui::kMouseBothHeld, {F, T, V, C, H, T}},
    // Esc closes the viewer before it leaves the tree.
    {ui::kKeyEsc, {F, T, V, C, F, V}},
};

TEST(ModeTable, EachKeyGoesToTheModeItsRowNamesFirst) {
  for (const Case& c : kCases) {
    for (int flags = kNone; flags <= kViewerOverTree; ++flags) {
      SCOPED_TRACE("code " + std::to_string(c.code) + " flags " + std::to_string(flags));
      set_flags(static_cast<Flags>(flags));
      const KeyKind kind = key_kind(c.code);
      ASSERT_NE(kind, KeyKind::kCount);
      EXPECT_EQ(handling_mode(kind), c.expected[flags]);
    }
  }
  app::app_state_reset();
}

TEST(ModeTable, CodesOfNoKindGoToTheMenuTree) {
  const ui::KeyCode codes[] = {'a', 'D', ui::kKeyF1 + 6, ui::kKeyAltA + 23, ui::kMouseLeftRelease,
                               ui::kMouseMoveDown, '*'};
  for (ui::KeyCode code : codes) EXPECT_EQ(key_kind(code), KeyKind::kCount) << code;
}

TEST(ModeTable, TheFileWindowsDecideEveryKind) {
  const ModeRow& row = *mode_rows()[static_cast<std::size_t>(Mode::kFileWindow)];
  for (std::size_t k = 0; k < kKeyKindCount; ++k) EXPECT_NE(row.actions[k], nullptr) << k;
  for (std::size_t k = 0; k < kKeyKindCount; ++k)
    EXPECT_EQ(mode_order(static_cast<KeyKind>(k)).back(), Mode::kFileWindow) << k;
}

}  // namespace
}  // namespace core
