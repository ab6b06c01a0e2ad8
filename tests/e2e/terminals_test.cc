// build/fm on the terminals Linux users have: 80x24, tmux and screen
// (TERM=screen*) in a non-UTF-8 locale, 8 colours, TERM values that cannot
// run it and ones without a terminfo entry, a terminal too small, and being
// stopped and continued from outside.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"

namespace {

using e2e::quit;
using e2e::Terminal;
namespace keys = e2e::keys;

// A drive of a few files whose settings bypass the start-up screen's wait.
e2e::LaunchOptions quick_start(int rows = 25) {
  e2e::LaunchOptions options;
  options.rows = rows;
  options.drives = "C={root}/work";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    std::filesystem::create_directories(root + "/files");
    for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.TXT"}) std::ofstream(root + "/work/" + name) << "x";
    std::filesystem::create_directories(root + "/work/SUB");
    e2e::write_settings_file(root + "/files", e2e::quick_settings());
  };
  return options;
}

std::string repeated(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

// At 24 rows every layout is computed from 24: the status line on row 23,
// the window down to row 22, pull-downs and boxes on the screen, and the
// start-up panel's frame on the last row.
TEST(TerminalsE2E, EightyByTwentyFourUsesEveryRow) {
  e2e::LaunchOptions options = quick_start(24);
  options.env.clear();  // the start-up screen this time
  options.args = {"/X"};
  Terminal t(options);
  // A message box first (the bad option), inside the screen.
  ASSERT_TRUE(t.wait_for_text("Bad command option: /X -- skipped!")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.text(23, 25, 1) == "\u255a"; })) << t.screen_text();
  EXPECT_EQ(t.text(23, 55, 1), "\u255d");
  EXPECT_EQ(t.text(0, 25, 1), "\u2554");
  EXPECT_NE(t.screen_text().find("(c) 2026 the Folimare"), std::string::npos);
  t.send("x");
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  EXPECT_EQ(t.text(23, 0, 2), "\u2558\u2561");
  EXPECT_EQ(t.text(23, 78, 2), "\u255e\u255b");
  EXPECT_EQ(t.text(22, 0, 1), "\u2502");
  EXPECT_EQ(t.text(22, 79, 1), "\u2502");
  EXPECT_TRUE(e2e::cursor_on(t, "ALPHA.TXT"));

  // A pull-down whose entries reach far down stays above the status line.
  t.send(keys::alt('s'));
  ASSERT_TRUE(t.wait_for_text("Write Setup To Disk")) << t.screen_text();
  int bottom = -1;
  for (int r = 0; r < 24; ++r)
    if (t.row(r).find("\u255a") != std::string::npos) bottom = r;
  EXPECT_GE(bottom, 0);
  EXPECT_LT(bottom, 23) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return t.screen_text().find("Write Setup") == std::string::npos; }))
      << t.screen_text();
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.unread_input() == 0; })) << t.screen_text();
  quit(t);
}

// tmux and GNU screen (TERM=screen*) in LANG=C: the line-drawing set is
// enabled once at start and frames go out through it, so the terminal shows
// lines, not the letters of the set.
TEST(TerminalsE2E, ScreenAndTmuxInLangCDrawLinesThroughTheAlternateSet) {
  for (const char* term : {"screen-256color", "tmux-256color", "vt100"}) {
    SCOPED_TRACE(term);
    e2e::LaunchOptions options = quick_start();
    options.term = term;
    options.lang = "C";
    Terminal t(options);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    const std::string& out = t.output();
    std::size_t enacs = out.find("\x1b(B\x1b)0");
    ASSERT_NE(enacs, std::string::npos);
    EXPECT_LT(enacs, out.find("\x1b[2J"));
    EXPECT_NE(out.find('\x0e'), std::string::npos);  // smacs of these entries
    EXPECT_EQ(out.find("\xe2\x95"), std::string::npos);  // no UTF-8 box characters
    // The frame's top line: single lines where the set has no double ones.
    EXPECT_EQ(t.text(1, 22, 20), repeated("\u2500", 20)) << t.screen_text();
    EXPECT_EQ(t.text(2, 0, 1), "\u2502");
    EXPECT_EQ(t.row(1).find('q'), std::string::npos);
    quit(t);
  }
}

