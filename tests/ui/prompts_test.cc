/*
 * Runs the message boxes, key questions and line prompts on the in-memory cell buffer, with input
 * taken from a scripted feed instead of a terminal. A test queues its chunks first and then calls
 * the prompt, since the call returns only once it is answered. While a prompt waits for a chunk
 * the feed records a snapshot, which is how a test sees a box that is gone by the time the call
 * returns. What the prompt leaves behind is checked by comparing the buffer before and after.
 * Mouse, hooks and the DOS error number are shared program state, so tests set them explicitly.
 */
#include "ui/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/dos.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "support/program_reset.h"
#include "support/screen_text.h"

namespace ui {
namespace {

using test::feed;
using test::key_feed;

class PromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    clear_screen();
    // Each row is filled with its own letter, 'a' in row 0 to 'y' in row 24, so cells put back
    // into the wrong row make the comparison fail.
    for (int r = 0; r < 25; ++r) put_string_at(std::string(80, static_cast<char>('a' + r % 26)), r, 0);
    test::input_reset(500);
    dos::set_dos_last_error(0);
  }
  void TearDown() override {
    test::input_release();
    ::test::reset_program_state();
    dos::set_dos_last_error(0);
  }
  static std::vector<Cell> cells() {
    return {screen().cells.begin(), screen().cells.begin() + 25 * kScreenColumns};
  }
  // mouse_init asks detect whether a mouse is there, so the replacement has to be in place before
  // that call.
  static void enable_mouse() {
    mouse().detect = [] { return true; };
    set_use_mouse(true);
    mouse_init();
  }
};

TEST_F(PromptsTest, LayoutPutsTheFieldBesideOrBelowTheText) {
  // The width is text plus field plus a margin of one on each side: 20 + 10 + 2 = 32, centred at
  // (80 - 32) / 2 = 24. Past 76 characters the field moves two rows down and the longer part
  // decides, as in 66 + 2 = 68. A footer also adds two rows and can set the width: 21 + 2 = 23.
  struct Case {
    int text_length, field_width;
    const char* footer;
    int left;
    int height, width, box_left, field_row, field_column;
  } cases[] = {
      {20, 10, "", 0, 3, 32, 24, 1, 21},
      {75, 1, "", 0, 3, 78, 1, 1, 76},   // 76 together: one line
      {76, 1, "", 0, 5, 78, 1, 3, 1},    // 77 together: a second line
      {11, 66, "", 0, 5, 68, 6, 3, 1},
      {10, 0, "Press ESC to continue", 0, 5, 23, 28, 1, 11},  // footer wider
      {30, 20, "Press ESC to quit", 0, 5, 52, 14, 1, 31},
      {10, 5, "", 7, 3, 17, 7, 1, 11},    // the given column
  };
  for (const Case& c : cases) {
    // The trace number packs both inputs: 7501 is a text of 75 with a field of 1.
    SCOPED_TRACE(c.text_length * 100 + c.field_width);
    PopupBox box;
    InputField field;
    field.width = static_cast<std::uint8_t>(c.field_width);
    std::string text(static_cast<std::size_t>(c.text_length), 'T');
    layout_prompt_box(box, &field, "Title", text, c.footer, 11, c.left);
    EXPECT_EQ(box.top, 11);
    EXPECT_EQ(box.height, c.height);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.left, c.box_left);
    EXPECT_EQ(field.row, c.field_row);
    EXPECT_EQ(field.column, c.field_column);
    EXPECT_EQ(::test::row_text(12, box.left + 1, c.text_length), text);
    EXPECT_EQ(cell_attr(cell_at(12, box.left + 1)), screen().role_attributes[kRoleWindow]);
    // top and left name the first cell inside the box. The frame lies one cell further out, so its
    // upper corner is in row 10 and its lower one in row 11 + height.
    EXPECT_EQ(cell_char(cell_at(10, box.left - 1)), 0xC9);
    EXPECT_EQ(cell_char(cell_at(11 + c.height, box.left + c.width)), 0xBC);
    EXPECT_EQ(::test::row_text(10, box.left + 1, 7), " Title ");
    std::string footer = c.footer;
    if (!footer.empty()) {
      // The footer is centred on the last inside row: 17 characters in 52 columns leave 35, so it
      // starts 17 columns in, at 14 + 17 = 31.
      int column = box.left + (c.width - static_cast<int>(footer.size())) / 2;
      EXPECT_EQ(::test::row_text(11 + c.height - 1, column, static_cast<int>(footer.size())),
                footer);
    }
    box_close(box);
  }
}

