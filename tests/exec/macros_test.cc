// The DOS form of macro expansion, the tagged-macro test, splitting at "^"
// and the text the Execute prompt offers.
#include "exec/macros.h"

#include <cctype>
#include <clocale>
#include <cstdlib>

#include "support/temp_dir.h"
#include "tests/exec/exec_fixture.h"

namespace exec::testing {
namespace {

// Tests how a prototype becomes command text. The fixture tests read a window on a small tree, put
// the cursor on an entry and compare what expand_macros returns with literal text; the entry
// passed in is the one being processed, while the cursor entry comes from the window's state. An
// expansion that fails opens a box, so those tests queue an Escape first, then expect an empty
// string and the message. The MacroText tests need no window, since tagging, splitting and quoting
// depend on the text alone.
class MacrosTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    tmp.write_file("c/DOC/README.TXT", "read me");
    tmp.write_file("c/DOC/OTHER.DOC", "other");
    // Has the same name as the file in DOC, so the root test differs from the ordinary one in its
    // path alone.
    tmp.write_file("c/README.TXT", "root copy");
  }
};

struct Case {
  const char* prototype;
  const char* expected;
};

TEST_F(MacrosTest, PrototypesExpandForTheCurrentEntryOfAnOrdinaryWindow) {
  read_window("C:\\DOC");
  put_cursor_on("README.TXT");
  // A doubled dollar is taken as a pair, so "$$c" leaves the letter c as plain text and gives
  // "$c". The case of the macro letters does not matter, and $x followed by neither c nor t
  // expands to nothing without a message.
  const Case cases[] = {
      {"type $c", "type README.TXT"},
      {"copy $f a:", "copy C:\\DOC\\README.TXT a:"},
      {"cd $p", "cd C:\\DOC"},
      {"cd $p\\SUB", "cd C:\\DOC\\SUB"},
      {"copy $p\\$c a:", "copy C:\\DOC\\README.TXT a:"},
      {"ren $c $xc.bak", "ren README.TXT README.bak"},
      {"$d:", "C:"},
      {"echo 100$$", "echo 100$"},
      {"echo $$c", "echo $c"},
      {"TYPE $C $T $F", "TYPE README.TXT README.TXT C:\\DOC\\README.TXT"},
      {"$XT.$Xc", "README.README"},
      {"no macros at all", "no macros at all"},
      {"ends in $x", "ends in "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expand_macros(c.prototype, entry("README.TXT")), c.expected) << c.prototype;
}

TEST_F(MacrosTest, TheRootKeepsOneBackslash) {
  read_window("C:\\");
  put_cursor_on("README.TXT");
  // In the root $p already ends in a backslash. When the prototype adds its own, one of the two
  // must go: "$p\\TMP" gives C:\TMP.
  const Case cases[] = {
      {"dir $p", "dir C:\\"},
      {"dir $p\\TMP", "dir C:\\TMP"},
      {"type $p\\$c", "type C:\\README.TXT"},
      {"$f", "C:\\README.TXT"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expand_macros(c.prototype, entry("README.TXT")), c.expected) << c.prototype;
}

TEST_F(MacrosTest, TheProcessedEntryStandsForTAndTheCursorEntryForC) {
  read_window("C:\\DOC");
  put_cursor_on("README.TXT");
  // The two entries must differ, or a mix-up of $t and $c would pass unnoticed.
  EXPECT_EQ(expand_macros("copy $t $xt.x $c", entry("OTHER.DOC")), "copy OTHER.DOC OTHER.x README.TXT");
}

TEST_F(MacrosTest, UnknownMacrosShowTheMessageAndGiveNothing) {
  read_window("C:\\DOC");
  // A dollar with nothing, a blank or a caret after it is unknown as well. split_segments turns
  // "$^" into a plain caret, so expansion rejects one that it is handed directly.
  for (const char* prototype : {"echo $q", "echo $", "$ ", "a$^b"}) {
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    EXPECT_EQ(expand_macros(prototype, entry("README.TXT")), "") << prototype;
    EXPECT_TRUE(box_showed("Unknown macro in string!")) << prototype;
  }
}

TEST_F(MacrosTest, TheExpansionNeverPassesOneHundredFiftyCharacters) {
  read_window("C:\\DOC");
  put_cursor_on("README.TXT");
  const std::string fits(150, 'a');
  EXPECT_EQ(expand_macros(fits, entry("README.TXT")), fits);
  // Text and values that just fit.
  const std::string with_name = std::string(140, 'b') + "$c";  // 140 + 10
  EXPECT_EQ(expand_macros(with_name, entry("README.TXT")), std::string(140, 'b') + "README.TXT");

  struct Over {
    std::string prototype;
    const char* why;
  };
  // The limit counts expanded text: 150 characters and "$$" make 151. Overflow gives nothing
  // instead of a cut command, which could act on another path: in the last case 7 + 140 characters
  // stand before a $p of 6, 153 in all, and dropping $p would leave a runnable rm.
  const Over over[] = {
      {std::string(151, 'a'), "plain text one past the limit"},
      {std::string(150, 'a') + "$$", "a doubled dollar past the limit"},
      {std::string(141, 'b') + "$c", "a value one past the limit"},
      {std::string(141, 'b') + "$c echo", "a value past the limit with text after it"},
      {"rm -rf " + std::string(140, 'b') + "$p", "a path that would be left out"},
  };
  for (const Over& o : over) {
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    EXPECT_EQ(expand_macros(o.prototype, entry("README.TXT")), "") << o.why;
    EXPECT_TRUE(box_showed("Expanded string is too large!")) << o.why;
  }
}

TEST(MacroText, TaggedMacrosAreTAndXtInEitherCase) {
  // Dollars pair up from the left: "$$$t" is one pair and then $t, so it is tagged, while "$$$$t"
  // is two pairs and a plain t.
  const std::pair<const char*, bool> cases[] = {
      {"copy $t a:", true},  {"copy $T a:", true}, {"ren $xt", true},    {"ren $XT", true},
      {"ren $xT", true},     {"copy $c a:", false}, {"echo $$t", false}, {"echo $$$t", true},
      {"ren $xc", false},    {"$", false},          {"$x", false},       {"", false},
      {"a$^t", false},       {"$$$$t", false},
  };
  for (const auto& [text, tagged] : cases) EXPECT_EQ(has_tagged_macro(text), tagged) << text;
}

TEST(MacroText, CommandLinesSplitAtCaretsExceptEscapedOnes) {
  using List = std::vector<std::string>;
  // Empty segments are dropped. "$$" stays doubled because expansion halves it later: in "a$$$^b"
  // the first two dollars are a pair and the third escapes the caret, giving "a$$^b" in one
  // segment.
  const std::pair<const char*, List> cases[] = {
      {"COPY $t A:^DEL $t", {"COPY $t A:", "DEL $t"}},
      {"ECHO A$^B", {"ECHO A^B"}},
      {"^^a^^b^", {"a", "b"}},
      {"", {}},
      {"^", {}},
      {"echo 100$$^dir", {"echo 100$$", "dir"}},
      {"a$$$^b", {"a$$^b"}},
      {"one", {"one"}},
  };
  for (const auto& [line, segments] : cases) EXPECT_EQ(split_segments(line), segments) << line;
}

TEST(MacroText, OfferedTextComesBackUnchangedThroughExpansionAndShell) {
  // Two readers must be satisfied: dollars are doubled and carets get a dollar for the macro code,
  // and single quotes guard the rest from the shell. An apostrophe closes the quotes, stands
  // escaped and opens them again.
  const std::pair<const char*, const char*> cases[] = {
      {"./run.sh", "./run.sh"},
      {"GAME", "GAME"},
      {"./a b", "'./a b'"},
      {"./it's", "'./it'\\''s'"},
      {"./x$y^z", "'./x$$y$^z'"},
      {"./a;rm -rf ~", "'./a;rm -rf ~'"},
      {"C:\\UTIL\\FOO", "'C:\\UTIL\\FOO'"},
  };
  for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_for_command_line(text), quoted) << text;
}

// The program runs under the user's LC_CTYPE, where a byte beyond ASCII
// may be a letter to the C library (é in Latin-1) while the shell reading
// the command runs under a locale of its own.  The bytes left unquoted are
// the same few ASCII ones in every locale.
TEST(MacroText, OfferedTextLeavesTheSameBytesUnquotedInEveryLocale) {
  ::test::TempDir locales;
  const std::string build =
      "localedef -i en_US -f ISO-8859-1 '" + locales.path() + "/latin1' >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0) << "localedef needs the locales package";
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string saved = std::setlocale(LC_CTYPE, nullptr);
  ::setenv("LOCPATH", locales.path().c_str(), 1);
  ASSERT_NE(std::setlocale(LC_CTYPE, "latin1"), nullptr);
  // Without this the loop could pass even if quoting asked the C library what a letter is.
  ASSERT_TRUE(std::isalnum(0xE9));  // é is a letter there
  const std::string_view safe =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./+-,:=@%";
  // Starts at 1 because a zero byte cannot be part of a command line.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string text = std::string("./a") + static_cast<char>(byte);
    const bool plain = safe.find(static_cast<char>(byte)) != std::string_view::npos;
    EXPECT_EQ(quote_for_command_line(text) == text, plain) << "byte " << byte;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  ::unsetenv("LOCPATH");
}

}  // namespace
}  // namespace exec::testing