// A locale of the user's own, compiled into the directory LOCPATH names
// (not one the system ships): its character set decides the frames, so the
// program finds and loads it however it is linked.  Names without a
// character set in them, so only the locale's own data can tell.
TEST(TerminalsE2E, ALocaleFromLocpathDecidesTheFrames) {
  struct LocaleCase {
    const char* name;
    const char* charmap;
    bool utf8;
  } cases[] = {{"folimare-wide", "UTF-8", true}, {"folimare-latin", "ISO-8859-1", false}};
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::LaunchOptions options = quick_start();
    const auto files = options.prepare;
    bool built = false;
    options.prepare = [&](const std::string& root) {
      files(root);
      const std::string build = std::string("localedef -i C -f ") + c.charmap + " '" + root +
                                "/locales/" + c.name + "' >/dev/null 2>&1";
      std::filesystem::create_directories(root + "/locales");
      built = std::system(build.c_str()) == 0;
    };
    options.lang = c.name;
    options.env.push_back({"LOCPATH", "{root}/locales"});
    Terminal t(options);
    ASSERT_TRUE(built) << "localedef needs the locales package";
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    const std::string& out = t.output();
    // A double line in UTF-8, or the frames through the line-drawing set.
    EXPECT_EQ(out.find("\xe2\x95\x90") != std::string::npos, c.utf8);
    EXPECT_EQ(out.find("\x1b(0") != std::string::npos, !c.utf8);
    quit(t);
  }
}

// Colours: 16 and more give bright foregrounds as 90-97; a terminal of 8
// gives bold and the normal colour; NO_COLOR stays monochrome.  A TERM with
// no terminfo entry is an xterm with 16 colours.
TEST(TerminalsE2E, BrightColoursFollowTheTerminalsColourCount) {
  struct ColourCase {
    const char* term;
    bool no_color;
    int foreground;  // of a file name: NORMAL TEXT, bright white on black
    bool bold;
  };
  const ColourCase cases[] = {
      {"xterm-256color", false, 15, false},
      {"no-such-terminal-anywhere", false, 15, false},
      {"screen", false, 7, true},
      {"xterm-256color", true, -1, false},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.no_color ? " NO_COLOR" : ""));
    e2e::LaunchOptions options = quick_start();
    options.term = c.term;
    if (c.no_color) options.env.emplace_back("NO_COLOR", "1");
    Terminal t(options);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    int row = 0, column = 0;
    ASSERT_TRUE(e2e::find_entry(t, "BETA.TXT", row, column));
    e2e::CellInfo cell = t.cell(row, column + 2);
    EXPECT_EQ(cell.foreground, c.foreground);
    EXPECT_EQ(cell.bold, c.bold);
    if (!c.no_color) {
      EXPECT_EQ(cell.background, 0);
    }
    quit(t);
  }
}

// TERM unset, "dumb", or an entry without cursor addressing: the message on
// standard error and exit code 1, the screen never touched.
TEST(TerminalsE2E, TerminalsThatCannotAddressTheCursorAreRefused) {
  for (const char* term : {"dumb", "", "nocup"}) {
    SCOPED_TRACE(term);
    e2e::LaunchOptions options = quick_start();
    options.term = term;
    // A terminfo entry of our own that can clear the screen but not
    // address the cursor.
    auto files = options.prepare;
    options.prepare = [files](const std::string& root) {
      files(root);
      std::ofstream(root + "/nocup.ti") << "nocup|terminal without cursor addressing,\n\tcols#80, lines#24, clear=\\E[H\\E[2J,\n";
      ASSERT_EQ(std::system(("tic -o " + root + "/terminfo " + root + "/nocup.ti").c_str()), 0);
    };
    options.env.emplace_back("TERMINFO", "{root}/terminfo");
    Terminal t(options);
    e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.code, 1) << status.describe();
    std::string message = std::string("Folimare needs a terminal with cursor addressing (TERM=") + term + ")";
    EXPECT_NE(t.output().find(message), std::string::npos) << t.output();
    EXPECT_EQ(t.output().find('\x1b'), std::string::npos);
    EXPECT_EQ(t.termios_changes(), "");
  }
}