TEST_F(PromptsTest, MessageBoxWaitsForEscAndRestoresTheScreen) {
  std::vector<Cell> before = cells();
  // Only ESC closes this box. The other two chunks are read and ignored, and each leads to a
  // further wait, which gives the three snapshots.
  feed({"x\r", test::kPgUp, "\x1b"});
  message_box(0, 0, {"Cannot find ", "FOO.TXT"});
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(screen().role, kRoleNormal);
  ASSERT_EQ(key_feed().snapshots.size(), 3u);
  // All three waits showed the box: 23 columns inside for the footer.
  for (const test::Snapshot& shot : key_feed().snapshots) {
    EXPECT_EQ(shot.row(12, 28, 23), " Cannot find FOO.TXT   ");
    EXPECT_EQ(shot.row(15, 28, 23), " Press ESC to continue ");
    EXPECT_EQ(shot.cell(10, 27), make_cell(0xC9, screen().role_attributes[kRoleWindow]));
    EXPECT_EQ(shot.cell(16, 51), make_cell(0xBC, screen().role_attributes[kRoleWindow]));
  }
}

TEST_F(PromptsTest, MessageBoxJoinsPartsAndTheSystemMessage) {
  // The system text needs the flag as well as a number, as the last case shows. For 38 nothing is
  // added although error_message has a text for it, so the message box makes that choice
  // separately.
  struct Case {
    int flags;
    int error;
    std::string shown;
  } cases[] = {
      {kMessageSystemError, 13, "Cannot open X: Permission denied"},
      {kMessageSystemError, 37, "Cannot open X: Unknown error"},
      {kMessageSystemError, 38, "Cannot open X: "},
      {kMessageSystemError, dos::kErrNotEmpty, "Cannot open X: Directory not empty"},
      {kMessageSystemError, 3, "Cannot open X: "},
      {0, 13, "Cannot open X: "},
  };
  for (const Case& c : cases) {
    // Starting afresh empties the snapshots, so index 0 belongs to this case. It also zeroes the
    // DOS error, which is why the number is set afterwards.
    SetUp();
    dos::set_dos_last_error(c.error);
    feed({"\x1b"});
    message_box(c.flags | kMessageQuiet, 0, {"Cannot ", "open X: "});
    ASSERT_EQ(key_feed().snapshots.size(), 1u);
    int width = std::max(static_cast<int>(c.shown.size()), 21) + 2;
    int left = (80 - width) / 2;
    // Reading one cell more than the inside width takes in the right frame, so a box that is too
    // wide fails too. For "Permission denied" the text has 32 characters, the width is 34 and the
    // left column 23.
    EXPECT_EQ(key_feed().snapshots[0].row(12, left, width + 1),
              " " + c.shown + std::string(static_cast<std::size_t>(width - 1) - c.shown.size(), ' ') + "\xBA")
        << c.error;
  }
  // Parts are cut at 76 characters altogether.
  SetUp();
  feed({"\x1b"});
  message_box(kMessageSystemError, 0, {std::string(70, 'x'), "0123456789"});
  EXPECT_EQ(key_feed().snapshots[0].row(12, 1, 78), " " + std::string(70, 'x') + "012345 ");
}

TEST_F(PromptsTest, MessageBoxWithACodeAbandonsAfterClosing) {
  enable_mouse();
  std::vector<Cell> before = cells();
  feed({test::mouse_press(0, 12, 40) + test::mouse_release(0, 12, 40), test::mouse_press(2, 12, 40)});
  try {
    message_box(0, 12, {"No memory to save screen image"});
    // Reached only if message_box returns normally; a nonzero code has to end in the exception.
    ADD_FAILURE() << "no abandon";
  } catch (const AbandonCommand& abandon) {
    EXPECT_EQ(abandon.code, 12);
  }
  // The exception leaves the caller no chance to clean up, so the box must be closed and its saved
  // cells released before the throw.
  EXPECT_EQ(cells(), before);
  EXPECT_EQ(screen_depth().rects, 0);
}

