// DOS case rules: a-z and A-Z change, nothing else (no locale, no code page).
#include "platform/dos_case.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {
namespace {

TEST(DosCaseTest, OnlyTheAsciiLettersChangeCase) {
  const struct {
    char c;
    char upper;
    char lower;
  } cases[] = {
      {'a', 'A', 'a'},   {'z', 'Z', 'z'},       {'A', 'A', 'a'},       {'Z', 'Z', 'z'},
      {'`', '`', '`'},   {'{', '{', '{'},       {'@', '@', '@'},       {'[', '[', '['},
      {'0', '0', '0'},   {'\0', '\0', '\0'},    {'\x7f', '\x7f', '\x7f'}, {'\x80', '\x80', '\x80'},
      {'\xe9', '\xe9', '\xe9'}, {'\xc9', '\xc9', '\xc9'}, {'\xff', '\xff', '\xff'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(to_upper(c.c), c.upper);
    EXPECT_EQ(to_lower(c.c), c.lower);
    EXPECT_EQ(to_upper(static_cast<int>(static_cast<unsigned char>(c.c))),
              static_cast<int>(static_cast<unsigned char>(c.upper)));
  }
  EXPECT_EQ(to_upper(std::string_view("readMe.txt-\xC3\xA9")), "README.TXT-\xC3\xA9");
  EXPECT_EQ(to_lower(std::string_view("README.TXT-\xC3\x89")), "readme.txt-\xC3\x89");
  EXPECT_EQ(to_upper(std::string_view()), "");
}

TEST(DosCaseTest, EqualIgnoringCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"C:\\Doc\\a.txt", "c:\\DOC\\A.TXT", true},
      {"az", "AZ", true},
      {"`", "@", false},          // 60h and 40h differ by the case bit only
      {"{", "[", false},          // and so do 7Bh and 5Bh
      {"\xe9", "\xc9", false},    // e-acute and E-acute stay apart
      {"A", "AB", false},
      {"AB", "A", false},
      {"A\\", "A/", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
    EXPECT_EQ(equal_ignoring_case(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
  }
  static_assert(equal_ignoring_case("abc", "ABC"));
}

}  // namespace
}  // namespace dos
