// build/fm's file viewer through a terminal: paging, both ends, bookmarks,
// find, hex and 7-bit display, shifting, and back to the file window; files
// that cannot be viewed are refused without a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr int kFirstText = 2;
constexpr int kLastText = 23;  // 25 rows: text on rows 2 to 23

e2e::LaunchOptions viewer_options() {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream text(root + "/work/text.txt");
    for (int k = 1; k <= 200; ++k) {
      text << "line " << k;
      if (k == 5) text << "\twith a tab and a long tail " << std::string(100, '=') << "END";
      text << "\r\n";
    }
    std::ofstream(root + "/work/empty.txt");
    std::ofstream(root + "/work/pipe.dat") << "soon a FIFO";
    fs::create_directories(root + "/work/folder");
  };
  return options;
}

bool status_shows(const Terminal& t, const std::string& text) {
  return t.row(t.rows() - 1).find(text) != std::string::npos;
}

// Moves the cursor right until it is on the entry.
bool cursor_to(Terminal& t, const std::string& name) {
  for (int k = 0; k < 6; ++k) {
    if (t.wait_for([&] { return e2e::cursor_on(t, name); }, 500)) return true;
    t.send(keys::kRight);
  }
  return false;
}

bool row_starts(Terminal& t, int row, const std::string& text) {
  return t.wait_for([&] { return t.row(row).rfind(text, 0) == 0; });
}

TEST(ViewerE2E, PagesFindsMarksAndReturnsToTheWindow) {
  Terminal t(viewer_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(cursor_to(t, "TEXT.TXT")) << t.screen_text();

  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "C:\\TEXT.TXT") && status_shows(t, "COL: 1  8bit  ASCII"); }))
      << t.screen_text();
  EXPECT_EQ(t.row(0), " Down  Up  Next  Prev  Rght  Left  TOF  EOF  Set  Go  Find  Options  Quit");
  EXPECT_EQ(t.row(kFirstText), "line 1");
  // The tab goes to column 8; the long line is cut at the right edge.
  EXPECT_EQ(t.row(kFirstText + 4).substr(0, 17), "line 5  with a ta");
  EXPECT_EQ(t.row(kFirstText + 4).size(), 80u);

  t.send(keys::kPageDown);
  ASSERT_TRUE(row_starts(t, kFirstText, "line 23")) << t.screen_text();
  t.send(keys::kEnter);  // Enter pages down too
  ASSERT_TRUE(row_starts(t, kFirstText, "line 45")) << t.screen_text();
  t.send(keys::kUp);
  ASSERT_TRUE(row_starts(t, kFirstText, "line 44")) << t.screen_text();
  EXPECT_EQ(t.row(kLastText), "line 65");
  t.send(keys::kDown);
  ASSERT_TRUE(row_starts(t, kFirstText, "line 45")) << t.screen_text();
  EXPECT_EQ(t.row(kLastText), "line 66");

  // Bookmark 3 here; to the end and the top; back to the bookmark.
  t.send("s");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "\u2551  3 \u2551"); })) << t.screen_text();
  t.send("3");
  t.send(keys::kEnd);
  ASSERT_TRUE(t.wait_for([&] { return t.row(kLastText) == "line 200"; })) << t.screen_text();
  EXPECT_EQ(t.row(kFirstText), "line 179");
  t.send(keys::kPageDown);  // nothing after the end
  t.send(keys::kHome);
  ASSERT_TRUE(row_starts(t, kFirstText, "line 1")) << t.screen_text();
  t.send("g");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "\u2551  3 \u2551"); })) << t.screen_text();
  t.send("3");
  ASSERT_TRUE(row_starts(t, kFirstText, "line 45")) << t.screen_text();

  // Find: the string is asked for, F5 searches at once; the match line is
  // near the middle in HIGHLIGHTED TEXT; F5 again finds the next one.
  t.send("f");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "String to Find"); })) << t.screen_text();
  t.send("s");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Enter string to find:"); })) << t.screen_text();
  t.send("LINE 15");
  t.send(keys::kF5);
  const int middle = kFirstText + 11;
  ASSERT_TRUE(t.wait_for([&] { return t.row(middle) == "line 150"; })) << t.screen_text();
  EXPECT_EQ(t.cell(middle, 0).background, e2e::kCursorBackground);
  t.send(keys::kF5);
  ASSERT_TRUE(t.wait_for([&] { return t.row(middle) == "line 151"; })) << t.screen_text();
  t.send(keys::kF6);
  ASSERT_TRUE(t.wait_for([&] { return t.row(middle) == "line 150"; })) << t.screen_text();

  // Hex mode from the Options pull-down, 7-bit display, then ASCII again.
  t.send("o");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Hexadecimal"); })) << t.screen_text();
  t.send("h");
  ASSERT_TRUE(t.wait_for([&] { return status_shows(t, "COL: 1  8bit  Hex"); })) << t.screen_text();
  // The top is the 16-byte line holding the old top: six offset digits,
  // the fields, the characters between bars.
  const std::string hex = t.row(kFirstText);
  EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), 6u) << hex;
  EXPECT_EQ(hex.substr(5, 5), "0  0A") << hex;
  EXPECT_NE(hex.find("\u2551.line "), std::string::npos) << hex;
  t.send("o");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "7 bit"); })) << t.screen_text();
  t.send("7");
  ASSERT_TRUE(t.wait_for([&] { return status_shows(t, "COL: 1  7bit  Hex"); })) << t.screen_text();
  t.send("o");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "Hexadecimal"); })) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] { return status_shows(t, "COL: 1  7bit  ASCII"); })) << t.screen_text();

  // Shifting right by ten shows columns 11 on.
  t.send(keys::kHome);
  ASSERT_TRUE(row_starts(t, kFirstText, "line 1")) << t.screen_text();
  for (int k = 0; k < 10; ++k) t.send(keys::kRight);
  ASSERT_TRUE(t.wait_for([&] { return status_shows(t, "COL: 11  7bit  ASCII"); })) << t.screen_text();
  EXPECT_EQ(t.row(kFirstText + 4).substr(0, 10), "th a tab a");
  EXPECT_EQ(t.row(kFirstText), "");
  t.send(keys::kLeft);
  ASSERT_TRUE(t.wait_for([&] { return status_shows(t, "COL: 10  7bit  ASCII"); })) << t.screen_text();

  // Esc: back to the same window with its cursor.
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::cursor_on(t, "TEXT.TXT"); })) << t.screen_text();
  EXPECT_NE(t.row(0).find("Dir  Files"), std::string::npos);
  t.send(keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

// "WORD NNN" lines, numbered from 1, each 8 bytes with its line feed for a
// word of three letters.
std::string numbered_lines(const std::string& word, int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) {
    const std::string number = std::to_string(k);
    text += word + " " + std::string(3 - number.size(), '0') + number + "\n";
  }
  return text;
}

