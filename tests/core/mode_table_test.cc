// The mode stack and its table as tables of cases: which mode may be
// entered over which, what covers the file windows, the kind of each key
// where it happens, and which row takes each kind for each stack the
// program can reach.
#include "core/mode_table.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/modes.h"
#include "core/mode_stack.h"
#include "support/program_reset.h"

namespace core {
namespace {

using app::Mode;

// Checks the stack of modes and the table that sends each kind of key to a row, mostly by building
// a stack with real pushes and comparing the answers with tables of cases. The first tests cover
// entering, leaving and covering, then the same stack seen through the requests in app. The later
// ones sort key codes into kinds and follow each kind down the stack to the row that takes it.
// These short names keep the cases narrow; the letters that name rows further down are a separate
// set, where a small c also occurs.
constexpr Mode W = Mode::kFileWindows, S = Mode::kFindFile, T = Mode::kTree, V = Mode::kViewer,
               C = Mode::kColourSetup, H = Mode::kHelp, P = Mode::kPicker;

// The stack and its requests are program-wide, so both ends of a test reset them. One test clears
// the requests altogether, and later tests need them back.
class ModeTable : public ::testing::Test {
 protected:
  void SetUp() override { ::test::reset_program_state(); }
  void TearDown() override { ::test::reset_program_state(); }

