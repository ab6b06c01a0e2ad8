#include "platform/dos_names.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dir_index_check.h"

namespace dos {
namespace {

TEST(DosNames, ValidityOf83Names) {
  struct Case {
    const char* name;
    bool valid;
  };
  const Case cases[] = {
      {"A", true},           {"README.TXT", true},  {"ABCDEFGH.IJK", true},
      {"!#$%&'()", true},    {"-@^_`{}~.~", true},  {"12345678", true},
      {"ABCDEFGHI", false},  {"A.ABCD", false},     {"A.", false},
      {".A", false},         {"", false},           {".", false},
      {"..", false},         {"A.B.C", false},      {"readme.txt", false},
      {"A B", false},        {"A+B", false},        {"A*", false},
      {"A?", false},         {"A\\B", false},       {"A/B", false},
      {"\xC3\x89T\xC3\x89", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_dos_name(c.name), c.valid) << c.name;
  }
}

TEST(DosNames, AliasesAreValidAndDependOnTheNameAlone) {
  const char* names[] = {
      "Long File Name.txt", ".bashrc", "archive.tar.gz", "line\nbreak", "esc\x1b[2Jape",
      "bad\xff\xfeutf8.dat", "$(rm -rf ~);`x`.sh", "...", "a b", "\xE6\x97\xA5\xE6\x9C\xAC",
      "readme.txt",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string alias = alias_candidate(name, 0);
    EXPECT_TRUE(is_valid_dos_name(alias)) << alias;
    EXPECT_NE(alias.find('~'), std::string::npos);
    // The same name must give the same alias on each call, or a DOS name handed out earlier would
    // stop leading to its file.
    EXPECT_EQ(alias, alias_candidate(name, 0));
    EXPECT_NE(alias, alias_candidate(name, 1));
    // Later attempts can carry longer hashes, so the name is checked well along the sequence to
    // see that it still fits 8.3.
    for (unsigned attempt : {4u, 8u, 16u, 40u}) {
      EXPECT_TRUE(is_valid_dos_name(alias_candidate(name, attempt)));
    }
  }
  EXPECT_EQ(alias_candidate("Long File Name.txt", 0).substr(0, 5), "LONG~");
  // Four prefix letters, the tilde and three hash digits fill the eight characters, so the
  // extension starts at index 8. It comes from the last dot of the host name, giving .GZ and not
  // .TAR.
  EXPECT_EQ(alias_candidate("archive.tar.gz", 0).substr(8), ".GZ");
  EXPECT_EQ(alias_candidate(".bashrc", 0).substr(0, 5), "BASH~");
}

TEST(DosNames, IndexGivesDirectNamesAndAliases) {
  // A device's name (with any extension) never shows as itself: the path
  // would mean the device.
  const DirIndex index = build_dir_index({"readme.txt", "README.TXT", "notes.txt",
                                          "Long File Name.txt", ".profile", "MAKEFILE", "con",
                                          "Nul.Txt", "LPT1.DAT", "CONFIG.SYS", "com4.log",
                                          "lpt3", "clock$", "COM5", "LPT"});
  const std::unordered_map<std::string, std::string> expected_direct = {
      {"notes.txt", "NOTES.TXT"}, {"MAKEFILE", "MAKEFILE"}, {"CONFIG.SYS", "CONFIG.SYS"},
      {"COM5", "COM5"},           {"LPT", "LPT"}};
  std::set<std::string> seen;
  for (std::size_t i = 0; i < index.host_names.size(); ++i) {
    const std::string& host = index.host_names[i];
    const std::string& name = index.dos_names[i];
    SCOPED_TRACE(host);
    EXPECT_TRUE(is_valid_dos_name(name)) << name;
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    ASSERT_NE(index.find_host(name), nullptr);
    EXPECT_EQ(*index.find_host(name), host);
    const auto direct = expected_direct.find(host);
    if (direct != expected_direct.end()) {
      EXPECT_EQ(name, direct->second);
    } else {
      EXPECT_EQ(name, alias_candidate(host, 0));
    }
  }
  // Neither of the two case variants shows as README.TXT.
  EXPECT_EQ(index.find_host("README.TXT"), nullptr);
  EXPECT_EQ(index.ambiguous.count("README.TXT"), 1u);
  EXPECT_EQ(index.find_host("NOPE.TXT"), nullptr);
}

// Two long names whose first alias candidates coincide.
std::pair<std::string, std::string> colliding_pair() {
  std::unordered_map<std::string, std::string> first;
  // The loop needs no limit: 8.3 names are finite in number, so a candidate must repeat at some
  // point.
  for (int i = 0;; ++i) {
    const std::string name = "collision test " + std::to_string(i) + ".txt";
    // When the key is already there, emplace keeps the old entry and returns it, so it->second is
    // the earlier name with the same candidate.
    const auto [it, fresh] = first.emplace(alias_candidate(name, 0), name);
    if (!fresh) return {it->second, name};
  }
}

TEST(DosNames, CollisionsBreakTheSameWayInAnyOrder) {
  const auto [a, b] = colliding_pair();
  const std::string& low = std::min(a, b);
  const std::string& high = std::max(a, b);
  for (const auto& names : {std::vector<std::string>{a, b}, std::vector<std::string>{b, a}}) {
    const DirIndex index = build_dir_index(names);
    ASSERT_NE(index.find_host(alias_candidate(low, 0)), nullptr);
    EXPECT_EQ(*index.find_host(alias_candidate(low, 0)), low);
    ASSERT_NE(index.find_host(alias_candidate(high, 1)), nullptr);
    EXPECT_EQ(*index.find_host(alias_candidate(high, 1)), high);
  }
  // A direct name that looks like an alias keeps it; the alias moves on.
  const std::string taken = alias_candidate(low, 0);
  const DirIndex index = build_dir_index({low, to_lower(taken)});
  EXPECT_EQ(*index.find_host(taken), to_lower(taken));
  EXPECT_EQ(*index.find_host(alias_candidate(low, 1)), low);
}

// Host names added and removed one at a time leave what a fresh index of
// the same names holds; the in-place step is refused exactly where another
// name's DOS name would move.
TEST(DosNames, InPlaceUpdatesMatchAFreshIndex) {
  const auto [a, b] = colliding_pair();
  const std::string low = std::min(a, b);
  const std::string high = std::max(a, b);
  const std::string taken = to_lower(alias_candidate(low, 0));  // looks like low's alias
  struct Op {
    char what;  // '+' adds, '-' removes
    std::string name;
    bool in_place;
  };
  const std::vector<std::vector<Op>> sequences = {
      // The copy pattern: temporary names come and go beside plain ones.
      {{'+', "plain.txt", true}, {'+', "~fm00001.tmp", true}, {'-', "~fm00001.tmp", true},
       {'+', "~fm00002.tmp", true}, {'+', "Long File Name.txt", true}, {'+', ".bashrc", true},
       {'-', "plain.txt", true}, {'-', "Long File Name.txt", true}, {'+', "plain.txt", true},
       {'+', "plain.txt", true}, {'-', "absent.txt", true}},
      // Two aliases that hash alike: the name sorting first keeps the first.
      {{'+', high, true}, {'+', low, false}, {'-', high, true}, {'+', high, true},
       {'-', low, false}, {'-', high, true}},
      // A direct name equal to an alias takes it from the alias.
      {{'+', low, true}, {'+', taken, false}, {'-', low, true}, {'-', taken, true},
       {'+', taken, true}, {'+', low, true}, {'-', taken, false}},
      // Case variants share a name nobody shows under.
      {{'+', "readme.txt", true}, {'+', "README.TXT", false}, {'+', "ReadMe.Txt", true},
       {'-', "README.TXT", true}, {'-', "ReadMe.Txt", false}, {'-', "readme.txt", true}},
      // Device names go by aliases, case variants or not.
      {{'+', "con", true}, {'+', "CON", true}, {'+', "nul.txt", true}, {'-', "con", true},
       {'-', "CON", true}, {'-', "nul.txt", true}},
  };
  for (const auto& sequence : sequences) {
    std::set<std::string> names;
    DirIndex index = build_dir_index({});
    for (const Op& op : sequence) {
      SCOPED_TRACE(std::string(1, op.what) + op.name);
      const DirIndex before = index;
      const bool done =
          op.what == '+' ? add_to_dir_index(index, op.name) : remove_from_dir_index(index, op.name);
      EXPECT_EQ(done, op.in_place);
      if (op.what == '+') names.insert(op.name);
      else names.erase(op.name);
      if (!done) {
        EXPECT_EQ(index_difference(index, before), "");
        index = build_dir_index({names.begin(), names.end()});
      }
      EXPECT_EQ(index_difference(index, build_dir_index({names.begin(), names.end()})), "");
    }
  }
}

// Many names of one prefix, so that aliases collide and pass each other
// over, added and removed in a fixed pseudo-random order.
TEST(DosNames, InPlaceUpdatesHoldUnderCollisions) {
  std::set<std::string> names;
  DirIndex index = build_dir_index({});
  std::uint32_t seed = 12345;
  std::size_t refused = 0;
  for (int step = 0; step < 1500; ++step) {
    // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on each run. The low bits
    // of such a generator repeat quickly, which is why the name is drawn from the bits above the
    // lowest eight.
    seed = seed * 1103515245u + 12345u;
    const std::string name = "same_prefix_" + std::to_string((seed >> 8) % 900) + ".log";
    // A drawn name that is present is removed, otherwise it is added, so 1500 steps over 900
    // possible names mix both operations.
    const bool present = names.count(name) != 0;
    const bool done = present ? remove_from_dir_index(index, name) : add_to_dir_index(index, name);
    if (present) names.erase(name);
    else names.insert(name);
    if (!done) {
      ++refused;
      index = build_dir_index({names.begin(), names.end()});
    }
    ASSERT_EQ(index_difference(index, build_dir_index({names.begin(), names.end()})), "")
        << "step " << step << " " << name;
  }
  // Collisions did happen, and most steps stayed in place.
  EXPECT_GT(refused, 0u);
  // One step in ten is the limit; an index that refused more freely would still pass the
  // comparisons above by being rebuilt.
  EXPECT_LT(refused, 150u);
}

// An index whose aliases are given as a reader reaches them gives, at
// every step and at the end, the aliases an index built at once gives,
// on names crowded enough that aliases pass over one another.
TEST(DosNames, AliasesGivenLaterAreTheAliasesGivenAtOnce) {
  std::vector<std::string> names;
  for (int k = 0; k < 3000; ++k) {
    names.push_back("file" + std::to_string(k) + ".dat");           // aliases, crowded
    if (k % 7 == 0) names.push_back("F" + std::to_string(k) + ".X");  // direct names
    if (k % 11 == 0) names.push_back("Case" + std::to_string(k));     // shared by case
    if (k % 11 == 0) names.push_back("CASE" + std::to_string(k));
  }
  std::sort(names.begin(), names.end());
  const DirIndex at_once = build_dir_index(names);
  ASSERT_GT(at_once.skipped.size(), 0u);
  DirIndex later = build_dir_index_lazily(names);
  EXPECT_FALSE(later.complete());
  for (std::size_t position : {std::size_t{0}, std::size_t{1}, std::size_t{500}, std::size_t{2999},
                               names.size() - 1}) {
    give_aliases_through(later, position);
    for (std::size_t i = 0; i <= position; ++i)
      ASSERT_EQ(later.dos_names[i], at_once.dos_names[i]) << names[i];
  }
  give_all_aliases(later);
  EXPECT_TRUE(later.complete());
  EXPECT_EQ(index_difference(later, at_once), "");
  // Names not given in order get every alias at once.
  std::vector<std::string> shuffled = names;
  std::reverse(shuffled.begin(), shuffled.end());
  EXPECT_TRUE(build_dir_index_lazily(shuffled).complete());
}

TEST(DosNames, CrowdedPrefixStaysUniqueAndValid) {
  // More names than one prefix and extension can carry with three hash
  // digits, so later candidates with longer hashes must take over.
  std::vector<std::string> names;
  for (int i = 0; i < 60000; ++i) names.push_back("same_prefix_" + std::to_string(i) + ".log");
  const DirIndex index = build_dir_index(names);
  // The map is keyed by DOS name, so two files given the same name would make it smaller than the
  // list.
  ASSERT_EQ(index.by_dos_name.size(), names.size());
  // A stride of 97 samples 619 of the 60000 entries for the dearer checks.
  for (std::size_t i = 0; i < index.dos_names.size(); i += 97) {
    EXPECT_TRUE(is_valid_dos_name(index.dos_names[i])) << index.dos_names[i];
    EXPECT_EQ(*index.find_host(index.dos_names[i]), index.host_names[i]);
  }
}

TEST(DosNames, WildcardsMatchNameAndExtensionApart) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  const Case cases[] = {
      {"README.TXT", "*.*", true},    {"MAKEFILE", "*.*", true},
      {".", "*.*", true},             {"..", "*.*", true},
      {"ABC", "*", true},             {"A.B", "*", false},
      {"ABC", "A*", true},            {"A.B", "A*.*", true},
      {"X.C", "*.C", true},           {"X.COM", "*.C", false},
      {"X", "*.C", false},            {"X.C", "?.C", true},
      {"XY.C", "?.C", false},         {"AB", "AB???", true},
      {"ABCD", "AB?", false},         {"FILE.TXT", "file.txt", true},
      {"FILE.TXT", "F*X.TXT", true},  {"FILE.TXT", "*.T?T", true},
      {"FILE.TXT", "*.TX", false},    {"FILE", "FILE.", true},
      {"FILE.TXT", "FILE.", false},   {"FILE.TXT", "????????.???", true},
      {"NAME.EXT", "", false},        {"LONGNAME.TXT", "LONGNAMEX.TXT", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_name_matches(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

// The name table against a plain map, through random inserts, erases and
// moves (a remove that fills the hole with the last name), including runs
// that wrap round the end of the table.
TEST(NameTableTest, AgreesWithAMapThroughInsertsErasesAndMoves) {
  std::mt19937 random(11);
  std::vector<std::string> names;
  std::map<std::string, std::size_t> want;
  NameTable table;
  for (int step = 0; step < 20000; ++step) {
    const bool add = names.empty() || random() % 3 != 0;
    if (add) {
      std::string name = "N" + std::to_string(random() % 5000);
      if (want.count(name)) continue;
      names.push_back(name);
      table.insert(names, names.size() - 1);
      want[name] = names.size() - 1;
    } else {
      const std::size_t at = random() % names.size();
      const std::string gone = names[at];
      ASSERT_TRUE(table.erase(names, gone));
      want.erase(gone);
      const std::size_t last = names.size() - 1;
      if (at != last) {
        names[at] = std::move(names[last]);
        table.move(names, last, at);
        want[names[at]] = at;
      }
      names.pop_back();
      ASSERT_FALSE(table.erase(names, gone));
    }
    if (step % 997 == 0 || step > 19900) {
      ASSERT_EQ(table.size(), want.size());
      for (const auto& [name, at] : want) ASSERT_EQ(table.find(names, name), at) << name;
      ASSERT_EQ(table.find(names, "absent"), NameTable::npos);
    }
  }
}

}  // namespace
}  // namespace dos
