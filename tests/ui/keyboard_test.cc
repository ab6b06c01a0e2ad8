#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/fake_input.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {
namespace {

using fm_test::fake_input;

class Keyboard : public testing::Test {
 protected:
  void SetUp() override { fm_test::install_fake_input(); }
  void TearDown() override {
    screen_attach_backend(nullptr);
    fm_test::remove_fake_input();
  }
  static void type(const std::string& bytes) { fake_input().bytes += bytes; }
};

TEST_F(Keyboard, ScanCodeTableBoundaries) {
  const std::pair<int, KeyCode> cases[] = {
      {-1, 0},   {0, 0},     {15, 0},    {16, 176}, {25, 175}, {26, 0},   {29, 0},
      {30, 160}, {38, 171},  {39, 0},    {43, 0},   {44, 185}, {50, 172}, {51, 0},
      {58, 0},   {59, 140},  {68, 149},  {69, 0},   {70, 0},   {71, 134}, {72, 130},
      {73, 132}, {74, 0},    {75, 128},  {76, 0},   {77, 129}, {78, 0},   {79, 135},
      {80, 131}, {81, 133},  {82, 136},  {83, 137}, {84, 200}, {93, 209}, {94, 210},
      {103, 219}, {104, 190}, {113, 199}, {114, 0}, {115, 150}, {116, 151}, {117, 0},
      {119, 0},  {120, 0},   {255, 0},   {256, 0},
  };
  for (const auto& [scan, code] : cases) EXPECT_EQ(scan_code_key(scan), code) << scan;
}

TEST_F(Keyboard, ControlCharacterTable) {
  // Ctrl-A .. Ctrl-Z.
  const KeyCode expected[26] = {128, 0,   133, 129, 130, 129, 137, 8, 0,   0,   0,   0,   13,
                                0,   0,   0,   0,   132, 128, 141, 0, 136, 152, 131, 0,   153};
  for (int c = 1; c <= 26; ++c) EXPECT_EQ(control_char_key(c), expected[c - 1]) << c;
  EXPECT_EQ(control_char_key(0), 0);
  EXPECT_EQ(control_char_key(27), 0);
}

TEST_F(Keyboard, GetKeyTranslatesPairs) {
  const std::pair<KeyPair, KeyCode> cases[] = {
      {{'a', 30}, 'a'},     {{27, 1}, 27},       {{9, 15}, 0},  // Tab
      {{2, 48}, 0},         {{21, 22}, 0},       {{1, 30}, 128},  // Ctrl-B, Ctrl-U, Ctrl-A
      {{3, 46}, 133},       {{13, 28}, 13},      {{8, 14}, 8},
      {{128, 0}, 128},      {{140, 0}, 140},     {{255, 0}, 255},
      {{0, 72}, 130},       {{0, 37}, 170},      {{0, 16}, 176},   // Up, Alt-K, Alt-Q
      {{0, 68}, 149},       {{0, 84}, 200},      {{0, 116}, 151},
  };
  for (const auto& [pair, code] : cases) {
    ASSERT_TRUE(keyboard_put_pair(pair));
    EXPECT_EQ(get_key(), code) << int(pair.character) << "," << int(pair.scan);
  }
}

TEST_F(Keyboard, UntranslatedExtendedKeysAreSkipped) {
  // Shift-Tab, keypad 5, Ctrl-Home, Alt-1, scan 0, then a letter.
  for (KeyPair p : {KeyPair{0, 15}, KeyPair{0, 76}, KeyPair{0, 119}, KeyPair{0, 120}, KeyPair{0, 0}}) {
    keyboard_put_pair(p);
  }
  keyboard_put_pair({'x', 45});
  EXPECT_EQ(get_key(), 'x');
  // The same from the terminal.
  type("\x1b[Z\x1b[E\x1b[1;5H\x1b" "1\xc3\xa9y");
  EXPECT_EQ(get_key(), 'y');
}

// Characters beyond ASCII reach only a reader that takes text; for every
// other they are dropped as if never typed (peek_key does not see them).
TEST_F(Keyboard, TextComesOnlyToAReaderThatTakesIt) {
  type(
      "\xc3\xa9"
      "a");
  EXPECT_EQ(get_key(), 'a');
  {
    const TextInput text_input;
    type(
        "\xe2\x82\xac"
        "b"
        "\xf0\x9f\x98\x80");
    EXPECT_EQ(get_key(), kKeyText);
    EXPECT_EQ(typed_text(), U'\u20ac');
    EXPECT_EQ(get_key(), 'b');
    int waiting = 0;
    EXPECT_EQ(peek_key(waiting), 1);
    EXPECT_EQ(get_key(), kKeyText);
    EXPECT_EQ(typed_text(), U'\U0001F600');
  }
  type("\xc3\xa9");
  int waiting = 0;
  EXPECT_EQ(peek_key(waiting), 0);
  type("c");
  EXPECT_EQ(get_key(), 'c');
}

TEST_F(Keyboard, TerminalKeysEndToEnd) {
  type("\x1b[A\x1bk\x1bq\t\x7f\x1b[200~hi\x1b[201~\x1b[1;2P\x1b[5;5~\x1b[1;5D");
  EXPECT_EQ(get_key(), 130);
  EXPECT_EQ(get_key(), 170);
  EXPECT_EQ(get_key(), 176);
  EXPECT_EQ(get_key(), 0);
  EXPECT_EQ(get_key(), 8);
  EXPECT_EQ(get_key(), 'h');
  EXPECT_EQ(get_key(), 'i');
  EXPECT_EQ(get_key(), 200);
  EXPECT_EQ(get_key(), 150);  // Ctrl-PgUp was dropped on the way
}

TEST_F(Keyboard, LoneEscAndSplitSequences) {
  type("\x1b");
  EXPECT_EQ(get_key(), 27);
  // A sequence arriving in two reads is still one key.
  type("\x1b[");
  fake_input().on_wait.push_back([] { fake_input().bytes += "1;5C"; });
  EXPECT_EQ(get_key(), 151);
  // Esc then a letter typed after the delay would be Alt-letter if they
  // came together; here they come apart.
  type("\x1b");
  fake_input().on_wait.push_back([] {});  // the ESCDELAY wait passes
  fake_input().on_wait.push_back([] { fake_input().bytes += "k"; });
  EXPECT_EQ(get_key(), 27);
  EXPECT_EQ(get_key(), 'k');
}

TEST_F(Keyboard, PushBackPeekAndFlush) {
  int out = -1;
  EXPECT_EQ(peek_key(out), 0);
  EXPECT_EQ(fake_input().waits, 0);  // peeking never waits
  push_back_key(179);
  EXPECT_EQ(peek_key(out), 1);
  EXPECT_EQ(out, 179);
  type("a");
  EXPECT_EQ(get_key(), 179);
  EXPECT_EQ(peek_key(out), 1);
  EXPECT_EQ(out, 'a');
  EXPECT_EQ(get_key(), 'a');

  type("\x1b[B");
  EXPECT_EQ(peek_key(out), 1);
  EXPECT_EQ(out, 0);  // an extended key
  EXPECT_EQ(get_key(), 131);

  // Keys that get_key would drop do not wait.
  type("\x1b[1;5A\x1b[Z");
  EXPECT_EQ(peek_key(out), 0);

  // Flushing takes the buffer and what the terminal already sent.
  type("\x1b[A");
  EXPECT_EQ(peek_key(out), 1);
  type(std::string(1000, 'z') + "\x1b[B");
  flush_keys();
  EXPECT_EQ(peek_key(out), 0);
  EXPECT_TRUE(fake_input().bytes.empty());
  type("q");
  EXPECT_EQ(get_key(), 'q');
}

TEST_F(Keyboard, FlushKeepsMouseReports) {
  mouse().detect = [] { return true; };
  ASSERT_TRUE(mouse_init());
  type("a\x1b[<0;1;1Mb\x1b[<0;1;1m");
  flush_keys();
  // The press and the release both reached the driver.
  EXPECT_EQ(mouse().driver.queued, 2u);
}

int g_help_calls = 0;

TEST_F(Keyboard, F1OpensHelpAndReadsOn) {
  g_help_calls = 0;
  type("\x1bOPx");
  EXPECT_EQ(get_key(), 'x');  // no help yet: F1 is simply dropped
  set_help_hook([] {
    ++g_help_calls;
    // Help reads keys itself; F1 in it does nothing.
    EXPECT_EQ(get_key(), 'y');
  });
  type("\x1b[11~\x1bOPyz");
  EXPECT_EQ(get_key(), 'z');
  EXPECT_EQ(g_help_calls, 1);
  keyboard_put_pair({0, 59});
  keyboard_put_pair({'y', 0});
  keyboard_put_pair({13, 28});
  EXPECT_EQ(get_key(), 13);
  EXPECT_EQ(g_help_calls, 2);
}

int g_flushes = 0;

TEST_F(Keyboard, FlushesTheScreenBeforeWaitingAndAfterAResize) {
  static const ScreenBackend backend{[] { ++g_flushes; }, nullptr, nullptr};
  g_flushes = 0;
  screen_attach_backend(&backend);
  type("a");
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(g_flushes, 0);  // a key was there: no wait, no flush
  fake_input().interrupts = 1;  // a signal wakes the first wait
  fake_input().on_wait.push_back([] {
    EXPECT_EQ(g_flushes, 2);
    fake_input().bytes += "b";
  });
  EXPECT_EQ(get_key(), 'b');
  EXPECT_EQ(g_flushes, 2);
  EXPECT_EQ(fake_input().waits, 2);
}

// The display posts a change of its row count from the flush before a
// wait; only the main loop's wait ends for it, never a wait inside help,
// and any other reader drops it.
TEST_F(Keyboard, ARowsChangeEndsOnlyTheMainLoopsWait) {
  static const ScreenBackend backend{[] { (void)keyboard_post_rows_change(); }, nullptr, nullptr};
  screen_attach_backend(&backend);
  type("a");
  KeyCode code = kKeyNone;
  ASSERT_TRUE(get_event_or_rows_change(code));  // a key waits: no flush, no change
  EXPECT_EQ(code, 'a');
  code = 'x';
  EXPECT_FALSE(get_event_or_rows_change(code));  // the flush before the wait posts it
  EXPECT_EQ(code, 'x');
  // Outside the main loop's wait nothing is posted, and a posted pair is
  // dropped.
  EXPECT_FALSE(keyboard_post_rows_change());
  keyboard_put_pair(kRowsChangePair);
  type("b");
  EXPECT_EQ(get_key(), 'b');
  // Help opened from the main loop's wait reads its own keys; the change
  // ends the main loop's wait once help is closed.
  screen_attach_backend(nullptr);
  set_help_hook([] {
    EXPECT_FALSE(keyboard_post_rows_change());
    EXPECT_EQ(get_key(), 'y');
  });
  type("\x1bOPy");
  fake_input().on_wait.push_back([] { EXPECT_TRUE(keyboard_post_rows_change()); });
  EXPECT_FALSE(get_event_or_rows_change(code));
  set_help_hook(nullptr);
}

int g_hangups = 0;

TEST_F(Keyboard, EndOfInputCallsTheHangUpHookOnce) {
  g_hangups = 0;
  set_hangup_hook([] { ++g_hangups; });
  type("a");
  EXPECT_EQ(get_key(), 'a');
  EXPECT_EQ(get_key(), 27);
  EXPECT_EQ(get_key(), 27);
  EXPECT_EQ(g_hangups, 1);
  int out = 0;
  EXPECT_EQ(peek_key(out), 0);
  EXPECT_TRUE(keyboard_ended());
}

TEST_F(Keyboard, HugePasteArrivesWholeAndInOrder) {
  std::string paste;
  for (int i = 0; i < 200000; ++i) paste.push_back(static_cast<char>('a' + i % 26));
  type("\x1b[200~" + paste + "\x1b[201~");
  for (std::size_t i = 0; i < paste.size(); ++i) {
    KeyCode code = get_key();
    if (code != paste[i]) {
      FAIL() << "at " << i << " got " << code;
    }
    ASSERT_LE(keyboard().pair_count, kKeyBufferSize);
  }
  int out = 0;
  EXPECT_EQ(peek_key(out), 0);
}

}  // namespace
}  // namespace ui
