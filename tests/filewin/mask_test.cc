/*
 * Checks the three filters that decide which directory entries a window takes: a wildcard mask
 * against a name, a selection byte against an entry's attributes, and the window's own mask with
 * its polarity. The first two are tested as plain functions on their arguments; the third reads
 * its mask and polarity from a FileWindow.
 */
#include "filewin/mask.h"

#include <cstring>

#include <gtest/gtest.h>

namespace filewin {
namespace {

TEST(FilewinMaskTest, WildcardMatches) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "ABC", true},      {"*.*", "A.B", true},     {"*", "ABC", true},
      {"*", "A.B", false},       {"A*", "ABC", true},      {"A*", "A.B", false},
      {"A*.*", "ABC", true},     {"A*.*", "A.B", true},    {"*.C", "X.C", true},
      {"*.C", "X.COM", false},   {"*.C", "X", false},      {"?.C", "X.C", true},
      {"?.C", "XY.C", false},    {"ABC", "ABC", true},     {"ABC", "AB", false},
      {"AB", "ABC", false},      {"A?C", "ABC", true},     {"??", "A", true},
      {"*.?", "X", true},        {"*.BAK", "OLD.BAK", true}, {"*.BAK", "OLD.BA", false},
      {"*.c", "X.C", false},     {"", "ABC", false},       {"", "", true},
      {"B*", "ABC", false},      {"*B", "AB", false},      {"A.*", "A", true},
      {"A*.T?T", "AUTO.TXT", true}, {"A*.T?T", "AUTO.TXTX", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(name_matches_mask(c.name, c.mask), c.matches)
        << "mask " << c.mask << " name " << c.name;
  }
  // A null mask matches nothing here, whereas a null name still passes *.*.
  EXPECT_FALSE(name_matches_mask("ABC", nullptr));
  EXPECT_TRUE(name_matches_mask(nullptr, "*.*"));
}

TEST(FilewinMaskTest, AttributeSelection) {
  constexpr std::uint8_t kNormal = kSelectNormal;
  constexpr std::uint8_t kRo = dos::kAttrReadOnly, kHid = dos::kAttrHidden,
                         kSys = dos::kAttrSystem, kDir = dos::kAttrDirectory,
                         kArc = dos::kAttrArchive;
  struct Case {
    std::uint8_t selection;
    std::uint8_t attributes;
    bool passes;
  };
  // One shared attribute bit is enough: kRo takes a file that is read-only and archive. Normal
  // adds files with none of the five attributes, so kNormal | kArc takes both 00h and kArc but not
  // kSys. A selection of zero takes nothing.
  const Case cases[] = {
      // Normal only: a file with any of the five attributes is left out.
      {kNormal, 0x00, true},
      {kNormal, kDir, false},
      {kNormal, kHid, false},
      {kNormal, kSys, false},
      {kNormal, kArc, false},
      {kNormal, kRo, false},
      {kNormal, kAttrTagged, true},
      // A stray 40h in the attributes does not count as a shared bit.
      {kNormal, 0x40 | kRo, false},
      {kArc, kArc, true},
      {kArc, 0x00, false},
      {kRo, kRo | kArc, true},
      {kArc, kRo | kArc, true},
      {kHid, kHid | kArc, true},
      {kDir, kDir, true},
      {kDir, kArc, false},
      {kNormal | kArc, 0x00, true},
      {kNormal | kArc, kArc, true},
      {kNormal | kArc, kSys, false},
      {0x00, 0x00, false},
      {0x00, kArc, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passes_attribute_selection(c.selection, c.attributes), c.passes)
        << std::hex << "selection " << int(c.selection) << " attributes " << int(c.attributes);
  }
}

TEST(FilewinMaskTest, WindowMaskAndPolarity) {
  FileWindow w;
  const char* names[] = {"OLD.BAK", "NEW.TXT", "SUBDIR", "X.BAKX"};
  // Before a mask is set, the window lets these names through.
  for (const char* name : names) EXPECT_TRUE(passes_window_mask(w, name)) << name;

  std::strcpy(w.mask, "*.BAK");
  const bool matching[] = {true, false, false, false};
  for (int polarity = 0; polarity <= 1; ++polarity) {
    w.mask_polarity = static_cast<std::uint8_t>(polarity);
    for (std::size_t k = 0; k < std::size(names); ++k) {
      // Polarity 1 keeps the names that match and polarity 0 keeps the others. X.BAKX does not
      // match *.BAK, so it passes under polarity 0.
      EXPECT_EQ(passes_window_mask(w, names[k]), matching[k] == (polarity == 1))
          << names[k] << " polarity " << polarity;
    }
  }
}

}  // namespace
}  // namespace filewin
