// # Files per Window and the External Pgm Hooks through their menu entries
// and prompts.
#include "setup/setup_prompts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filewin/window_ring.h"
#include "tests/setup/setup_fixture.h"

namespace setup::testing {
namespace {

const std::string kEsc = "\x1b";
const std::string kNote = "Note: current windows still use the old # files.";
const std::string kRefusal = "# files per window must be >= 100 and <= 2515";

// Setup Parameters hangs under the Other pull-down, so each path starts with "s"; the next letter
// picks the entry, "f" for the file count or "h" for the hooks.
class SetupPromptsTest : public SetupFixture {
 protected:
  // Other, then the keys typed into Setup Parameters.
  void setup_menu(std::initializer_list<std::string> keys) {
    // Starts the snapshots afresh, so indices and messages_of() refer to the latest run. The
    // question log is untouched, so offers() keeps adding up across runs within a test.
    ui::test::feed_reset();
    ui::test::feed(keys);
    EXPECT_EQ(ui::menu_key('o'), 1);
  }
  // Counts snapshots, not occurrences: a message left standing through two waits for a key would
  // count twice.
  int messages_of(const std::string& text) {
    int n = 0;
    for (const ui::test::Snapshot& shot : snapshots()) n += on_screen(shot, text);
    return n;
  }
};

// Blanks wipe out the digits left of the shown 200: "99" alone would leave 990, a number within
// the limits.
TEST_F(SetupPromptsTest, FilesPerWindowTakesOneHundredToTheMaximum) {
  const struct {
    std::string typed;  // over the shown value, from its first digit
    bool taken;
  } cases[] = {{"99  ", false}, {"2516", false}, {"0", false},  {"12ab", false},
               {"2515", true},  {"100 ", true},  {"1000", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set anew for each case, as a number taken by one case would otherwise be the starting value
    // of the next.
    app::settings().files_per_window = 200;
    questions() = QuestionLog{};
    // A refused number is told, then asked again; Esc ends that.
    if (c.taken)
      setup_menu({"s", "f", c.typed + "\r", kEsc});
    else
      setup_menu({"s", "f", c.typed + "\r", kEsc, kEsc});
    // stoi stops at the blank, so "100 " gives 100; refused texts such as "12ab" never reach it.
    const int expected = c.taken ? std::stoi(c.typed) : 200;
    EXPECT_EQ(app::settings().files_per_window, expected);
    EXPECT_EQ(messages_of(kRefusal), c.taken ? 0 : 1);
    EXPECT_EQ(messages_of(kNote), c.taken ? 1 : 0);
    EXPECT_EQ(offers(), c.taken ? 1 : 0);
  }
}

TEST_F(SetupPromptsTest, FilesPerWindowShowsItsPromptAndAsksAgainAfterARefusal) {
  app::settings().files_per_window = 1000;
  // Snapshot k shows the screen waiting for string k: 2 is the first prompt, 3 the refusal, 4 the
  // second prompt. The last Esc closes the note.
  setup_menu({"s", "f", "99\r", kEsc, "2515\r", kEsc});
  const auto& shots = snapshots();
  ASSERT_GE(shots.size(), 4u);
  // The first question, with the value in force as its text.
  EXPECT_TRUE(on_screen(shots[2], " Set # files per window "));
  EXPECT_TRUE(on_screen(shots[2], "Enter # files per window (max of 2515): 1000"));
  EXPECT_TRUE(on_screen(shots[3], kRefusal));
  EXPECT_TRUE(on_screen(shots[4], "Enter # files per window (max of 2515): "));
  EXPECT_EQ(app::settings().files_per_window, 2515);
  EXPECT_EQ(offers(), 1);
}

// A window's capacity is fixed when it is opened, so the setting must not alter one already on the
// ring.
TEST_F(SetupPromptsTest, ANewSizeIsForTheWindowsOpenedAfterwards) {
  const std::uint16_t before = filewin::current_window().capacity;
  setup_menu({"s", "f", "2515\r", kEsc});
  EXPECT_EQ(filewin::current_window().capacity, before);
  filewin::open_window();
  EXPECT_EQ(filewin::current_window().capacity, 2515);
}

TEST_F(SetupPromptsTest, TheSameNumberEscAndAnEmptyAnswerChangeNothing) {
  app::settings().files_per_window = 1000;
  // Enter resubmits 1000, Esc abandons the prompt, and four Del keys, one per digit, empty the
  // field before Enter.
  for (const std::string& keys :
       {std::string("\r"), kEsc, std::string("\x1b[3~\x1b[3~\x1b[3~\x1b[3~\r")}) {
    setup_menu({"s", "f", keys});
    EXPECT_EQ(app::settings().files_per_window, 1000);
  }
  EXPECT_EQ(messages_of(kNote), 0);
  EXPECT_EQ(offers(), 0);
}

TEST_F(SetupPromptsTest, HooksTakeAnyAnswerButEsc) {
  app::Settings& s = app::settings();
  std::snprintf(s.viewer_hook, sizeof s.viewer_hook, "less !");
  // The steps build on each other, and offers is the running total: Esc adds none, so it stays at
  // 1 until the emptied hook makes it 2.
  const struct {
    const char* letter;
    std::string keys;
    const char* editor;
    const char* viewer;
    int offers;
  } steps[] = {
      {"e", "vi !\r", "vi !", "less !", 1},
      {"v", kEsc, "vi !", "less !", 1},                                      // Esc keeps it
      {"v", "\x1b[3~\x1b[3~\x1b[3~\x1b[3~\x1b[3~\x1b[3~\r", "vi !", "", 2},  // emptied
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.letter);
    setup_menu({"s", "h", step.letter, step.keys});
    EXPECT_STREQ(s.editor_hook, step.editor);
    EXPECT_STREQ(s.viewer_hook, step.viewer);
    EXPECT_EQ(offers(), step.offers);
  }
  // The last snapshot precedes the Del keys, so it still shows the old viewer hook.
  const auto& shots = snapshots();
  EXPECT_TRUE(on_screen(shots[shots.size() - 1], " Define External Hook "));
  EXPECT_TRUE(on_screen(shots[shots.size() - 1], "Viewer cmd prototype: less !"));
}

// Whole arrays are compared, since a string comparison would stop at the first zero byte and miss
// old characters behind it.
TEST_F(SetupPromptsTest, AClearedHookIsAllZerosAndAShorterOneKeepsNoOldText) {
  app::Settings& s = app::settings();
  std::snprintf(s.editor_hook, sizeof s.editor_hook, "%s", std::string(40, 'e').c_str());
  std::snprintf(s.viewer_hook, sizeof s.viewer_hook, "%s", std::string(40, 'v').c_str());
  std::string dels;
  for (int k = 0; k < 40; ++k) dels += "\x1b[3~";
  setup_menu({"s", "h", "e", dels + "\r"});
  setup_menu({"s", "h", "v", dels + "less\r"});
  const char no_hook[sizeof s.editor_hook] = {};
  // The initialiser fills the rest of the array with zeros, which is what must follow the four
  // letters.
  char less[sizeof s.viewer_hook] = {'l', 'e', 's', 's'};
  EXPECT_EQ(std::memcmp(s.editor_hook, no_hook, sizeof no_hook), 0);
  EXPECT_EQ(std::memcmp(s.viewer_hook, less, sizeof less), 0);
}

// The five surplus characters are dropped while typing, and Enter still stores the first 40.
TEST_F(SetupPromptsTest, AHookIsHeldToFortyCharacters) {
  const std::string long_text(45, 'x');
  setup_menu({"s", "h", "e", long_text + "\r"});
  EXPECT_EQ(std::string(app::settings().editor_hook), std::string(40, 'x'));
}

}  // namespace
}  // namespace setup::testing
