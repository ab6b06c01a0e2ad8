// build/fm's main loop through a terminal: moving the cursor, Find File,
// opening a directory and going back, tagging, and the ways out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_exit.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;

const int kLastRow = 24;

// Drive C: over a small tree in the working directory, so the program
// starts in C:\.
e2e::LaunchOptions tree_options() {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    const std::string c = root + "/work";
    std::filesystem::create_directories(c + "/A/B");
    for (const char* file : {"A/INNER.TXT", "ALPHA.TXT", "BETA.TXT", "ZETA.TXT"})
      std::ofstream(c + "/" + file) << "text";
  };
  return options;
}

// The screen column of a byte offset into a UTF-8 row.
std::size_t e2e_column(const std::string& row, std::size_t at) {
  std::size_t column = 0;
  for (std::size_t k = 0; k < at; ++k)
    if ((static_cast<unsigned char>(row[k]) & 0xC0) != 0x80) ++column;
  return column;
}

bool ready(const Terminal& t) { return t.row(kLastRow).find("Ready!") != std::string::npos; }

// Past the start-up screen to the file window.
void start(Terminal& t) {
  ASSERT_TRUE(t.wait_for([&] { return t.row(11).find("\u2580\u2580\u2580") != std::string::npos; }))
      << t.screen_text();
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return ready(t); })) << t.screen_text();
}

const int kEntryRow = 7;
const int kPathRow = 2;
const int kTaggedRow = 5;

// Whether the entry named is the highlighted cursor entry (HIGHLIGHTED
// TEXT is black on green).
bool cursor_on(const Terminal& t, const std::string& name) {
  std::string row = t.row(kEntryRow);
  std::size_t at = row.find(name);
  if (at == std::string::npos) return false;
  int column = static_cast<int>(e2e_column(row, at));
  return t.cell(kEntryRow, column).background == 2;
}

bool path_shown(const Terminal& t, const std::string& path) {
  return t.text(kPathRow, 14, static_cast<int>(path.size()) + 1) == path + " ";
}

bool tagged_count(const Terminal& t, const std::string& count) {
  return t.row(kTaggedRow).find("TAGGED:       " + count + " FILES") != std::string::npos;
}

TEST(MainLoopE2E, MoveFindOpenAndComeBack) {
  Terminal t(tree_options());
  start(t);
  ASSERT_TRUE(cursor_on(t, "A\\")) << t.screen_text();
  t.send(e2e::keys::kRight);
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "ALPHA.TXT"); })) << t.screen_text();
  t.send(e2e::keys::kEnd);
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "ZETA.TXT"); })) << t.screen_text();

  t.send("=");
  t.send("b");
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "BETA.TXT"); })) << t.screen_text();
  t.send(e2e::keys::kEsc);  // ends the search only: a Quit box would take the keys below
  ASSERT_TRUE(t.wait_for([&] { return ready(t); })) << t.screen_text();

  t.send(e2e::keys::kHome);
  t.send(e2e::keys::kEnter);  // A is a directory
  ASSERT_TRUE(t.wait_for([&] { return path_shown(t, "C:\\A"); })) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return t.row(kEntryRow).find("INNER.TXT") != std::string::npos; }));
  t.send(e2e::keys::kF3);
  ASSERT_TRUE(t.wait_for([&] { return path_shown(t, "C:\\"); })) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "A\\"); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::expect_clean_exit(t);
}

TEST(MainLoopE2E, PlusAndF2TagAndMoveOn) {
  Terminal t(tree_options());
  start(t);
  t.send(e2e::keys::kRight);
  t.send("+");  // ALPHA tagged, cursor on BETA
  ASSERT_TRUE(t.wait_for([&] { return tagged_count(t, "1"); })) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "BETA.TXT"); })) << t.screen_text();
  t.send(e2e::keys::kF2);
  ASSERT_TRUE(t.wait_for([&] { return tagged_count(t, "2"); })) << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "ZETA.TXT"); })) << t.screen_text();
  t.send(e2e::keys::kLeft);
  t.send(e2e::keys::kF2);  // BETA again: untagged
  ASSERT_TRUE(t.wait_for([&] { return tagged_count(t, "1"); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::expect_clean_exit(t);
}

TEST(MainLoopE2E, QuitAsksOnceFromTheStartDirectoryAndTwiceElsewhere) {
  // The answer to the second question: E stays, anything else goes back.
  for (const std::string answer : {"", "e", "\r"}) {
    SCOPED_TRACE("answer '" + answer + "'");
    Terminal t(tree_options());
    start(t);
    if (!answer.empty()) {
      t.send(e2e::keys::kEnter);  // into C:\A
      ASSERT_TRUE(t.wait_for([&] { return path_shown(t, "C:\\A"); })) << t.screen_text();
    }
    t.send(e2e::keys::kEsc);
    ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
    t.send("n");  // nothing happens
    ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Quit FOLIMARE") == std::string::npos; }))
        << t.screen_text();
    EXPECT_TRUE(t.running());
    t.send(e2e::keys::kEsc);
    ASSERT_TRUE(t.wait_for_text("Quit FOLIMARE and return to DOS? (y/N): ")) << t.screen_text();
    t.send("y");
    if (!answer.empty()) {
      ASSERT_TRUE(t.wait_for_text("Exit to current directory, or Return to original? (e/R): "))
          << t.screen_text();
      t.send(answer);
    }
    e2e::expect_clean_exit(t);
  }
}

TEST(MainLoopE2E, AltQEndsAtOnceAlsoInsideFindFile) {
  Terminal t(tree_options());
  start(t);
  t.send("=");
  t.send("z");
  ASSERT_TRUE(t.wait_for([&] { return cursor_on(t, "ZETA.TXT"); })) << t.screen_text();
  t.send(e2e::keys::alt('q'));
  e2e::expect_clean_exit(t);
}

}  // namespace
