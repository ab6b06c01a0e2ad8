/*
 * Runs edit_line against scripted keys and checks the returned text, the exit code, the drawn
 * cells and the history left behind. A test queues chunks of terminal bytes, sets the output
 * position and calls the editor, which reads until a key or click ends the field. Snapshot 0 of
 * the key feed shows the field before the first chunk is handled. History, screen and hooks are
 * shared state that carries over between calls in a test, so call order matters unless SetUp runs
 * again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clock.h"
#include "support/program_reset.h"
#include "support/screen_text.h"
#include "tests/ui/key_feed.h"
#include "tests/ui/prompt_fixture.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace ui {
namespace {

using test::feed;
using test::key_feed;

class LineEditorTest : public test::PromptTest {
 protected:
  // Runs the editor at row 5, column 10 with the given keys.
  std::optional<std::string> edit(int width, const char* text, int cursor,
                                  std::initializer_list<std::string> keys,
                                  EditOptions* options = nullptr) {
    // Keys are queued before the call because edit_line does not return until one of them ends the
    // field, so a list needs an ending key or click.
    feed(keys);
    set_position(5, 10);
    return edit_line(width, text, cursor, options);
  }

  static void enable_mouse() {
    mouse().detect = [] { return true; };
    set_use_mouse(true);
    mouse_init();
  }

  static std::vector<std::string>& history() { return prompt_state().history; }
};

// The cursor is an offset from 0 and may equal the width, one past the last cell, where typing is
// refused. Width 2, offset 1: Right goes to 2, the second Right is refused, Left returns to 1 and
// X replaces b, giving "aX". A refused key leaves text and cursor alone, which the X typed after
// it makes visible.
TEST_F(LineEditorTest, EditingKeys) {
  using namespace test;
  struct Case {
    const char* name;
    int width;
    const char* text;
    int cursor;
    std::vector<std::string> keys;
    const char* result;
  } cases[] = {
      {"overwrite from the start", 6, "abcd", 0, {"xy\r"}, "xycd"},
      {"cursor starts at its offset", 6, "abcd", 2, {"X\r"}, "abXd"},
      {"overwrite fills the last cell, then refuses", 3, "ab", 0, {"xyz", "w\r"}, "xyz"},
      {"insert drops the last cell", 3, "abc", 0, {kIns, "x\r"}, "xab"},
      {"insert toggles back to overwrite", 4, "abcd", 0, {kIns, "x", kIns, "y\r"}, "xybc"},
      {"backspace at the start does nothing", 4, "abcd", 0, {"\x7f\r"}, "abcd"},
      {"backspace closes up", 5, "abcde", 2, {"\x7f\r"}, "acde"},
      {"backspace then type", 5, "abcde", 2, {"\x7f", "X\r"}, "aXde"},
      {"del closes up at the cursor", 5, "abcde", 1, {kDel, kDel, "\r"}, "ade"},
      {"del at the end does nothing", 3, "abc", 3, {kDel, "\r"}, "abc"},
      {"left and right", 5, "abc", 0, {kRight, kRight, kLeft, "X\r"}, "aXc"},
      {"left at the start is refused", 5, "abc", 0, {kLeft, "X\r"}, "Xbc"},
      {"right at the end is refused", 2, "ab", 1, {kRight, kRight, kLeft, "X\r"}, "aX"},
      {"home", 5, "abc", 3, {kHome, "X\r"}, "Xbc"},
      {"end goes after the last non-blank", 8, "ab d", 0, {kEnd, "X\r"}, "ab dX"},
      {"end with only the first cell used goes home", 5, "a", 0, {kEnd, "X\r"}, "X"},
      {"end in an empty field", 5, "", 3, {kEnd, "X\r"}, "X"},
      {"control keys move too", 5, "abc", 0, {"\x06\x06", "\x01", "X\r"}, "aXc"},
      {"untranslated control key is refused", 5, "abc", 0, {"\t", "X\r"}, "Xbc"},
      {"trailing blanks are removed", 8, "ab   ", 0, {"\r"}, "ab"},
      {"text longer than the field is cut", 3, "abcdef", 0, {"\r"}, "abc"},
      {"cursor offset past the field is clamped", 3, "ab", 9, {kLeft, "X\r"}, "abX"},
      {"alt-t without a picker is refused", 5, "abc", 0, {"\x1bt", "\r"}, "abc"},
      {"pgup without window paths is refused", 5, "abc", 0, {kPgUp, "\r"}, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest runs SetUp once for the whole test, so it is called again here to keep one case from
    // reaching the next.
    SetUp();
    feed({});
    for (const std::string& k : c.keys) key_feed().chunks.push_back(k);
    set_position(5, 10);
    EditOptions options;
    options.flags = kEditNoHistory;
    std::optional<std::string> result = edit_line(c.width, c.text, c.cursor, &options);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.result);
    EXPECT_EQ(options.exit_code, 1);
    // An empty queue shows that the editor read up to the last chunk and did not end early.
    EXPECT_TRUE(key_feed().chunks.empty());
  }
}

TEST_F(LineEditorTest, DrawsTheFieldAtTheOutputPositionAndHidesTheCursor) {
  // The field covers columns 10 to 14, so the blank at 15 and this mark at 16 show whether drawing
  // ran past the width.
  set_cell(5, 16, make_cell('#', 7));
  select_role(kRoleHighlightedWindow);
  std::optional<std::string> result = edit(5, "ab", 1, {"\x7f", "\r"});
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "b");
  EXPECT_EQ(::test::row_text(5, 9, 8), " b     #");
  EXPECT_EQ(cell_attr(cell_at(5, 14)), screen().role_attributes[kRoleHighlightedWindow]);
  // While waiting for the first key the field was drawn with the cursor at
  // its offset.
  ASSERT_EQ(key_feed().snapshots.size(), 2u);
  const test::Snapshot& before = key_feed().snapshots[0];
  EXPECT_EQ(before.row(5, 10, 5), "ab   ");
  EXPECT_EQ(before.screen.cursor_row, 5);
  EXPECT_EQ(before.screen.cursor_column, 11);
  EXPECT_NE(before.screen.cursor_shape.start, 0x20);
  EXPECT_EQ(screen().cursor_shape.start, 0x20);
}

TEST_F(LineEditorTest, InsertModeShowsTheTallCursor) {
  screen().normal_cursor = {6, 7};
  edit(5, "", 0, {test::kIns, test::kIns, "\r"});
  // Three chunks give three snapshots, and number i shows the effect of the i chunks before it.
  // Insert moves the cursor's start line from 6 to 5.
  const auto& shots = key_feed().snapshots;
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[1].screen.cursor_shape.start, 5);  // insert on
  EXPECT_EQ(shots[2].screen.cursor_shape.start, 6);  // off again
}

TEST_F(LineEditorTest, EscReturnsNothingAndLeavesNoHistory) {
  EditOptions options;
  std::optional<std::string> result = edit(10, "old", 3, {"typed", "\x1b"}, &options);
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(options.exit_code, 2);
  EXPECT_TRUE(history().empty());
  EXPECT_TRUE(prompt_state().edit_buffer.empty());
}

TEST_F(LineEditorTest, EnterTwiceWithoutChangesKeepsOneEntry) {
  ASSERT_EQ(edit(10, "same", 0, {"\r"}), "same");
  EXPECT_EQ(history(), std::vector<std::string>{"same"});
  // The answer equals the newest entry, so it is not added again. An equal entry further back does
  // not prevent adding, as "first" shows in the browsing test.
  ASSERT_EQ(edit(10, "same", 0, {"\r"}), "same");
  EXPECT_EQ(history(), std::vector<std::string>{"same"});
}

TEST_F(LineEditorTest, HistoryKeepsAnswersNotEmptyOnesAndAtMostEleven) {
  for (int i = 0; i < 12; ++i) edit(10, "", 0, {"n" + std::to_string(i) + "\r"});
  ASSERT_EQ(history().size(), 11u);
  EXPECT_EQ(history().front(), "n1");
  EXPECT_EQ(history().back(), "n11");
  // An empty answer is not kept, and the oldest went when the field began.
  edit(10, "", 0, {"\r"});
  ASSERT_EQ(history().size(), 10u);
  EXPECT_EQ(history().front(), "n2");
  // Fields outside the history leave it alone.
  EditOptions options;
  options.flags = kEditNoHistory;
  edit(10, "", 0, {"private\r"}, &options);
  EXPECT_EQ(history().size(), 10u);
  EXPECT_EQ(history().back(), "n11");
}

TEST_F(LineEditorTest, UpAndDownBrowseTheHistory) {
  using test::kDown;
  using test::kUp;
  edit(10, "", 0, {"first\r"});
  edit(10, "", 0, {"second\r"});
  // Up shows the answers from the newest; the oldest refuses further Up and
  // the start text (newest entry) refuses Down.
  EXPECT_EQ(edit(10, "start", 0, {kUp, "\r"}), "second");
  EXPECT_EQ(history(), (std::vector<std::string>{"first", "second"}));
  // Two Ups reach "first" and the third is refused. The answer differs from the newest entry, so
  // the history becomes first, second, first.
  EXPECT_EQ(edit(10, "start", 0, {kUp, kUp, kUp, "\r"}), "first");
  // With that history the field shows first, second, first, start; the third Down is refused at
  // the start text, which Enter accepts.
  EXPECT_EQ(edit(10, "start", 0, {kUp, kUp, kDown, kDown, kDown, "\r"}), "start");
  EXPECT_EQ(history(), (std::vector<std::string>{"first", "second", "first", "start"}));
  // A picked entry replaces the field and puts the cursor at its start.
  EXPECT_EQ(edit(10, "x", 0, {kUp, "S\r"}), "Start");
  // Without history Up is refused.
  EditOptions options;
  options.flags = kEditNoHistory;
  EXPECT_EQ(edit(10, "mine", 0, {kUp, "\r"}, &options), "mine");
}

// An exit key accepts the text as Enter does, history included, but reports its own bit; 1 and 2
// belong to Enter and Esc. The third case allows two exit keys, yet the code is 16, the bit of the
// key pressed.
TEST_F(LineEditorTest, ExitKeysEndEditingWithTheirBit) {
  struct Case {
    std::uint16_t exit_keys;
    std::string key;
    std::uint16_t code;
  } cases[] = {
      {kExitPgUp, test::kPgUp, 4},
      {kExitPgDn, test::kPgDn, 8},
      {kExitF5 | kExitPgUp, test::kF5, 16},
      {kExitF6, "\x1b[17~", 32},
  };
  for (const Case& c : cases) {
    SetUp();
    EditOptions options;
    options.exit_keys = c.exit_keys;
    std::optional<std::string> result = edit(10, "abc", 3, {"d", c.key}, &options);
    ASSERT_TRUE(result.has_value()) << c.code;
    EXPECT_EQ(*result, "abcd");
    EXPECT_EQ(options.exit_code, c.code);
    EXPECT_EQ(history(), std::vector<std::string>{"abcd"});
  }
  // F5 that is not an exit key is refused.
  EditOptions options;
  EXPECT_EQ(edit(10, "abc", 0, {test::kF5, "\r"}, &options), "abc");
  EXPECT_EQ(options.exit_code, 1);
}

std::optional<std::string> window_paths(int direction) {
  return direction < 0 ? "C:\\PREV" : "D:\\NEXT";
}
std::optional<std::string> picked_tree() { return "C:\\TREE\\PICK"; }
std::optional<std::string> nothing_picked() { return std::nullopt; }
// Runs a second editor while the outer one waits for its picker. Both use the same key feed,
// output position and prompt state, so the outer field must not rely on these staying unchanged.
std::optional<std::string> nested_prompt() {
  set_position(20, 0);
  edit_line(30, "", 0, nullptr);
  return std::nullopt;
}

TEST_F(LineEditorTest, WindowPathsAndTheTreePickerReplaceTheField) {
  set_window_path_hook(window_paths);
  set_tree_pick_hook(picked_tree);
  EXPECT_EQ(edit(20, "abc", 3, {test::kPgUp, "\r"}), "C:\\PREV");
  EXPECT_EQ(edit(20, "abc", 3, {test::kPgDn, "X\r"}), "X:\\NEXT");
  EXPECT_EQ(edit(20, "abc", 3, {"\x1bt", "\r"}), "C:\\TREE\\PICK");
  EXPECT_EQ(::test::row_text(5, 10, 20), "C:\\TREE\\PICK        ");
  set_tree_pick_hook(nothing_picked);
  EXPECT_EQ(edit(20, "abc", 1, {"\x1bt", "X\r"}), "aXc");
  // A picker that asks something itself leaves the field as it was.
  set_tree_pick_hook(nested_prompt);
  // The nested prompt takes "other" and its Enter; X then lands at offset 1 of the outer field, so
  // text and cursor both came through.
  EXPECT_EQ(edit(20, "abc", 1, {"\x1bt", "other\r", "X\r"}), "aXc");
  EXPECT_EQ(::test::row_text(5, 10, 4), "aXc ");
}

TEST_F(LineEditorTest, MouseClicksActAsEnterAndEsc) {
  enable_mouse();
  EXPECT_EQ(edit(10, "abc", 0, {"x", test::mouse_press(0, 20, 3)}), "xbc");
  enable_mouse();
  EditOptions options;
  EXPECT_FALSE(edit(10, "abc", 0, {"y", test::mouse_press(2, 12, 40)}, &options).has_value());
  EXPECT_EQ(options.exit_code, 2);
  // Double clicks, as the mouse reader reports them.
  struct Case {
    KeyCode event;
    std::uint16_t exit_code;
  } doubles[] = {{kMouseLeftDouble, 1}, {kMouseRightDouble, 2}, {kMouseLeftHeld, 1}};
  // The event is pushed back as a ready key code, so no click timing is involved. A double click
  // ends the field before the queued z is read; a held button does nothing and needs the Enter.
  // The expected codes 1, 2, 1 each differ from the one the previous call left in options, so a
  // stale value would show.
  for (const Case& c : doubles) {
    push_back_key(c.event);
    feed({c.event == kMouseLeftHeld ? "\r" : "z"});
    set_position(5, 10);
    edit_line(10, "abc", 0, &options);
    EXPECT_EQ(options.exit_code, c.exit_code) << c.event;
    test::feed_reset();
  }
  // Releases and motion do nothing.
  enable_mouse();
  EXPECT_EQ(edit(10, "abc", 0, {test::mouse_release(0, 3, 3) + "\x1b[<35;5;5M", "\r"}), "abc");
}

TEST_F(LineEditorTest, PathPromptButtonsOnTheTopEdge) {
  enable_mouse();
  set_window_path_hook(window_paths);
  set_tree_pick_hook(picked_tree);
  PromptState& s = prompt_state();
  struct Case {
    int offset;
    const char* result;
  } cases[] = {{1, "C:\\TREE\\PICK"}, {3, "C:\\PREV"}, {5, "D:\\NEXT"}, {2, "abc"}};
  // Offsets count from button_column: 1 is the tree picker, 3 the PgUp path, 5 the PgDn path, and
  // 2 falls between buttons and leaves the text as it was.
  for (const Case& c : cases) {
    enable_mouse();
    s.path_prompt = true;
    s.button_row = 3;
    s.button_column = 50;
    set_mouse_cell(3, 50 + c.offset);
    std::string click =
        test::mouse_press(0, 3, 50 + c.offset) + test::mouse_release(0, 3, 50 + c.offset);
    EXPECT_EQ(edit(20, "abc", 0, {click, "\r"}), c.result) << c.offset;
  }
}

}  // namespace
}  // namespace ui
