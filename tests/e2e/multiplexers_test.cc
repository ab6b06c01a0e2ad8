// build/fm inside the terminal multiplexers users run it in, under the
// TERM values they set there: a real tmux (capture-pane shows what tmux
// made of the bytes) and GNU screen (behind the libvterm harness, which
// shows what screen draws).  Each screen must be the one the program
// draws on a plain terminal, cell for cell: no gaps in the frame lines,
// no leftovers of the start-up screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr const char* kPanelTitle = "Folimare 286 1.1";
constexpr const char* kScreen = "/usr/bin/screen";

// A drive of a few files under {root}/work and an empty settings
// directory, so the start-up screen shows and waits for a key.
void make_files(const std::string& root) {
  fs::create_directories(root + "/work/SUB");
  fs::create_directories(root + "/files");
  for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.TXT"}) std::ofstream(root + "/work/" + name) << "x";
}

e2e::LaunchOptions plain_options(const std::string& term, const std::string& lang) {
  e2e::LaunchOptions options;
  options.term = term;
  options.lang = lang;
  options.drives = "C={root}/work";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = make_files;
  return options;
}

// Each cell's background as a letter ('-' for the default), row by row.
std::string backgrounds(const Terminal& t) {
  std::string out;
  for (int r = 0; r < t.rows(); ++r) {
    for (int c = 0; c < t.columns(); ++c) {
      const int background = t.cell(r, c).background;
      out += background < 0 ? '-' : static_cast<char>('a' + background % 26);
    }
    out += '\n';
  }
  return out;
}

// The first file window, as the program draws it on the harness's own
// terminal: the reference for what a multiplexer must show.
struct Shown {
  std::string text;         // without digits
  std::string backgrounds;  // as backgrounds() gives them
};

Shown reference_screen(const std::string& term, const std::string& lang) {
  Terminal t(plain_options(term, lang));
  EXPECT_TRUE(t.wait_for_text(kPanelTitle)) << t.screen_text();
  t.send("x");
  // The status line's last cell is the last one a frame draws.
  EXPECT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.text(24, 79, 1) != " "; })) << t.screen_text();
  Shown shown{e2e::without_digits(t.screen_text()), backgrounds(t)};
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
  return shown;
}

struct Case {
  const char* term;
  const char* lang;
};

class MultiplexersE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fm-mux-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    make_files(root_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::vector<std::pair<std::string, std::string>> environment(const Case& c) const {
    return {{"HOME", root_},        {"PATH", "/usr/bin:/bin"},         {"TERM", c.term},
            {"LANG", c.lang},       {"FMDRIVES", "C=" + root_ + "/work"}, {"FMFILES", root_ + "/files"}};
  }
  std::string root_;
};

// tmux repeats (REP) only a glyph of one byte: with TERM=xterm-256color,
// whose entry has rep, a frame line of UTF-8 glyphs came out with gaps and
// the start-up screen showed through.  Under tmux's own TERM too, and with
// the line-drawing set of LANG=C.
TEST_F(MultiplexersE2E, TmuxShowsTheWholeFrameUnderEveryTerm) {
  if (!e2e::tmux_installed()) GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  const Case cases[] = {
      {"xterm-256color", "C.UTF-8"}, {"tmux-256color", "C.UTF-8"}, {"xterm", "C.UTF-8"},
      {"xterm-256color", "C"},       {"tmux-256color", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.lang);
    const std::string want = reference_screen(c.term, c.lang).text;
    e2e::TmuxSession tmux({FM_BINARY}, environment(c), root_ + "/work");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find(kPanelTitle) != std::string::npos; }))
        << tmux.screen_text();
    tmux.send("x");
    ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("Ready!") != std::string::npos; }))
        << tmux.screen_text();
    EXPECT_TRUE(tmux.wait_for([&] { return e2e::without_digits(tmux.screen_text()) == want; }))
        << "tmux shows:\n" << tmux.screen_text() << "the program draws:\n" << want;
    tmux.send(keys::alt('q'));
    EXPECT_TRUE(tmux.wait_for([&] { return !tmux.running(); }));
  }
}

