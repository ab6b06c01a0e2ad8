/*
 * Checks the critical-error box, the count of breaks and the interrupt question against a whole
 * screen. The fixture fills 25 rows with dots and keeps a copy in g_before, so a box that closes
 * properly leaves cells() equal to that copy. Answers are queued with feed() before the handler is
 * called. What a box showed while open is read afterwards from the snapshot the feed records when
 * a waiting reader takes a chunk.
 */
#include "ui/interrupts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/terminal.h"
#include "tests/ui/key_feed.h"
#include "ui/keyboard.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "support/program_reset.h"

namespace ui {
namespace {

using test::feed;
using test::key_feed;

// Thrown from the test's abort hook, so that control leaves critical_error_handler without ending
// the test process.
struct AbortCalled {};

// The hooks set by these tests are lambdas that capture nothing, so what they see is left in
// globals.
bool g_help_opened = false;
bool g_screen_restored_at_abort = false;
std::vector<Cell> g_before;

std::vector<Cell> cells() {
  return {screen().cells.begin(), screen().cells.begin() + 25 * kScreenColumns};
}

class InterruptsTest : public ::testing::Test {
 protected:
  // Tests with a table call this again for each case and then expect exactly one snapshot, so the
  // reset has to empty the key feed too.
  void SetUp() override {
    ::test::reset_program_state();
    clear_screen();
    for (int r = 0; r < 25; ++r) put_string_at(std::string(80, '.'), r, 0);
    // A waiting Esc counts at once, as it does once ESCDELAY has passed.
    keyboard().configured = true;
    keyboard().escape_delay_ms = 0;
    set_hangup_hook([] {});
    set_help_hook([] { g_help_opened = true; });
    g_help_opened = false;
    platform::clock_set_ticks(100);
    // Copied last, once the dots are drawn; later comparisons rest on it.
    g_before = cells();
  }
  void TearDown() override {
    ::test::reset_program_state();
    term::set_input_source(nullptr);
  }
};

dos::CriticalError disk_error(int drive, int code) {
  dos::CriticalError e;
  e.device_word = static_cast<std::uint16_t>(drive);
  e.code = static_cast<std::uint8_t>(code);
  return e;
}
// Sets bit 15 of the device word, which the small drive numbers of disk_error leave clear. With an
// empty name the box shows the FAT text instead of a device line.
dos::CriticalError device_error(const char* name, int code) {
  dos::CriticalError e;
  e.device_word = 0x8000;
  e.code = static_cast<std::uint8_t>(code);
  e.device_name = name;
  return e;
}

TEST_F(InterruptsTest, CriticalErrorBoxTexts) {
  // The names show the trimming: "LPT1" loses its trailing blanks and "LONGNAME9" is cut to eight
  // characters. For the low four bits, 0x1B gives 11, a read error.
  struct Case {
    dos::CriticalError error;
    std::string first_line;  // from column 11
  } cases[] = {
      {disk_error(0, 2), "Error accessing drive A: - Drive not ready"},
      {disk_error(2, 0), "Error accessing drive C: - Write protected disk"},
      {disk_error(3, 0x1B), "Error accessing drive D: - Read error"},  // low four bits
      {disk_error(7, 13), "Error accessing drive H: - Unknown error"},
      {device_error("PRN", 9), "PRN device error - Printer out of paper"},
      {device_error("LPT1    ", 10), "LPT1 device error - Write fault"},
      {device_error("LONGNAME9", 12), "LONGNAME device error - General failure"},
      {device_error("", 2), "Invalid memory FAT image - BIG TROUBLE!"},
  };
  const std::uint8_t window = screen().role_attributes[kRoleWindow];
  for (const Case& c : cases) {
    SetUp();
    feed({"r"});
    EXPECT_EQ(critical_error_handler(c.error), dos::CriticalAnswer::kRetry);
    EXPECT_EQ(cells(), g_before);
    ASSERT_EQ(key_feed().snapshots.size(), 1u);
    const test::Snapshot& shot = key_feed().snapshots[0];
    // Pads the line to the 54 columns inside the frame, less one leading space: the 42 characters
    // of the drive A: text leave 11 blanks.
    std::string width(54 - c.first_line.size() - 1, ' ');
    EXPECT_EQ(shot.row(11, 10, 54), " " + c.first_line + width) << c.first_line;
    EXPECT_EQ(shot.row(9, 9, 27), "\xC9\xCD Critical Error Handler \xCD");
    EXPECT_EQ(shot.row(13, 15, 44), "Correct the problem and enter R to Retry or ");
    EXPECT_EQ(shot.row(14, 15, 44), "enter A to Abort Folimare and return to DOS.");
    EXPECT_EQ(shot.row(16, 29, 17), "Retry or Abort?  ");
    // The prompt's 17 characters start at column 29, so its last blank, at column 45, is the
    // highlighted answer field where the cursor stands.
    EXPECT_EQ(shot.cell(16, 45), make_cell(' ', screen().role_attributes[kRoleHighlightedWindow]));
    EXPECT_EQ(shot.cell(16, 29), make_cell('R', window));
    EXPECT_EQ(shot.cell(18, 64), make_cell(0xBC, window));
    EXPECT_EQ(shot.row(17, 10, 54), std::string(54, ' '));
    EXPECT_EQ(shot.screen.cursor_row, 16);
    EXPECT_EQ(shot.screen.cursor_column, 45);
    // A start of 0x20 hides the cursor, as in the BIOS: it shows while the box waits and is hidden
    // again afterwards.
    EXPECT_NE(shot.screen.cursor_shape.start, 0x20);
    EXPECT_EQ(screen().cursor_shape.start, 0x20);
  }
}

TEST_F(InterruptsTest, CriticalErrorTakesOnlyROrA) {
  mouse().detect = [] { return true; };
  set_use_mouse(true);
  mouse_init();
  select_role(kRoleTagged);
  // Esc, Enter, other letters, F1 and the mouse do nothing; r retries.
  feed({"\x1b", "\r", "x", "\x1bOP", test::mouse_press(0, 16, 45), "q", "r"});
  EXPECT_EQ(critical_error_handler(disk_error(0, 2)), dos::CriticalAnswer::kRetry);
  EXPECT_FALSE(g_help_opened);
  // An empty queue proves that the handler read past each ignored chunk, the click on the answer
  // field included, before "r" ended it.
  EXPECT_TRUE(key_feed().chunks.empty());
  EXPECT_EQ(screen().role, kRoleTagged);  // the role before the box
  feed({"R"});
  EXPECT_EQ(critical_error_handler(disk_error(0, 2)), dos::CriticalAnswer::kRetry);
}

TEST_F(InterruptsTest, AbortRunsTheShutdownAfterClosingTheBox) {
  for (const char* key : {"a", "A"}) {
    SetUp();
    g_screen_restored_at_abort = false;
    // Runs inside critical_error_handler, so the comparison catches a box still open when the
    // shutdown begins.
    set_abort_hook([] {
      g_screen_restored_at_abort = cells() == g_before;
      throw AbortCalled{};
    });
    feed({"z", key});
    EXPECT_THROW(critical_error_handler(device_error("PRN", 9)), AbortCalled) << key;
    EXPECT_TRUE(g_screen_restored_at_abort);
  }
}

TEST_F(InterruptsTest, AbortWithoutShutdownEndsTheProcess) {
  // In this style the child process runs the test from its start instead of carrying on from a
  // bare fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        feed({"a"});
        critical_error_handler(disk_error(0, 2));
      },
      ::testing::ExitedWithCode(1), "");
}

