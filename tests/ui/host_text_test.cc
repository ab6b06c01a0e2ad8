#include "ui/host_text.h"

#include <gtest/gtest.h>

#include "ui/cp437.h"

namespace ui {
namespace {

TEST(HostTextTest, NamesShowAsTheGlyphsOfTheirCharactersAndNothingElse) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"readme.txt", "readme.txt"},
      {"R\xc3\xa9sum\xc3\xa9 \xc3\x84rger \xc3\x9f.pdf", "R\x82sum\x82 \x8erger \xe1.pdf"},
      {"\xce\xb1\xce\xb2", "\xe0?"},  // alpha has a glyph, beta none
      {"\xe2\x82\xac"
       "100",
       "?100"},  // the euro sign: none
      {"\xc5\x81\xc3\xb3"
       "d\xc5\xba \xc3\x98",
       "L\xa2"
       "dz O"},                            // Latin letters without their marks
      {"\xd0\x96", "?"},                   // Cyrillic: none
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},  // one cell a character
      {"\xf0\x9f\x98\x80!", "?!"},         // four bytes, one cell
      {"a\x1b[2Jb", "a?[2Jb"},             // Esc
      {"\n\r\t\x7f", "????"},              // C0 and DEL
      {"\xc2\x9b"
       "31m",
       "?31m"},  // a C1 control as UTF-8
      {"\x9b"
       "2J",
       "?2J"},  // a C1 byte alone
      {"\xe2\x80\xae"
       "txt.exe",
       "?txt.exe"},                                // right-to-left override
      {"\xff\xfe", "??"},                          // not UTF-8
      {"\xc3(", "?("},                             // cut short
      {"\xc0\xaf", "??"},                          // overlong "/"
      {"\xed\xa0\x80.txt", "???.txt"},             // a surrogate
      {"\xe2\x98\xba \xe2\x94\x80", "\x01 \xc4"},  // glyphs of the low codes and lines
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host_text(c.name), c.shown) << c.name;
    // Whatever the name, the text holds no control code as itself.
    for (char code : host_text(c.name))
      EXPECT_TRUE(static_cast<unsigned char>(code) >= 0x20 || code == '\x01') << c.name;
  }
}

TEST(HostTextTest, Utf8RoundTripsAndLongTextIsCutWithAMark) {
  for (char32_t c : {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}) {
    const std::string bytes = utf8_of(c);
    std::size_t at = 0;
    EXPECT_EQ(next_utf8(bytes, at), c);
    EXPECT_EQ(at, bytes.size());
  }
  EXPECT_EQ(fit_text("abcdef", 6), "abcdef");
  EXPECT_EQ(fit_text("abcdefg", 6), std::string("abcde") + static_cast<char>(kCutMark));
  EXPECT_EQ(fit_text("abc", 1), std::string(1, static_cast<char>(kCutMark)));
  EXPECT_EQ(fit_text("abc", 0), "");
  EXPECT_EQ(cp437_utf8(kCutMark), "\xc2\xbb");
}

}  // namespace
}  // namespace ui
