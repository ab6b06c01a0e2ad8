// The host-name prompt and the box of several lines: keys typed as a
// terminal sends them, UTF-8 included, and the cells the user sees.
#include "ui/host_name_prompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/program_reset.h"
#include "tests/ui/key_feed.h"
#include "tests/ui/prompt_fixture.h"
#include "ui/host_text.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/text_box.h"

namespace ui {
namespace {

using test::feed;
using test::key_feed;

using test::kDel;
using test::kEnd;
using test::kHome;
using test::kIns;
using test::kLeft;

class HostNamePromptTest : public test::PromptTest {
 protected:
  // Keys are queued before the prompt opens, because the call returns only once it has read its
  // closing key. Passing that key in `then` makes it a separate feed, so the last snapshot shows
  // the field after `keys` took effect.
  static std::optional<std::string> ask(const std::string& initial, const std::string& keys,
                                        const std::string& then = "") {
    feed({keys});
    if (!then.empty()) feed({then});
    return input_host_name("Give host name", "Enter new host name for X", initial);
  }
  // The field's row as the prompt showed it when it took the keys.
  static std::string field_shown() {
    // The label is searched for, so the box may stand on any row; the field is two rows below it
    // and 76 cells wide.
    const test::Snapshot& shot = key_feed().snapshots.back();
    for (int r = 0; r < 25; ++r)
      if (shot.row(r).find("Enter new host name") != std::string::npos)
        return shot.row(r + 2, 2, 76);
    // Without the label the result is too short to equal an expected field, so the comparison
    // fails.
    return "?";
  }
};

TEST_F(HostNamePromptTest, EditingKeysOnCharactersNotBytes) {
  // In the UTF-8 case the two DELs remove a whole two-byte letter and the t, leaving the first
  // letter before "a" and the euro sign. Esc yields no value, which differs from an accepted empty
  // name. Some literals are split because a hex escape would otherwise swallow a following letter
  // such as a or b.
  const struct {
    const char* name;
    std::string initial;
    std::string keys;
    std::optional<std::string> result;
  } cases[] = {
      {"typed after the name", "notes", ".txt\r", "notes.txt"},
      {"UTF-8 is one character", "",
       "\xc3\xa9t\xc3\xa9\x7f\x7f"
       "a\xe2\x82\xac\r",
       "\xc3\xa9"
       "a\xe2\x82\xac"},
      {"overwrite by default", "abc", std::string(kHome) + "X\r", "Xbc"},
      {"insert after Ins", "abc", std::string(kHome) + kIns + "X\r", "Xabc"},
      {"Del and Left", "abcd", std::string(kLeft) + kLeft + kDel + "\r", "abd"},
      {"End after Home", "ab", std::string(kHome) + kEnd + "c\r", "abc"},
      {"a slash is refused", "", "a/b\r", "ab"},
      {"Esc gives nothing", "keep", "x\x1b", std::nullopt},
      {"an empty name", "ab", "\x7f\x7f\r", ""},
      {"bytes of the old name that are no text are left out",
       "a\xff\x1b"
       "b",
       "\r", "ab"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ask(c.initial, c.keys), c.result) << c.name;
  }
}

TEST_F(HostNamePromptTest, ALongNameScrollsAndStopsAt255Bytes) {
  const std::string euro = "\xe2\x82\xac";  // three bytes, one cell
  std::string typed;
  // 90 characters make 270 bytes, and 255 / 3 = 85 of them fit.
  for (int k = 0; k < 90; ++k) typed += euro;
  const std::optional<std::string> name = ask("", typed, "\r");
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->size(), 255u);  // 85 of them; the rest refused
  // The field shows the end of the text, the cursor after it.
  EXPECT_EQ(field_shown(), std::string(75, '?') + " ");
  // With nothing typed before Enter, the field appears as it opened: the cursor takes the last of
  // the 76 cells, leaving 75 for the end of the name.
  const std::optional<std::string> shorter = ask(std::string(100, 'a') + "Z", "", "\r");
  EXPECT_EQ(shorter->size(), 101u);
  EXPECT_EQ(field_shown(), std::string(74, 'a') + "Z ");
  // Home scrolls back to the start, where text fills all 76 cells.
  ask(std::string(100, 'a') + "Z", kHome, "\r");
  EXPECT_EQ(field_shown(), std::string(76, 'a'));
}

TEST(TextBoxTest, LongTextIsBrokenAfterASeparatorInTheSecondHalfOfALine) {
  EXPECT_EQ(wrap_text("short", 10, '/'), (std::vector<std::string>{"short"}));
  EXPECT_EQ(wrap_text("", 10, '/'), (std::vector<std::string>{""}));
  // The last separator among the first 12 characters is at index 10, in the second half, so the
  // line ends after it. In the case below it is at index 2 of 8, and the line is filled instead.
  EXPECT_EQ(wrap_text("/home/user/a long name", 12, '/'),
            (std::vector<std::string>{"/home/user/", "a long name"}));
  // A separator early in the line does not cut it short.
  EXPECT_EQ(wrap_text("/a/bcdefghijklmnop", 8, '/'),
            (std::vector<std::string>{"/a/bcdef", "ghijklmn", "op"}));
}

TEST_F(HostNamePromptTest, TheBoxOfLinesShowsWhatFitsAndCutsTheRestWithAMark) {
  std::vector<std::string> lines(30, std::string(76, 'p'));
  feed({"\x1b"});
  message_lines("Host path", lines);
  const test::Snapshot& shot = key_feed().snapshots.back();
  int shown = 0, marked = 0;
  for (int r = 0; r < 25; ++r) {
    const std::string row = shot.row(r);
    if (row.find(std::string(75, 'p')) != std::string::npos) ++shown;
    if (row.find(std::string(75, 'p') + static_cast<char>(kCutMark)) != std::string::npos) ++marked;
  }
  // The marked line also contains 75 letters, so it is counted here too: 16 whole lines and one
  // cut.
  EXPECT_EQ(shown, 25 - 8);
  EXPECT_EQ(marked, 1);
  // The box is closed again.
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(test::Snapshot{screen()}.row(r).find('p'), std::string::npos);
}

}  // namespace
}  // namespace ui
