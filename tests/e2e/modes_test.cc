// build/fm's modes through a terminal, where one interrupts another: help
// opened inside a prompt hands the prompt back as it was, F1 inside help
// does nothing, and the directory picker opened from the viewer's String
// to Find prompt leaves the viewer in charge of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr int kLastRow = 24;

e2e::LaunchOptions modes_options() {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/alpha");
    std::ofstream notes(root + "/work/notes.txt");
    for (int k = 1; k <= 60; ++k) notes << "line " << k << "\r\n";
  };
  return options;
}

bool help_shown(const Terminal& t) {
  return t.row(kLastRow).find("Folimare Help") != std::string::npos;
}

void quit(Terminal& t) {
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0);
}

TEST(ModesE2E, HelpInsideAPromptHandsThePromptBackAndF1InsideHelpDoesNothing) {
  Terminal t(modes_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::alt('l'));  // Login New Directory
  ASSERT_TRUE(t.wait_for_text("Login to which directory?")) << t.screen_text();
  // The prompt's box (the frame above shows the disk's free space, which
  // other programs change).
  auto prompt_box = [&t] {
    std::string rows;
    for (int row = 10; row <= 19; ++row) rows += t.row(row) + "\n";
    return rows;
  };
  t.send("ALP");
  ASSERT_TRUE(t.wait_for([&] { return prompt_box().find("ALP") != std::string::npos; }))
      << t.screen_text();
  const std::string prompt = prompt_box();

  t.send(keys::kF1);
  ASSERT_TRUE(t.wait_for([&] { return help_shown(t); })) << t.screen_text();
  const std::string top_topic = prompt_box();
  t.send(keys::kF1);  // not a second help over the first
  t.send("k");        // a topic of the bar, so the F1 before it was read
  ASSERT_TRUE(t.wait_for_row(kLastRow, "Keys")) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return prompt_box() == prompt && !help_shown(t); }))
      << prompt << "----\n" << prompt_box();
  EXPECT_NE(top_topic, prompt);

  // The prompt goes on with what was typed before help.
  t.send("HA");
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && shown(t, "C:\\ALPHA"); }))
      << t.screen_text();
  quit(t);
}

TEST(ModesE2E, ThePickerFromTheViewersFindPromptLeavesTheViewerInCharge) {
  Terminal t(modes_options());
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(keys::kEnd);  // NOTES.TXT, after ALPHA
  ASSERT_TRUE(t.wait_for([&] { return e2e::cursor_on(t, "NOTES.TXT"); })) << t.screen_text();
  t.send(keys::alt('v'));
  ASSERT_TRUE(t.wait_for([&] { return t.row(2) == "line 1"; })) << t.screen_text();
  t.send("f");
  ASSERT_TRUE(t.wait_for_text("String to Find")) << t.screen_text();
  t.send("s");
  ASSERT_TRUE(t.wait_for_text("Enter string to find:")) << t.screen_text();
  t.send(keys::alt('t'));
  ASSERT_TRUE(t.wait_for([&] { return t.text(4, 33, 6) == "  C:\\ "; })) << t.screen_text();
  t.send(keys::kEsc);  // the picker, choosing nothing
  ASSERT_TRUE(t.wait_for([&] { return t.text(4, 33, 6) != "  C:\\ "; })) << t.screen_text();
  t.send(keys::kEsc);  // the prompt
  ASSERT_TRUE(t.wait_for([&] { return !shown(t, "Enter string to find:"); })) << t.screen_text();

  // The file windows' keys are still refused under the viewer: "+" tags
  // nothing and draws no window over the text, and the viewer's own keys
  // work.
  t.send("+");
  t.send(keys::kDown);
  ASSERT_TRUE(t.wait_for([&] { return t.row(2) == "line 2"; })) << t.screen_text();
  for (int row = 3; row <= 23; ++row)
    EXPECT_EQ(t.row(row), "line " + std::to_string(row)) << t.screen_text();
  EXPECT_NE(t.row(0).find("Down  Up  Next"), std::string::npos) << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::frame_count(t, "TAGGED:") == 0; }))
      << t.screen_text();
  EXPECT_TRUE(e2e::cursor_on(t, "NOTES.TXT")) << t.screen_text();
  quit(t);
}

}  // namespace