// Below 80x24 the notice shows; keys typed meanwhile are dropped, and Alt-Q,
// Ctrl-C, Esc and q end the program with 1.
TEST(TerminalsE2E, TheSizeNoticeDropsKeysAndEndsOnItsFour) {
  {
    Terminal t(quick_start(20));
    ASSERT_TRUE(t.wait_for_text("Folimare needs a terminal of at least 80 x 24")) << t.screen_text();
    t.send(keys::alt('y'));  // dropped: no message box when the terminal grows
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return t.unread_input() == 0; }));
    t.resize(25, 80);  // grown to 25: the screen takes all 25 rows
    ASSERT_TRUE(t.wait_for([&] { return t.row(24).find("Ready!") != std::string::npos; })) << t.screen_text();
    t.send(keys::kDown);
    ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "BETA.TXT"); })) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("NO tagged"), std::string::npos);
    quit(t);
  }
  for (std::string key : {keys::alt('q'), keys::ctrl('c'), std::string(keys::kEsc), std::string("q")}) {
    SCOPED_TRACE(key);
    Terminal t(quick_start(24));
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    t.resize(23, 80);
    ASSERT_TRUE(t.wait_for_text("Folimare needs a terminal of at least 80 x 24")) << t.screen_text();
    t.send("z");
    t.send(key);
    e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.code, 1) << status.describe();
    EXPECT_EQ(t.restoration_problems(), "");
  }
}

// SIGTSTP from outside gives the terminal back before the stop; SIGCONT
// takes it again and repaints the whole screen.
TEST(TerminalsE2E, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
  Terminal t(quick_start());
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  ASSERT_TRUE(t.alternate_screen());
  ASSERT_NE(t.mouse_mode(), 0);
  t.kill_with(SIGTSTP);
  ASSERT_TRUE(t.wait_for([&] { return t.restoration_problems().empty(); })) << t.restoration_problems();
  std::size_t stopped_at = t.output().size();
  EXPECT_NE(t.output().find("\x1b[?1l", stopped_at - 64), std::string::npos);  // keypad mode off

  t.kill_with(SIGCONT);
  ASSERT_TRUE(t.wait_for([&] { return t.alternate_screen() && e2e::ready(t); })) << t.screen_text();
  EXPECT_NE(t.termios_changes(), "");  // raw again
  EXPECT_NE(t.mouse_mode(), 0);
  EXPECT_FALSE(t.cursor_visible());
  std::string after = t.output().substr(stopped_at);
  EXPECT_NE(after.find("\x1b[2J"), std::string::npos);  // the whole screen repainted
  EXPECT_NE(t.row(0).find("Dir"), std::string::npos);
  EXPECT_NE(t.row(1).find("Volume"), std::string::npos);
  // Ctrl-Z is still a key (Down in the file window), not a stop.
  t.send(keys::ctrl('z'));
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "BETA.TXT"); })) << t.screen_text();
  quit(t);
}

