// The build's help compiler: what it writes, read back with the viewer's
// own reader, what it refuses, and the help file the build made from
// help/text, checked topic by topic.
#include "help/tool/help_compiler.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "help/help_file.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"
#include "tests/help/help_fixture.h"

namespace help {
namespace {

using namespace std::string_literals;

// The compiled bytes as a file, for the reader.
class Compiled {
 public:
  explicit Compiled(const std::string& bytes)
      : file_(std::make_unique<test::OpenHelpFile>(dir_.write_file("fm.hlp", bytes))) {}
  HelpReader& file() { return file_->reader(); }

 private:
  ::test::TempDir dir_;
  // Declared after dir_: the directory exists when the constructor writes the file, and the file
  // is closed before the directory object goes.
  std::unique_ptr<test::OpenHelpFile> file_;
};

TEST(HelpCompilerTest, WritesRecordsTheReaderFollows) {
  CompiledHelp out = compile_help({{"a.txt",
                                    "@# a comment\n"
                                    "@topic top Folimare Help\n"
                                    "@ref keys Keys\n"
                                    "@ref other Other\n"
                                    "\n"
                                    "Press {F1} for {{help}}.\n"
                                    "@@ starts with an at sign\n"
                                    "\n\n"},
                                   {"b.txt",
                                    "@topic keys The keys\n"
                                    "@ref top Top\n"
                                    "line\n"
                                    "@topic other Other things\n"
                                    "@ref keys Keys\n"}});
  // The message is evaluated just when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(out.errors.empty()) << out.errors.front();
  EXPECT_EQ(out.topics, 3);
  Compiled file(out.bytes);

  std::optional<HelpTopic> top = read_help_topic(file.file(), 0, 23);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->status, " Folimare Help");
  // Blank lines around the text are dropped; braces switch highlighting.
  EXPECT_EQ(top->lines, (std::vector<std::string>{"Press \x02" "F1\x02 for {help}.",
                                                  "@ starts with an at sign"}));
  ASSERT_EQ(top->references.size(), 2u);
  EXPECT_EQ(top->references[0].label, "Keys");
  EXPECT_EQ(top->references[1].label, "Other");

  // The offset comes out of the compiled bytes, so this shows that a reference in a.txt to a topic
  // defined later, in b.txt, was resolved.
  std::optional<HelpTopic> keys = read_help_topic(file.file(), top->references[0].offset, 23);
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->status, " The keys");
  ASSERT_EQ(keys->references.size(), 1u);
  // The first topic of the first source starts the file, hence offset 0.
  EXPECT_EQ(keys->references[0].offset, 0u);
  std::optional<HelpTopic> other = read_help_topic(file.file(), top->references[1].offset, 23);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, " Other things");
  EXPECT_TRUE(other->lines.empty());
  // The header names the topic for anyone reading the file.
  EXPECT_EQ(out.bytes.substr(0, 20), "#top Folimare Help\n\x02");
}

TEST(HelpCompilerTest, RefusesWhatTheViewerCouldNotShow) {
  const std::string top = "@topic top Top\n";
  std::string many_lines = top;
  for (int i = 0; i < 24; ++i) many_lines += "line\n";
  std::string many_refs = top;
  // A to R is 18 labels, one too many. Q also collides with Quit, so the count error has to be the
  // first one reported.
  for (char c = 'A'; c <= 'R'; ++c) many_refs += std::string("@ref top ") + c + "\n";
  // The 11 labels have 58 letters; 2 more columns each make 80, and 5 for Quit make 85. Their
  // initials A to K differ and 11 is within the 17 allowed, so width is the one limit broken.
  std::string wide_bar = top;
  for (const char* label : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf",
                            "Hotel", "India", "Juliett", "Kilo"})
    wide_bar += std::string("@ref top ") + label + "\n";

  // The error is a fragment to be found in the first message. Two cases need their exact shape: 77
  // x's pass bare but fail in braces, which add two switch bytes, and the Prev clash is set up in
  // topic b because the top topic has no Prev.
  struct Case {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"broken reference", top + "@ref nowhere Nowhere\n", "a.txt:2: reference to the unknown topic nowhere"},
      {"topic longer than a screen", many_lines, "a.txt:24: topic top has 24 lines of text, more than the 22"},
      {"line wider than the text area", top + std::string(78, 'x') + "\n", "78 characters wide"},
      {"highlighting past the line limit", top + "{" + std::string(77, 'x') + "}\n", "more than 79 bytes"},
      {"more references than the menu holds", many_refs, "more than 17 references"},
      {"bar wider than the screen", wide_bar, "columns wide, more than 80"},
      {"two entries with one hot letter", top + "@ref top Keys\n@ref top kilo\n", "share the hot letter K"},
      {"a letter taken by Quit", top + "@ref top Quick\n", "Quit and Quick share"},
      {"a letter taken by Prev", top + "@ref b Bee\n@topic b B\n@ref top Print\n", "Prev and Print share"},
      {"unbalanced braces", top + "a {b\n", "{ without }"},
      {"closing brace alone", top + "a } b\n", "} without {"},
      {"nested braces", top + "{a {b}}\n", "{ inside a highlighted passage"},
      {"not ASCII", top + "caf\xC3\xA9\n", "only printable ASCII"},
      {"a tab", top + "a\tb\n", "only printable ASCII"},
      {"unreachable topic", top + "@topic lost Lost\n", "no reference leads to topic lost"},
      {"topic defined twice", top + "@ref top Top\n@topic top Again\n", "defined twice"},
      {"text before any topic", "stray\n" + top, "text outside a topic"},
      {"topic without a title", "@topic top\n", "has no title"},
      {"bad topic name", "@topic to/p Title\n", "needs a name"},
      {"label of two words", top + "@ref top Two words\n", "the label one word"},
      {"unknown directive", top + "@include x\n", "unknown directive @include"},
      {"title wider than the status line", "@topic top " + std::string(76, 't') + "\n", "wider than the status line"},
      {"no topics at all", "", "no topics"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompiledHelp out = compile_help({{"a.txt", c.text}});
    ASSERT_FALSE(out.errors.empty());
    EXPECT_NE(out.errors.front().find(c.error), std::string::npos) << out.errors.front();
    // A failed compile hands back no bytes, so a partial help file cannot be mistaken for a
    // complete one.
    EXPECT_TRUE(out.bytes.empty());
  }
  // At the limits everything passes: 22 lines of 77 characters, 17 entries.
  std::string full = top;
  for (int i = 0; i < 22; ++i) full += std::string(77, 'x') + "\n";
  // Runs from A to R without Q, which belongs to Quit: 17 labels. P is allowed, as the top topic
  // has no Prev.
  for (char c = 'A'; c <= 'Q' + 1; ++c)
    if (c != 'Q') full += std::string("@ref top ") + c + "\n";
  CompiledHelp out = compile_help({{"a.txt", full}});
  EXPECT_TRUE(out.errors.empty()) << out.errors.front();
}