  // The file windows, then the modes entered in order; each must be let on.
  static void stack_of(std::initializer_list<Mode> entered) {
    // Starting afresh lets one test run through many stacks. An empty list leaves just the file
    // windows, at depth 1.
    mode_stack_reset();
    for (Mode mode : entered) ASSERT_TRUE(push_mode(mode)) << static_cast<int>(mode);
  }
};

TEST_F(ModeTable, EachModeEntersOnlyOverTheModesItsRuleNames) {
  struct Case {
    // The file windows are not listed, as they lie under every stack. The braces keep each list's
    // values alive as long as the array; a list returned from a helper function would point at
    // values already gone.
    std::initializer_list<Mode> below;
    Mode entered;
    bool allowed;
  } cases[] = {
      {{}, S, true},         {{}, T, true},      {{}, V, true},   {{}, C, true},
      {{}, H, true},         {{}, P, true},      {{}, W, false},  {{S}, T, false},
      {{S}, H, true},        {{S}, P, false},    {{T}, V, false}, {{T}, C, false},
      {{T}, P, true},        {{T}, H, true},     {{V}, T, false}, {{V}, P, true},
      {{V}, H, true},        {{C}, P, false},    {{C}, H, true},  {{C}, V, false},
      {{T, P}, H, true},     {{T, P}, P, false}, {{H}, H, false}, {{H}, P, false},
      {{T, P, H}, H, false}, {{V, H}, S, false}, {{T}, T, false}, {{T, P}, T, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("entering " + std::to_string(static_cast<int>(c.entered)) + " over a stack of " +
                 std::to_string(c.below.size() + 1));
    stack_of(c.below);
    // A copy, so the push below cannot change what it is compared with.
    const ModeStack before = mode_stack();
    // Asked before the push, because a successful push changes the answer: a mode already on the
    // stack may not be entered again.
    EXPECT_EQ(may_push_mode(c.entered), c.allowed);
    EXPECT_EQ(push_mode(c.entered), c.allowed);
    if (c.allowed) {
      EXPECT_EQ(top_mode(), c.entered);
      EXPECT_EQ(mode_stack().depth, before.depth + 1);
    } else {
      // A refused push must leave the stack as it was, both in depth and in its top mode.
      EXPECT_EQ(mode_stack().depth, before.depth);
      EXPECT_EQ(top_mode(), before.modes[before.depth - 1]);
    }
  }
}

TEST_F(ModeTable, OnlyTheTopLeavesAndTheFileWindowsNever) {
  stack_of({T, P, H});
  EXPECT_FALSE(pop_mode(T));  // covered by the picker and help
  EXPECT_FALSE(pop_mode(P));
  EXPECT_FALSE(pop_mode(V));  // not entered at all
  // The three refused pops removed nothing: the file windows, tree, picker and help make 4.
  EXPECT_EQ(mode_stack().depth, 4u);
  EXPECT_TRUE(pop_mode(H));
  EXPECT_TRUE(pop_mode(P));
  EXPECT_TRUE(mode_on_stack(T));
  EXPECT_FALSE(mode_on_stack(P));
  EXPECT_TRUE(pop_mode(T));
  // The file windows are on top here, so this is refused because they are the bottom, not because
  // something covers them.
  EXPECT_FALSE(pop_mode(W));
  EXPECT_EQ(top_mode(), W);
  EXPECT_EQ(mode_stack().depth, 1u);
  // The same mode can be entered again once it has left.
  EXPECT_TRUE(push_mode(V));
  EXPECT_TRUE(pop_mode(V));
}

TEST_F(ModeTable, TheTreeTheViewerHelpAndThePickerCoverTheFileWindows) {
  struct Case {
    std::initializer_list<Mode> entered;
    bool covered;
  } cases[] = {
      {{}, false}, {{S}, false}, {{C}, false},   {{T}, true},    {{V}, true},
      {{H}, true}, {{P}, true},  {{C, H}, true}, {{S, H}, true}, {{T, P}, true},
  };
  // A covering mode counts even over one that does not cover: the colour setup alone gives false,
  // and help entered on top of it gives true.
  for (const Case& c : cases) {
    stack_of(c.entered);
    EXPECT_EQ(file_windows_covered(), c.covered) << c.entered.size();
  }
}

TEST_F(ModeTable, TheSubsystemsReachTheStackThroughTheRequests) {
  EXPECT_TRUE(app::enter_mode(Mode::kTree));
  EXPECT_TRUE(app::mode_entered(Mode::kTree));
  // Asking changes nothing, and the enter below must be refused for the same reason, that the tree
  // is on top.
  EXPECT_FALSE(app::may_enter_mode(Mode::kViewer));
  EXPECT_FALSE(app::enter_mode(Mode::kViewer));
  EXPECT_TRUE(app::enter_mode(Mode::kPicker));
  EXPECT_FALSE(app::leave_mode(Mode::kTree));
  EXPECT_TRUE(app::leave_mode(Mode::kPicker));
  EXPECT_TRUE(app::leave_mode(Mode::kTree));
  EXPECT_EQ(top_mode(), W);
  // Without an owner every request is refused.
  app::set_mode_requests({});
  EXPECT_FALSE(app::enter_mode(Mode::kTree));
  // The file windows are still on the stack, as top_mode shows, but with no owner to ask the
  // answer is false.
  EXPECT_FALSE(app::mode_entered(Mode::kFileWindows));
  EXPECT_EQ(top_mode(), W);
}

// Help and the picker are the short loops, so both come off and the tree stays, at depth 2. Find
// File is not one, and an abandoned command leaves it entered.
TEST_F(ModeTable, AnAbandonedCommandTakesOffTheShortLoopsOnly) {
  stack_of({T, P, H});
  unwind_short_loops();
  EXPECT_EQ(top_mode(), T);
  EXPECT_EQ(mode_stack().depth, 2u);
  stack_of({S});
  unwind_short_loops();
  EXPECT_EQ(top_mode(), S);
}

TEST_F(ModeTable, KindsOfKeysWhereTheyHappen) {
  // The fields are the mouse row, the mouse column, the number of screen rows and the bar's focus.
  // Rows and columns count from 0.
  const KeyPlace inside{10, 20, 25, BarFocus::kOff};
  const KeyPlace on_bar{0, 20, 25, BarFocus::kOff};
  const KeyPlace status_line{24, 20, 25, BarFocus::kOff};
  const KeyPlace left_border{10, 0, 25, BarFocus::kOff};
  const KeyPlace right_border{10, 79, 25, BarFocus::kOff};
  // Row 24 is the status line on 25 rows but an ordinary row on 50, so the last row must come from
  // the screen's height.
  const KeyPlace tall_screen{24, 20, 50, BarFocus::kOff};
  const KeyPlace main_bar_focus{10, 20, 25, BarFocus::kEveryKey};
  // The mouse is on row 0 here, so a left press becomes a bar click through its position, while
  // the other keys keep their usual kinds.
  const KeyPlace loop_bar_focus{0, 20, 25, BarFocus::kStepsOnly};
  using K = KeyKind;
  struct Case {
    ui::KeyCode code;
    KeyPlace place;
    KeyKind kind;
  } cases[] = {
      {ui::kKeyEnter, inside, K::kEnter},
      {'+', inside, K::kTag},
      {'-', inside, K::kTag},
      {ui::kKeyF2, inside, K::kTag},
      {'=', inside, K::kFindFile},
      {ui::kKeyLeft, inside, K::kCursor},
      {ui::kKeyEnd, inside, K::kCursor},
      {ui::kKeyCtrlLeft, inside, K::kCursor},
      {ui::kKeyCtrlZ, inside, K::kCursor},
      {ui::kKeyIns, inside, K::kMenu},
      {ui::kKeyF3, inside, K::kParent},
      {ui::kKeyRoot, inside, K::kRoot},
      {ui::kKeyF4, inside, K::kOpen},
      {ui::kKeyF5, inside, K::kTagged},
      {ui::kKeyF6, inside, K::kTagged},
      {ui::kKeyF1 + 6, inside, K::kMenu},
      {ui::kKeyAltF1, inside, K::kUserKey},
      {ui::kKeyCtrlF1 + 9, inside, K::kUserKey},
      {ui::kKeyCtrlF1 + 10, inside, K::kMenu},
      {ui::kKeyEsc, main_bar_focus, K::kEscape},
      {'*', main_bar_focus, K::kBarToggle},
      {ui::kKeyAltQ, main_bar_focus, K::kQuit},
      {ui::kKeyAltA, inside, K::kMenu},
      {'d', inside, K::kMenu},
      // The mouse: the bar row, the status line and the borders first.
      {ui::kMouseLeftPress, inside, K::kMousePress},
      {ui::kMouseBothHeld, inside, K::kMousePress},
      {ui::kMouseLeftPress, on_bar, K::kBarClick},
      {ui::kMouseLeftDouble, on_bar, K::kBarClick},
      {ui::kMouseLeftHeld, on_bar, K::kBarClick},
      {ui::kMouseLeftRelease, on_bar, K::kBarClick},
      {ui::kMouseRightPress, on_bar, K::kMouseIdle},
      {ui::kMouseBothPress, on_bar, K::kMouseIdle},
      {ui::kMouseRightRelease, on_bar, K::kMouseRelease},
      {ui::kMouseLeftRelease, inside, K::kMouseRelease},
      {ui::kMouseLeftPress, status_line, K::kMouseIdle},
      {ui::kMouseLeftPress, tall_screen, K::kMousePress},
      {ui::kMouseRightPress, left_border, K::kMouseIdle},
      {ui::kMouseRightPress, right_border, K::kMouseIdle},
      {ui::kMouseMoveLeft, inside, K::kMouseIdle},
      {ui::kMouseMoveDown, on_bar, K::kMouseIdle},
      // The focused bar of a main-loop mode takes nearly every key.
      {ui::kKeyLeft, main_bar_focus, K::kBarStep},
      {ui::kKeyRight, main_bar_focus, K::kBarStep},
      {ui::kKeyDown, main_bar_focus, K::kMenu},
      {ui::kKeyEnter, main_bar_focus, K::kMenu},
      {ui::kMouseLeftPress, main_bar_focus, K::kMenu},
      {ui::kMouseMoveUp, main_bar_focus, K::kMouseIdle},
      // A short loop's focused bar takes only Left and Right.
      {ui::kKeyLeft, loop_bar_focus, K::kBarStep},
      {ui::kKeyDown, loop_bar_focus, K::kCursor},
      {ui::kMouseLeftPress, loop_bar_focus, K::kBarClick},
      {ui::kKeyEnter, loop_bar_focus, K::kEnter},
  };
  // The kind depends on the code and the place alone, so no stack is built. The cases include the
  // ends of ranges: kKeyCtrlF1 + 9 is the last user key, and + 10 falls through to the menu.
  for (const Case& c : cases) {
    EXPECT_EQ(key_kind(c.code, c.place), c.kind)
        << "code " << c.code << " at " << c.place.mouse_row << "," << c.place.mouse_column;
  }
}

// The rows, as the letters of the cases below name them.
const ModeRow* row_named(char letter) {
  // Case matters: 'c' is the row for covered file windows, 'C' the colour setup. An unknown letter
  // gives null, which equals no row's address, so a mistyped case fails.
  switch (letter) {
    case 'W': return &kFileWindowsMode;
    case 'c': return &kCoveredMode;
    case 'S': return &kFindFileMode;
    case 'T': return &kTreeMode;
    case 'V': return &kViewerMode;
    case 'C': return &kColourSetupMode;
    case 'H': return &kHelpMode;
    case 'P': return &kPickerMode;
    default: return nullptr;
  }
}

TEST_F(ModeTable, EachKindGoesToTheFirstRowThatTakesItFromTheTopDown) {
  // The stacks the program reaches, in this order.
  const std::initializer_list<Mode> stacks[] = {{}, {S}, {T}, {V}, {C}, {H}, {T, P}, {V, H}};
  using K = KeyKind;
  struct Case {
    KeyKind kind;
    const char* rows;  // the row for each stack: W S T V C H P H
  } cases[] = {
      {K::kEnter, "WSTVCHPH"},        {K::kTag, "WSTcCHPH"},       {K::kFindFile, "WSTVCHPH"},
      {K::kCursor, "WSTVCHPH"},       {K::kParent, "WSTcCHPH"},    {K::kRoot, "WSTcCHPH"},
      {K::kOpen, "WSTcCHPH"},         {K::kTagged, "WScVCHPH"},    {K::kUserKey, "WSccCHPH"},
      {K::kMousePress, "WSTVCHPH"},   {K::kEscape, "WSTVCHPH"},    {K::kQuit, "WWWWWHPH"},
      {K::kBarToggle, "WSWWWHPH"},    {K::kBarStep, "WSWWWHPH"},   {K::kBarClick, "WSWWWHPH"},
      {K::kMouseRelease, "WSWWWHPH"}, {K::kMouseIdle, "WSWWWHPH"}, {K::kMenu, "WSWWWHPH"},
  };
  // For kTagged, "WScVCHPH" has c in third place: the tree does not take the key, so it drops to
  // the covered row instead of the file windows. For kQuit, Find File, the tree, the viewer and
  // the colour setup all let it through to W, while help and the picker keep it.
  for (const Case& c : cases) {
    int n = 0;
    for (const auto& stack : stacks) {
      SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " stack " +
                   std::to_string(n));
      stack_of(stack);
      // Compares addresses, so it must be the very row from the table and not one with equal
      // contents.
      EXPECT_EQ(&handling_row(c.kind), row_named(c.rows[n])) << handling_row(c.kind).name;
      ++n;
    }
  }
}

TEST_F(ModeTable, TheBottomAndTheShortLoopsDecideEveryKind) {
  // These rows need an action for every kind: below the file windows there is no other row, and
  // help and the picker pass nothing down. A new kind of key must be filled in for all three.
  for (const ModeRow* row : {&kFileWindowsMode, &kHelpMode, &kPickerMode}) {
    for (std::size_t k = 0; k < kKeyKindCount; ++k)
      EXPECT_NE(row->actions[k], nullptr) << row->name << " kind " << k;
  }
  // Runs over every mode, so a new one is expected to have a rule that is not a short loop unless
  // this condition is extended.
  for (std::size_t m = 0; m < app::kModeCount; ++m) {
    const Mode mode = static_cast<Mode>(m);
    EXPECT_EQ(mode_rule(mode).short_loop, mode == H || mode == P) << m;
  }
}

}  // namespace
}  // namespace core