// A tmux window resized between 24 and 25 rows (a status line turned on
// or off, a client of another size): the program lays its screen out for
// each, never locking the user out behind the size notice.
TEST_F(MultiplexersE2E, ATmuxWindowResizedBetween24And25RowsIsLaidOutAgain) {
  if (!e2e::tmux_installed()) GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  e2e::TmuxSession tmux({FM_BINARY}, environment({"tmux-256color", "C.UTF-8"}), root_ + "/work");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find(kPanelTitle) != std::string::npos; }))
      << tmux.screen_text();
  tmux.send("x");
  auto laid_out_for = [&](int rows) {
    const std::vector<std::string> shown = tmux.capture();
    if (static_cast<int>(shown.size()) != rows) return false;
    const std::string& status = shown[static_cast<std::size_t>(rows - 1)];
    return status.find("Ready!") != std::string::npos && status.rfind("\u2558", 0) == 0 &&
           status.size() >= 3 && status.compare(status.size() - 3, 3, "\u255b") == 0 &&
           tmux.screen_text().find("Folimare needs") == std::string::npos;
  };
  ASSERT_TRUE(tmux.wait_for([&] { return laid_out_for(25); })) << tmux.screen_text();
  tmux.resize(24, 80);
  ASSERT_TRUE(tmux.wait_for([&] { return laid_out_for(24); })) << tmux.screen_text();
  tmux.resize(25, 80);
  ASSERT_TRUE(tmux.wait_for([&] { return laid_out_for(25); })) << tmux.screen_text();

  // The viewer shrunk under it keeps its status line on the last row, and
  // the file windows come back laid out for 24; the tree grown under it
  // takes the 25th row.
  // (tmux shrinking a pane first pushes its top row away, so the bar must
  // be on the first row too.)
  auto viewer_laid_out_for = [&](int rows) {
    const std::vector<std::string> shown = tmux.capture();
    return static_cast<int>(shown.size()) == rows &&
           shown[0].find("Down  Up") != std::string::npos &&
           shown[1].find("C:\\ALPHA.TXT") != std::string::npos &&
           shown[static_cast<std::size_t>(rows - 1)].find("COL: 1") != std::string::npos;
  };
  tmux.send(keys::alt('v'));
  ASSERT_TRUE(tmux.wait_for([&] { return viewer_laid_out_for(25); })) << tmux.screen_text();
  tmux.resize(24, 80);
  ASSERT_TRUE(tmux.wait_for([&] { return viewer_laid_out_for(24); })) << tmux.screen_text();
  tmux.send(std::string(keys::kEsc));
  ASSERT_TRUE(tmux.wait_for([&] { return laid_out_for(24); })) << tmux.screen_text();
  tmux.send(keys::alt('t'));
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(0).find("Login  Mkdir") != std::string::npos; }))
      << tmux.screen_text();
  tmux.resize(25, 80);
  ASSERT_TRUE(tmux.wait_for(
      [&] { return laid_out_for(25) && tmux.row(23).rfind("\u2502", 0) == 0; }))
      << tmux.screen_text();
  EXPECT_NE(tmux.row(0).find("Login  Mkdir"), std::string::npos) << tmux.screen_text();
  tmux.send(std::string(keys::kEsc));
  ASSERT_TRUE(tmux.wait_for(
      [&] { return laid_out_for(25) && tmux.row(0).find("Dir  Files") != std::string::npos; }))
      << tmux.screen_text();

  tmux.resize(23, 80);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find("Folimare needs a terminal") != std::string::npos; }))
      << tmux.screen_text();
  tmux.send(keys::alt('q'));
  EXPECT_TRUE(tmux.wait_for([&] { return !tmux.running(); }));
}