dos::CriticalAnswer other_hook(const dos::CriticalError&) { return dos::CriticalAnswer::kRetry; }

TEST_F(InterruptsTest, InstallAndRemoveTheHandlers) {
  dos::set_critical_error_hook(other_hook);
  term::interrupt_signals().store(3);  // before install: not breaks
  install_handlers();
  EXPECT_EQ(dos::critical_error_hook(), &critical_error_handler);
  EXPECT_EQ(break_count(), 0);
  // Two signals and one call of break_handler make 3; had the 3 signals stored before install
  // counted, it would be 6.
  term::interrupt_signals().fetch_add(2);
  break_handler();
  EXPECT_EQ(break_count(), 3);
  clear_breaks();
  EXPECT_EQ(break_count(), 0);
  remove_handlers();
  EXPECT_EQ(dos::critical_error_hook(), &other_hook);
  term::interrupt_signals().fetch_add(1);  // while removed: not a break
  EXPECT_EQ(break_count(), 0);
  // A second install starts counting afresh, so the signal that came while removed stays
  // uncounted.
  install_handlers();
  EXPECT_EQ(break_count(), 0);
  remove_handlers();
  // remove_handlers put other_hook back, so it is cleared here by hand.
  dos::set_critical_error_hook(nullptr);
}

// A key typed before the check, waiting in the keyboard buffer.
void type_ahead(std::uint8_t character, std::uint8_t scan) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(keyboard_put_pair({character, scan}));
}