// The user's own screen under the program stays as it was: the output of
// each child and what comes after the exit go below the history that was
// there at the start, never over its first rows.
TEST(TerminalsE2E, TheUsersHistoryStaysAboveEveryChildAndTheExit) {
  e2e::LaunchOptions options = quick_start();
  options.program = "/bin/sh";
  options.args = {"-c", std::string("printf 'history one\\r\\nhistory two\\r\\n'; ") + FM_BINARY +
                            "; printf 'after exit\\r\\n'; read line"};
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  for (const char* child : {"child-one", "child-two"}) {
    t.send(keys::alt('d'));
    ASSERT_TRUE(t.wait_for_text("Enter a single DOS command to execute")) << t.screen_text();
    const std::size_t sent_at = t.output().size();
    t.send(std::string("echo ") + child + "\r");
    ASSERT_TRUE(t.wait_for([&] {
      return t.output().find("Press any key to return to FOLIMARE.", sent_at) != std::string::npos;
    })) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return t.alternate_screen() && e2e::ready(t); })) << t.screen_text();
  }
  t.send(keys::alt('q'));
  ASSERT_TRUE(t.wait_for([&] { return !t.alternate_screen() && e2e::shown(t, "after exit"); }))
      << t.screen_text();
  EXPECT_EQ(t.row(0), "history one") << t.screen_text();
  EXPECT_EQ(t.row(1), "history two");
  // Each piece of output on a row of its own, in the order it came.
  std::vector<int> rows;
  for (const char* text : {"child-one", "child-two", "after exit"}) {
    int found = -1;
    for (int r = 0; r < t.rows(); ++r)
      if (t.row(r) == text) found = r;
    EXPECT_GE(found, 2) << text << "\n" << t.screen_text();
    rows.push_back(found);
  }
  EXPECT_LT(rows[0], rows[1]);
  EXPECT_LT(rows[1], rows[2]);
  int row = 0, column = 0;
  t.cursor(row, column);
  EXPECT_EQ(row, rows[2] + 1);
  EXPECT_EQ(column, 0);
  t.send("\n");
  EXPECT_EQ(t.wait_exit().code, 0);
  EXPECT_EQ(t.restoration_problems(), "");
}

// A terminal without an alternate screen (no smcup: the Linux console) is
// left as DOS leaves the display: cleared, the cursor at the top left.
TEST(TerminalsE2E, ATerminalWithoutAnAlternateScreenIsClearedAtTheExit) {
  e2e::LaunchOptions options = quick_start();
  options.term = "linux";
  options.lang = "C";
  options.program = "/bin/sh";
  options.args = {"-c", std::string("printf 'history one\\r\\n'; ") + FM_BINARY +
                            "; printf 'after exit'; read line"};
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  EXPECT_EQ(t.output().find("\x1b[?1049h"), std::string::npos);
  t.send(keys::alt('q'));
  ASSERT_TRUE(t.wait_for([&] { return e2e::shown(t, "after exit"); })) << t.screen_text();
  EXPECT_EQ(t.screen_text(), "after exit\n" + std::string(24, '\n'));
  int row = -1, column = -1;
  t.cursor(row, column);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 10);
  t.send("\n");
  EXPECT_EQ(t.wait_exit().code, 0);
}

// A stock xterm's Alt keys: the program asks for Esc-prefixed Alt keys at
// start (mode 1036, the terminal's own setting saved first) and puts the
// setting back at the exit.  Where the terminal still sets the eighth bit,
// that byte is Alt in the C locale; in UTF-8 the same key is a letter (ñ
// for Alt-Q) and never runs a command.
TEST(TerminalsE2E, AltKeysOfAStockXtermWorkAndAccentedLettersStayLetters) {
  {
    e2e::LaunchOptions options = quick_start();
    options.lang = "C";
    Terminal t(options);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    const std::string& out = t.output();
    const std::size_t asked = out.find("\x1b[?1036s\x1b[?1036h");
    ASSERT_NE(asked, std::string::npos);
    EXPECT_LT(asked, out.find("Ready!"));
    t.send("\xe4");  // Alt-D with the eighth bit
    ASSERT_TRUE(t.wait_for_text("Enter a single DOS command to execute")) << t.screen_text();
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return !e2e::shown(t, "Enter a single DOS") && e2e::ready(t); }))
        << t.screen_text();
    const std::size_t before_exit = t.output().size();
    t.send("\xf1");  // Alt-Q with the eighth bit
    e2e::ExitStatus status = t.wait_exit();
    EXPECT_EQ(status.code, 0) << status.describe() << t.screen_text();
    EXPECT_NE(t.output().find("\x1b[?1036r", before_exit), std::string::npos);
    EXPECT_EQ(t.restoration_problems(), "");
  }
  {
    Terminal t(quick_start());  // C.UTF-8
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    t.send("\xc3\xb1\xc3\xa4");  // ñ and ä: what Alt-Q and Alt-D would be
    t.send(keys::kDown);
    ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "BETA.TXT") && t.unread_input() == 0; }))
        << t.screen_text();
    EXPECT_TRUE(t.running());
    EXPECT_FALSE(e2e::shown(t, "Enter a single DOS"));
    quit(t);
  }
}