TEST_F(PromptsTest, AskKeyAnswers) {
  // Keys come back as typed: 'y' is not raised to upper case and Enter is not turned into an
  // answer, so the caller decides what they mean. The letter passed to ask_key is what a left
  // press returns; a right press counts as ESC.
  struct Case {
    std::string input;
    KeyCode answer;
  } cases[] = {
      {"y", 'y'},
      {"\r", kKeyEnter},
      {"\x1b", kKeyEsc},
      {test::kPgUp, kKeyPgUp},
      {test::mouse_press(0, 12, 40), 'Y'},
      {test::mouse_press(2, 12, 40), kKeyEsc},
      // A left release and motion are passed over.
      {test::mouse_release(0, 12, 40) + "\x1b[<35;1;1M", 'n'},
  };
  for (const Case& c : cases) {
    SetUp();
    enable_mouse();
    std::vector<Cell> before = cells();
    // The extra "n" ends the prompt in the case whose input is passed over. In the others the
    // prompt is answered before reaching it.
    feed({c.input, "n"});
    EXPECT_EQ(ask_key("Overwrite? (y/N): ", 'Y'), c.answer) << c.input;
    EXPECT_EQ(cells(), before);
    // Bit 5 of the start line, 20h, hides a text-mode cursor, so the prompt has to leave it hidden
    // again.
    EXPECT_EQ(screen().cursor_shape.start, 0x20);
  }
  // The mouse reader's double clicks give the same answers.
  SetUp();
  // Double clicks are pushed back as finished key codes, so no press and release times have to be
  // arranged.
  push_back_key(kMouseLeftDouble);
  EXPECT_EQ(ask_key("Go? (Y/n): ", 'Y'), 'Y');
  push_back_key(kMouseRightDouble);
  EXPECT_EQ(ask_key("Go? (Y/n): ", 'Y'), kKeyEsc);
}

TEST_F(PromptsTest, AskKeyShowsAFieldAndCursorAfterTheQuestion) {
  feed({"n"});
  ask_key_at("Interrupt? (Y/n): ", 'Y', 5, 3);
  ASSERT_EQ(key_feed().snapshots.size(), 1u);
  const test::Snapshot& shot = key_feed().snapshots[0];
  // 18 characters and a field of one: 21 inside, at the given place.
  EXPECT_EQ(shot.row(6, 3, 21), " Interrupt? (Y/n):   ");
  // The field follows the question at 3 + 1 + 18 = 22 and has its own attribute, so even an empty
  // one stands out.
  EXPECT_EQ(shot.cell(6, 22), make_cell(' ', screen().role_attributes[kRoleHighlightedWindow]));
  EXPECT_EQ(shot.cell(6, 24), make_cell(0xBA, screen().role_attributes[kRoleWindow]));
  EXPECT_EQ(shot.row(4, 2, 23), "\xC9" + std::string(21, '\xCD') + "\xBB");
  EXPECT_EQ(shot.screen.cursor_row, 6);
  EXPECT_EQ(shot.screen.cursor_column, 22);
  EXPECT_NE(shot.screen.cursor_shape.start, 0x20);
}

TEST_F(PromptsTest, InputLineEditsTheDefaultInABox) {
  std::vector<Cell> before = cells();
  // Two backspaces cut "C:\DOCS" to "C:\DO" before XY is added. The first snapshot precedes these
  // keys and therefore still shows the whole default.
  feed({"\x7f\x7f", "XY\r"});
  std::optional<std::string> result = input_line("Copy file", "Copy to which dir? ", "C:\\DOCS", 7, 30, nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "C:\\DOXY");
  EXPECT_EQ(cells(), before);
  const test::Snapshot& shot = key_feed().snapshots[0];
  // 19 + 30 = 49 content, 51 inside, left (80 - 51) / 2 = 14.
  EXPECT_EQ(shot.row(10, 13, 13), "\xC9\xCD Copy file ");
  EXPECT_EQ(shot.row(12, 14, 51), " Copy to which dir? C:\\DOCS" + std::string(24, ' '));
  EXPECT_EQ(shot.cell(12, 34), make_cell('C', screen().role_attributes[kRoleHighlightedWindow]));
  EXPECT_EQ(shot.row(15, 31, 17), "Press ESC to quit");
  // The field starts at 14 + 1 + 19 = 34, and the cursor stands seven characters further on,
  // behind the default.
  EXPECT_EQ(shot.screen.cursor_column, 41);
  // No buttons outside path prompts.
  EXPECT_EQ(shot.row(10, 57, 7), std::string(7, '\xCD'));

  // ESC discards what was typed and gives no value at all, which a caller can tell from an empty
  // line entered with Enter.
  feed({"gone", "\x1b"});
  EXPECT_FALSE(input_line(nullptr, "Name: ", nullptr, 0, 12, nullptr).has_value());
}

