// The topic reader on hand-made help files: the records at their offsets,
// and files damaged in every way a record can be.
#include "help/help_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tests/help/help_fixture.h"

namespace help::test {
namespace {

using namespace std::string_literals;

class HelpFileTest : public ::testing::Test {
 protected:
  // A reader over a help file of these bytes, as the viewer reads it.
  HelpReader& open(const std::string& bytes) {
    // The old file goes first: destroying it uninstalls the DOS layer, so if the new one were
    // built before that, its own layer would be removed too. A reader from an earlier call is
    // invalid after this.
    file_.reset();
    file_ = std::make_unique<OpenHelpFile>(dir_.write_file("fm.hlp", bytes));
    return file_->reader();
  }
  void TearDown() override {
    // Closing the file goes through the installed DOS layer, so it is done before the program
    // state is reset.
    file_.reset();
    ::test::reset_program_state();
  }

  ::test::TempDir dir_;
  std::unique_ptr<OpenHelpFile> file_;
};

TEST_F(HelpFileTest, ReadsTheTopicsAtTheirOffsets) {
  std::string bytes;
  // This record is shorter than 300 bytes and place pads the gap, so the offset 300 is right
  // before the second record exists. Labels end at the first blank: "Second second" comes back as
  // "Second".
  place(bytes, 0, topic_record("#top The top", {{300, "Second second"}, {0, "Self top"}},
                               {"first \x02lit\x02 line", "", "third"}));
  place(bytes, 300, topic_record("#second Page two", {}, {"only line"}));
  HelpReader& f = open(bytes);

  std::optional<HelpTopic> top = read_help_topic(f, 0, 23);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->status, " The top");
  ASSERT_EQ(top->references.size(), 2u);
  EXPECT_EQ(top->references[0].offset, 300u);
  EXPECT_EQ(top->references[0].label, "Second");
  EXPECT_EQ(top->references[1].offset, 0u);
  EXPECT_EQ(top->references[1].label, "Self");
  EXPECT_EQ(top->lines, (std::vector<std::string>{"first \x02lit\x02 line", "", "third"}));

  std::optional<HelpTopic> second = read_help_topic(f, 300, 23);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->status, " Page two");
  EXPECT_TRUE(second->references.empty());
  EXPECT_EQ(second->lines, (std::vector<std::string>{"only line"}));
  // Back again: reading is by offset, not by position.
  EXPECT_EQ(read_help_topic(f, 0, 23)->status, " The top");
}

TEST_F(HelpFileTest, DamagedRecordsAreErrorsOrEndTheTextEarly) {
  const std::string good = topic_record("#t Title", {{0, "Top t"}}, {"a", "b"});
  std::string twenty_refs_header = "#t Many\n";
  // The count byte says 20 and 20 references follow. The reader keeps 17 but must still pass over
  // the other three, or it would take their bytes for the text count and miss "after".
  twenty_refs_header.push_back(20);
  std::string twenty_refs = twenty_refs_header;
  for (int i = 0; i < 20; ++i) twenty_refs += offset_bytes(static_cast<std::uint32_t>(i)) + "R" + std::to_string(i) + " x\n";
  twenty_refs += std::string(1, 1) + "after\n";

  // A bad header, or a cut before the references end, yields no topic at all. A missing or short
  // text just ends early, and a label that has no blank or starts with one is dropped. The s
  // suffix on the byte strings keeps their zero bytes, where a plain literal would be cut off.
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t offset;
    bool readable;
    std::size_t references;
    std::vector<std::string> lines;
  } cases[] = {
      {"empty file", "", 0, false, 0, {}},
      {"offset past the end", good, 5000, false, 0, {}},
      {"largest offset", good, 0xFFFFFFFFu, false, 0, {}},
      {"offset inside a record", good, 3, false, 0, {}},
      {"header without #", topic_record("t Title", {}, {"a"}), 0, false, 0, {}},
      {"header without a blank", topic_record("#title", {}, {"a"}), 0, false, 0, {}},
      {"empty header line", "\n\0\0"s, 0, false, 0, {}},
      {"cut after the header", "#t Title\n", 0, false, 0, {}},
      {"cut inside an offset", "#t Title\n\x01\x05\x00"s, 0, false, 0, {}},
      {"cut before a label", "#t Title\n\x01\x05\x00\x00\x00"s, 0, false, 0, {}},
      {"no text count", good.substr(0, good.find("Top t\n") + 6), 0, true, 1, {}},
      {"more text lines than follow", "#t Title\n\0\x09one\ntwo\n"s, 0, true, 0, {"one", "two"}},
      {"labels without a blank or before it",
       topic_record("#t Title", {{1, "Noblank"}, {2, " lead"}, {3, "Ok x"}}, {}), 0, true, 1, {}},
      {"more references than the menu holds", twenty_refs, 0, true, 17, {"after"}},
      {"a zero byte in a line", "#t Title\n\0\x01" "a\0b\n"s, 0, true, 0, {"a\0b"s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HelpTopic> topic = read_help_topic(open(c.bytes), c.offset, 23);
    ASSERT_EQ(topic.has_value(), c.readable);
    if (!topic) continue;
    EXPECT_EQ(topic->references.size(), c.references);
    EXPECT_EQ(topic->lines, c.lines);
  }
}

// Announcing more text lines than follow is tolerated, but not so with references: after the first
// one the reader finds no bytes for a second offset.
TEST_F(HelpFileTest, ReferenceCountOverrunIsAnError) {
  // Three references announced, one present: the menu cannot be built.
  std::string bytes = "#t Title\n\x03" + offset_bytes(0) + "Top t\n";
  EXPECT_FALSE(read_help_topic(open(bytes), 0, 23));
}

TEST_F(HelpFileTest, TextStopsAtTheScreenAndLongLinesKeepEveryByte) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("line " + std::to_string(i));
  std::optional<HelpTopic> topic = read_help_topic(open(topic_record("#t T", {}, lines)), 0, 23);
  ASSERT_TRUE(topic);
  ASSERT_EQ(topic->lines.size(), 23u);
  EXPECT_EQ(topic->lines.back(), "line 23");

  // A line of 100 characters comes back as 79 and 21, none lost; it counts
  // as two lines of the text.
  std::string long_line(100, 'x');
  // Marks both sides of the split: index 78 is the last of the 79 characters in the first piece,
  // index 79 the first of the remaining 21.
  long_line[78] = 'A';
  long_line[79] = 'B';
  topic = read_help_topic(open(topic_record("#t T", {}, {long_line, "next"})), 0, 23);
  ASSERT_TRUE(topic);
  // The record announces two lines and the split one uses up both, so "next" is not returned even
  // though the limit of 23 is far off.
  ASSERT_EQ(topic->lines.size(), 2u);
  EXPECT_EQ(topic->lines[0], long_line.substr(0, 79));
  EXPECT_EQ(topic->lines[1], long_line.substr(79));
  // The last line of a file without its line feed is whole.
  EXPECT_EQ(read_help_topic(open("#t T\n\0\x01" "end"s), 0, 23)->lines,
            (std::vector<std::string>{"end"}));
}

}  // namespace
}  // namespace help::test