// The file windows laid out for `rows`: the status line on the last row
// with its corners, the window's sides down to the row above it.
bool laid_out_for(const Terminal& t, int rows) {
  return t.rows() == rows && t.row(rows - 1).find("Ready!") != std::string::npos &&
         t.text(rows - 1, 0, 1) == "\u2558" && t.text(rows - 1, 79, 1) == "\u255b" &&
         t.text(rows - 2, 0, 1) == "\u2502" && t.text(rows - 2, 79, 1) == "\u2502" &&
         !e2e::shown(t, "Folimare needs");
}

// In the 25-line mode the row count follows the terminal between 24 and
// 25, whichever it started with: the layout is computed afresh (windows
// re-divided, the frame and the status line on the last row) in the file
// windows, the viewer and the tree, and the file windows come back whole
// after the viewer.  Only a terminal below 80 x 24 shows the notice.
TEST(TerminalsE2E, TheRowCountFollowsTheTerminalBetween24And25) {
  Terminal t(quick_start(25));
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 25); })) << t.screen_text();
  t.resize(24, 80);
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 24); })) << t.screen_text();
  EXPECT_TRUE(e2e::cursor_on(t, "ALPHA.TXT"));
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 25); })) << t.screen_text();

  // The viewer, shrunk under it: its status line moves up; the file
  // windows it covered come back laid out for 24.
  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(24).find("COL: 1") != std::string::npos; })) << t.screen_text();
  t.resize(24, 80);
  ASSERT_TRUE(t.wait_for([&] { return t.row(23).find("COL: 1") != std::string::npos; })) << t.screen_text();
  EXPECT_NE(t.row(1).find("C:\\ALPHA.TXT"), std::string::npos) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 24) && !e2e::shown(t, "COL:"); })) << t.screen_text();

  // The tree, grown under it: it gets the 25th row.
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; })) << t.screen_text();
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for([&] { return t.row(24).find("Ready!") != std::string::npos; })) << t.screen_text();
  EXPECT_EQ(t.text(24, 0, 1), "\u2558");
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 25) && e2e::cursor_on(t, "ALPHA.TXT"); }))
      << t.screen_text();

  // Two windows: re-divided as at start, 9 and 8 rows at 25, 8 and 8 at 24.
  auto title_rows = [&] {
    std::vector<int> rows;
    for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r)
      if (t.row(r).rfind("\u255e\u2561 C:\\ \u255e", 0) == 0) rows.push_back(r);
    return rows;
  };
  t.send(keys::kF7);
  ASSERT_TRUE(t.wait_for([&] { return title_rows() == std::vector<int>{7, 16} && e2e::ready(t); }))
      << t.screen_text();
  t.resize(24, 80);
  ASSERT_TRUE(t.wait_for([&] { return title_rows() == std::vector<int>{7, 15} && laid_out_for(t, 24); }))
      << t.screen_text();
  quit(t);

  // Started at 24, grown to 25.
  Terminal small(quick_start(24));
  ASSERT_TRUE(small.wait_for([&] { return laid_out_for(small, 24); })) << small.screen_text();
  small.resize(25, 80);
  ASSERT_TRUE(small.wait_for([&] { return laid_out_for(small, 25); })) << small.screen_text();
  quit(small);
}

// The notice of a terminal too small fits one of 60 columns in whole
// words, and the screen comes back when the terminal is wide again.
TEST(TerminalsE2E, TheSizeNoticeFitsANarrowTerminalInWholeWords) {
  Terminal t(quick_start());
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.resize(25, 60);
  ASSERT_TRUE(t.wait_for([&] {
    return t.row(0) == "Folimare needs a terminal of at least 80 x 24; please" && t.row(1) == "enlarge it.";
  })) << t.screen_text();
  t.resize(25, 80);
  ASSERT_TRUE(t.wait_for([&] { return laid_out_for(t, 25); })) << t.screen_text();
  quit(t);
}

}  // namespace