TEST_F(PromptsTest, PathPromptShowsButtonsAndClearsTheFlag) {
  enable_mouse();
  set_window_path_hook([](int) -> std::optional<std::string> { return "D:\\WORK"; });
  set_path_prompt(true);
  // Inside width 51 and left 14: the buttons start at column 14 + 51 - 8.
  set_mouse_cell(10, 60);
  // The click hits the up arrow in column 60 and brings the hook's directory into the field; the
  // Enter after it accepts that text. The mouse cell was put there beforehand so that the press
  // needs no motion first.
  feed({test::mouse_press(0, 10, 60) + test::mouse_release(0, 10, 60), "\r"});
  std::optional<std::string> result = input_line(nullptr, "Copy to which dir? ", "", 0, 30, nullptr);
  EXPECT_EQ(result, "D:\\WORK");
  EXPECT_EQ(key_feed().snapshots[0].row(10, 57, 7), " T \x18 \x19 ");
  // The flag holds for one prompt only, so a caller sets it anew before each path prompt.
  EXPECT_FALSE(prompt_state().path_prompt);
  // The next prompt is a plain one: a click there is Enter.
  enable_mouse();
  set_mouse_cell(10, 60);
  feed({test::mouse_press(0, 10, 60)});
  EXPECT_EQ(input_line(nullptr, "Copy to which dir? ", "A", 0, 30, nullptr), "A");
  // The feed was not reset in between: the first prompt waited twice and used snapshots 0 and 1,
  // so this prompt begins at 2.
  EXPECT_EQ(key_feed().snapshots[2].row(10, 57, 7), std::string(7, '\xCD'));
}

int g_help_calls = 0;

TEST_F(PromptsTest, F1OpensHelpAndThePromptKeepsWaiting) {
  g_help_calls = 0;
  set_help_hook([] { ++g_help_calls; });
  // Help is called in the middle of the input, and the "ab" typed before it must survive for the
  // result to be "abc".
  feed({"ab", "\x1bOP", "c\r"});
  EXPECT_EQ(input_line(nullptr, "Name: ", nullptr, 0, 12, nullptr), "abc");
  feed({"\x1bOP", "\x1b"});
  message_box(kMessageQuiet, 0, {"Done"});
  feed({"\x1bOP", "y"});
  EXPECT_EQ(ask_key("Sure? (y/N): ", 'Y'), 'y');
  EXPECT_EQ(g_help_calls, 3);
  EXPECT_TRUE(key_feed().chunks.empty());
  set_help_hook(nullptr);
}

TEST(PromptTextTest, HelpersAndErrorMessages) {
  std::string text = "abc";
  append_limited(text, "defgh", 6);
  EXPECT_EQ(text, "abcdef");
  append_limited(text, "x", 6);
  EXPECT_EQ(text, "abcdef");
  append_limited(text, "x", 3);  // already past the limit: unchanged
  EXPECT_EQ(text, "abcdef");
  // The '#' filler shows where copy_padded stops: exactly the given width is written, with no
  // terminating NUL after it.
  char out[6] = {'#', '#', '#', '#', '#', '#'};
  copy_padded(out, "ab", 4, '.');
  EXPECT_EQ(std::string(out, 6), "ab..##");
  copy_padded(out, "abcdefgh", 5, '.');
  EXPECT_EQ(std::string(out, 6), "abcde#");

  // Numbers without a text give an empty string and not a null pointer, which EXPECT_STREQ would
  // report as different.
  struct Case {
    int number;
    const char* message;
  } cases[] = {{0, "Error 0"},  {1, ""},   {2, "No such file or directory"}, {5, ""},
               {13, "Permission denied"}, {18, "Cross-device link"}, {35, ""},
               {36, "Resource deadlock would occur"}, {37, "Unknown error"}, {-1, ""},
               {38, "Unknown error"}, {dos::kErrNotEmpty, "Directory not empty"},
               {dos::kErrDamaged, "Disk is damaged"}, {dos::kErrPathTooLong, "Path too long"},
               {dos::kErrOutsideDrives, "Not under any drive"}};
  for (const Case& c : cases) EXPECT_STREQ(error_message(c.number), c.message) << c.number;
}

}  // namespace
}  // namespace ui