// The hot letters and width of a topic's bar, as the viewer lays it out.
void expect_bar_fits(const HelpTopic& topic, bool top) {
  // Quit is counted in the bar of every topic, so its letter and 5 columns are there from the
  // start.
  std::set<char> letters{'Q'};
  int width = 1 + 4;
  if (!top) {
    letters.insert('P');
    width += 6;
  }
  for (const HelpReference& r : topic.references) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(r.label[0])));
    // insert reports false for a letter already there, so this catches clashes with Quit and Prev
    // as well as between two labels.
    EXPECT_TRUE(letters.insert(letter).second) << topic.status << ": " << r.label;
    width += static_cast<int>(r.label.size()) + 2;
  }
  EXPECT_LE(width, 80) << topic.status;
}

// Counts topics straight from the source text, without the compiler, so a topic the compiler lost
// would show up as a difference.
int topics_in_sources() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FM_HELP_TEXT_DIR)) {
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.rfind("@topic ", 0) == 0) ++count;
  }
  return count;
}

TEST(HelpFileOfTheBuild, EveryTopicIsReachedAndEveryReferenceLandsOnAHeader) {
  test::OpenHelpFile file(FM_HELP_FILE);
  HelpReader& f = file.reader();
  std::map<std::uint32_t, HelpTopic> seen;
  std::vector<std::uint32_t> todo{0};
  while (!todo.empty()) {
    std::uint32_t at = todo.back();
    todo.pop_back();
    if (seen.count(at)) continue;
    // The text count is one byte, so a limit of 255 lets through whatever it announces and the
    // 22-line check below can see an overlong text.
    std::optional<HelpTopic> topic = read_help_topic(f, at, 255);
    ASSERT_TRUE(topic) << "no topic at offset " << at;
    // The header line starts exactly at the offset.
    ASSERT_TRUE(f.seek(at));
    EXPECT_EQ(f.get(), '#');
    EXPECT_LE(topic->lines.size(), 22u) << topic->status;
    for (const std::string& line : topic->lines) {
      // The \x02 bytes switch highlighting and take no column: F1 between two of them is four
      // bytes but two visible characters.
      std::size_t visible = 0;
      for (char ch : line) visible += ch != '\x02';
      EXPECT_LE(visible, 77u) << topic->status << ": " << line;
    }
    expect_bar_fits(*topic, at == 0);
    for (const HelpReference& r : topic->references) todo.push_back(r.offset);
    seen[at] = *topic;
  }
  // The walk finds topics through references alone, so an unreachable one makes this count fall
  // short.
  EXPECT_EQ(static_cast<int>(seen.size()), topics_in_sources());

  // The top topic leads to every pull-down of the main bar, the keys, the
  // macros and the Linux topics.
  std::set<std::string> top_labels;
  for (const HelpReference& r : seen[0].references) top_labels.insert(r.label);
  for (const char* label : {"Dir", "Files", "Other", "Sort", "Tag", "Windows", "Xecute", "Keys",
                            "Macros", "Linux", "Help"})
    EXPECT_TRUE(top_labels.count(label)) << label;
  std::set<std::string> titles;
  // The status keeps the blank that follows the topic name in the header, so the expected titles
  // start with one.
  for (const auto& [offset, topic] : seen) titles.insert(topic.status);
  for (const char* title : {" Keys of the file windows", " The directory tree", " The file viewer",
                            " The line editor", " The mouse", " Tagging files",
                            " Command prototypes and macros", " Setup Parameters",
                            " Drives and FMDRIVES", " Names and aliases",
                            " Attributes, dates and labels on Linux", " Environment variables"})
    EXPECT_TRUE(titles.count(title)) << title;
}

}  // namespace
}  // namespace help