// The user's screen in tmux after a child and after the exit: the history
// stays on its rows and each output goes below it.
TEST_F(MultiplexersE2E, TmuxKeepsTheUsersHistoryAboveEveryChildAndTheExit) {
  if (!e2e::tmux_installed()) GTEST_SKIP() << "tmux is not installed (scripts/setup.sh installs it)";
  const std::string script = std::string("printf 'history one\\nhistory two\\n'; ") + FM_BINARY +
                             "; echo after exit; exec sleep 60";
  std::vector<std::pair<std::string, std::string>> env = environment({"tmux-256color", "C.UTF-8"});
  env.emplace_back("COMSPEC", "/bin/sh");
  e2e::TmuxSession tmux({"/bin/sh", "-c", script}, env, root_ + "/work");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find(kPanelTitle) != std::string::npos; }))
      << tmux.screen_text();
  tmux.send("x");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("Ready!") != std::string::npos; })) << tmux.screen_text();
  tmux.send(keys::alt('d'));
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find("Enter a single DOS") != std::string::npos; }))
      << tmux.screen_text();
  tmux.send("echo child-one\r");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find("Press any key to return") != std::string::npos; }))
      << tmux.screen_text();
  tmux.send("x");
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.row(24).find("Ready!") != std::string::npos; })) << tmux.screen_text();
  tmux.send(keys::alt('q'));
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen_text().find("after exit") != std::string::npos; }))
      << tmux.screen_text();
  const std::vector<std::string> rows = tmux.capture();
  ASSERT_GE(rows.size(), 6u);
  EXPECT_EQ(rows[0], "history one") << tmux.screen_text();
  EXPECT_EQ(rows[1], "history two");
  EXPECT_EQ(rows[2], "child-one");
  EXPECT_EQ(rows[4], "Press any key to return to FOLIMARE.");
  EXPECT_EQ(rows[5], "after exit");
}

// GNU screen repeats nothing at all (REP) and by default erases in the
// terminal's default colours whatever its TERM says: with
// TERM=xterm-256color inside it, blank runs were left unwritten, and the
// colours of erased cells lost.
TEST_F(MultiplexersE2E, GnuScreenShowsTheWholeFrameUnderEveryTerm) {
  if (::access(kScreen, X_OK) != 0) GTEST_SKIP() << "GNU screen is not installed (scripts/setup.sh installs it)";
  const Case cases[] = {
      {"xterm-256color", "C.UTF-8"}, {"screen-256color", "C.UTF-8"}, {"xterm-256color", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.lang);
    const Shown want = reference_screen(c.term, c.lang);
    e2e::LaunchOptions options = plain_options("xterm-256color", "C.UTF-8");
    options.program = kScreen;
    options.args = {"-c", "{root}/screenrc", FM_BINARY};
    options.env.emplace_back("SCREENDIR", "{root}/screens");
    const std::string inner_term = c.term, inner_lang = c.lang;
    options.prepare = [inner_term, inner_lang](const std::string& root) {
      make_files(root);
      fs::create_directories(root + "/screens");
      ::chmod((root + "/screens").c_str(), 0700);
      std::ofstream(root + "/screenrc") << "startup_message off\ndefutf8 on\nterm " << inner_term
                                        << "\nsetenv LANG " << inner_lang << "\n";
    };
    Terminal t(options);
    ASSERT_TRUE(t.wait_for_text(kPanelTitle)) << t.screen_text();
    t.send("x");
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    EXPECT_TRUE(t.wait_for([&] { return e2e::without_digits(t.screen_text()) == want.text; }))
        << "screen shows:\n" << t.screen_text() << "the program draws:\n" << want.text;
    EXPECT_EQ(backgrounds(t), want.backgrounds);
    t.send(keys::alt('q'));
    EXPECT_TRUE(t.wait_exit().finished);
  }
}

}  // namespace