TEST_F(InterruptsTest, CheckInterruptLeavesOtherKeysWaiting) {
  install_handlers();
  EXPECT_EQ(check_interrupt(), 0);  // nothing waits
  type_ahead('x', 45);
  type_ahead(0, 72);  // Up
  EXPECT_EQ(check_interrupt(), 0);
  EXPECT_EQ(get_key(), 'x');
  EXPECT_EQ(check_interrupt(), 0);
  EXPECT_EQ(get_key(), kKeyUp);
  EXPECT_EQ(cells(), g_before);
  EXPECT_TRUE(key_feed().snapshots.empty());  // no question was asked
}

TEST_F(InterruptsTest, CheckInterruptAsksAfterABreakKey) {
  // Only n or N gives 0; Enter, Esc and even q count as yes.
  struct Case {
    KeyPair waiting;
    std::string answer;
    int result;
  } cases[] = {
      {{27, 1}, "n", 0},  {{27, 1}, "N", 0},    {{27, 1}, "y", 1},
      {{3, 46}, "\r", 1}, {{21, 22}, "\x1b", 1}, {{3, 46}, "q", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.waiting.character) + c.answer);
    SetUp();
    install_handlers();
    type_ahead(c.waiting.character, c.waiting.scan);
    type_ahead('z', 44);  // typed after it: thrown away with the question
    feed({c.answer});
    EXPECT_EQ(check_interrupt(), c.result);
    EXPECT_EQ(break_count(), 0);
    EXPECT_EQ(cells(), g_before);
    ASSERT_EQ(key_feed().snapshots.size(), 1u);
    EXPECT_EQ(key_feed().snapshots[0].row(12, 30, 18), "Interrupt? (Y/n): ");
    int waiting = 0;
    EXPECT_EQ(peek_key(waiting), 0);
  }
}

TEST_F(InterruptsTest, BreaksAskAndDiscardTypedAheadKeys) {
  install_handlers();
  mouse().detect = [] { return true; };
  set_use_mouse(true);
  mouse_init();
  // No break key is in the buffer here, only letters, so the count alone must bring up the
  // question.
  break_handler();
  type_ahead('a', 30);
  type_ahead('b', 48);
  feed({test::mouse_press(0, 12, 40)});
  EXPECT_EQ(check_interrupt(), 1);  // a left click answers Y
  int waiting = 0;
  EXPECT_EQ(peek_key(waiting), 0);
  term::interrupt_signals().fetch_add(1);  // SIGINT
  feed({"n"});
  EXPECT_EQ(check_interrupt(), 0);
  EXPECT_EQ(check_interrupt(), 0);  // cleared: no second question
  // Three checks but two snapshots: the last one asked nothing.
  EXPECT_EQ(key_feed().snapshots.size(), 2u);
}

}  // namespace
}  // namespace ui