// Every text row shows a line of `word`, or nothing.
bool text_rows_only(const Terminal& t, const std::string& word) {
  for (int r = kFirstText; r <= kLastText; ++r)
    if (!t.row(r).empty() && t.row(r).rfind(word + " ", 0) != 0) return false;
  return true;
}

TEST(ViewerE2E, AFileRewrittenFromOutsideShowsOnlyItsNewText) {
  e2e::LaunchOptions options = viewer_options();
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work");
    std::ofstream(root + "/work/log.txt") << numbered_lines("old", 200);
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  ASSERT_TRUE(cursor_to(t, "LOG.TXT")) << t.screen_text();
  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for_row(kFirstText, "old 001")) << t.screen_text();
  t.send(keys::kPageDown);
  ASSERT_TRUE(t.wait_for_row(kFirstText, "old 023")) << t.screen_text();
  const std::string log = t.root() + "/work/log.txt";

  // Each step rewrites the file in place (as a shell's > does), then
  // moves: the rows named show these lines, and every text row a line of
  // the new text or nothing.
  struct Step {
    const char* what;
    std::string content;
    std::string_view key;
    std::string word;
    std::vector<std::pair<int, std::string>> rows;
  } steps[] = {
      {"as many bytes, a line down",
       numbered_lines("new", 200),
       keys::kDown,
       "new",
       {{kFirstText, "new 024"}, {kLastText, "new 045"}}},
      // The old top lies in the last lines: the line holding it, then one up.
      {"shorter, a line up",
       numbered_lines("cut", 30),
       keys::kUp,
       "cut",
       {{kFirstText, "cut 023"}, {kFirstText + 7, "cut 030"}, {kFirstText + 8, ""}}},
      {"emptied, a page down", "", keys::kPageDown, "none", {{kFirstText, ""}}},
      {"filled again, a page down",
       numbered_lines("log", 100),
       keys::kPageDown,
       "log",
       {{kFirstText, "log 023"}, {kLastText, "log 044"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::ofstream(log, std::ios::trunc) << step.content;
    t.send(step.key);
    ASSERT_TRUE(t.wait_for([&] {
      for (const auto& [row, text] : step.rows)
        if (t.row(row) != text) return false;
      return text_rows_only(t, step.word);
    })) << t.screen_text();
  }

  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

TEST(ViewerE2E, EmptyFilesAndFifosAreRefusedAndQuitReturns) {
  Terminal t(viewer_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  // An empty file, and a directory, which is no file to view.
  for (const auto& [name, message] : {std::pair{"EMPTY.TXT", "This file is empty!"},
                                      std::pair{"FOLDER\\", "This is a directory!"}}) {
    ASSERT_TRUE(cursor_to(t, name)) << t.screen_text();
    t.send(keys::alt('v'));
    ASSERT_TRUE(t.wait_for([&] { return shown(t, message); })) << t.screen_text();
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, message); })) << t.screen_text();
  }

  // The listing still tells of a file with data; a FIFO took its name.
  const std::string pipe = t.root() + "/work/pipe.dat";
  ASSERT_EQ(::unlink(pipe.c_str()), 0);
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_TRUE(cursor_to(t, "PIPE.DAT")) << t.screen_text();
  t.send(keys::alt('v'));
  // Refused at once: the name no longer leads to the file listed, and the
  // FIFO is not opened for reading, which would wait for a writer.
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "File changed on disk: PIPE.DAT"); }))
      << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();

  // Files > View File on the text file, and Quit from the viewer's bar.
  ASSERT_TRUE(cursor_to(t, "TEXT.TXT")) << t.screen_text();
  t.send("f");
  ASSERT_TRUE(t.wait_for([&] { return shown(t, "View File"); })) << t.screen_text();
  t.send("v");
  ASSERT_TRUE(t.wait_for([&] { return t.row(kFirstText) == "line 1"; })) << t.screen_text();
  t.send("q");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::cursor_on(t, "TEXT.TXT"); })) << t.screen_text();
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

}  // namespace
