#include "core/command_line.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/settings.h"
#include "support/program_reset.h"

namespace core {
namespace {

std::vector<std::string> g_messages;
void log_message(std::string_view text) { g_messages.emplace_back(text); }

// One row: the arguments, then what the command line and the two
// settings should hold afterwards, and the messages shown.
struct Case {
  const char* label;
  std::vector<std::string> arguments;
  std::optional<std::string> start_directory;
  std::string mask;
  int polarity;
  char line_mode;
  bool tree;
  int use_ems;
  int snow_check;
  std::vector<std::string> messages;
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    g_messages.clear();
    app::app_dialogs().message = log_message;
  }
  void TearDown() override {
    ::test::reset_program_state();
  }

  void run(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    parse_command_line(static_cast<int>(pointers.size()), pointers.data());
  }
};

TEST_F(CommandLineTest, OptionsTable) {
  const std::string bad = "Bad command option: ";
  const std::string skipped = " -- skipped!";
  const auto none = std::nullopt;
  std::vector<Case> cases = {
      // label, arguments, directory, mask, polarity, line mode, tree, EMS, snow, messages
      {"no arguments", {}, none, "", 1, 0, false, 1, 1, {}},
      {"-t starts in the tree", {"-t"}, none, "", 1, 0, true, 1, 1, {}},
      {"/T", {"/T"}, none, "", 1, 0, true, 1, 1, {}},
      {"mask with tilde", {"/M", "~*.bak"}, none, "*.BAK", 0, 0, false, 1, 1, {}},
      {"mask without tilde", {"/m", "*.c"}, none, "*.C", 1, 0, false, 1, 1, {}},
      {"mask that looks like an option", {"/M", "/E"}, none, "/E", 1, 0, false, 1, 1, {}},
      {"mask cut to ten", {"/M", "~ABCDEFGHIJKL"}, none, "ABCDEFGHIJ", 0, 0, false, 1, 1, {}},
      {"M as the last argument", {"/M"}, none, "", 1, 0, false, 1, 1, {}},
      {"M ending a chain", {"/C/M", "x*"}, none, "X*", 1, 0, false, 0, 1, {}},
      {"bad letter then E", {"/C", "/X/E"}, none, "", 1, 0, false, 1, 1, {bad + "/X/E" + skipped}},
      {"bad letter in the middle", {"/C/Q-F"}, none, "", 1, 0, false, 0, 0, {bad + "/Q-F" + skipped}},
      {"lone switch", {"-"}, none, "", 1, 0, false, 1, 1, {bad + "-" + skipped}},
      {"switch ending a chain", {"/F/"}, none, "", 1, 0, false, 1, 0, {bad + "/" + skipped}},
      {"two bad options", {"/Z", "-9"}, none, "", 1, 0, false, 1, 1,
       {bad + "/Z" + skipped, bad + "-9" + skipped}},
      {"two directories", {"c:\\one", "d:\\two"}, "D:\\TWO", "", 1, 0, false, 1, 1, {}},
      {"2 then 4", {"/2/4"}, none, "", 1, '4', false, 1, 1, {}},
      {"4 then 2", {"/4", "-2"}, none, "", 1, '2', false, 1, 1, {}},
      {"chain without separator", {"/CF"}, none, "", 1, 0, false, 0, 1, {}},
      {"E and S chained", {"/C", "/F", "/E/S"}, none, "", 1, 0, false, 1, 1, {}},
      {"C and F", {"-c", "-f"}, none, "", 1, 0, false, 0, 0, {}},
      {"directory and options mixed", {"/t", "work", "/c"}, "WORK", "", 1, 0, true, 0, 1, {}},
  };
  for (Case& c : cases) {
    SetUp();
    run(c.arguments);
    const CommandLine& got = command_line();
    EXPECT_EQ(got.start_directory, c.start_directory) << c.label;
    EXPECT_EQ(got.mask, c.mask) << c.label;
    EXPECT_EQ(got.mask_polarity, c.polarity) << c.label;
    EXPECT_EQ(got.line_mode, c.line_mode) << c.label;
    EXPECT_EQ(got.tree_start, c.tree) << c.label;
    EXPECT_EQ(app::settings().use_ems, c.use_ems) << c.label;
    EXPECT_EQ(app::settings().snow_check, c.snow_check) << c.label;
    EXPECT_EQ(g_messages, c.messages) << c.label;
  }
}

TEST_F(CommandLineTest, BadOptionStillSetsWhatFollows) {
  app::settings().use_ems = 0;
  std::vector<std::string> args = {"/X/E"};
  run(args);
  EXPECT_EQ(app::settings().use_ems, 1);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Bad command option: /X/E -- skipped!");
}

TEST_F(CommandLineTest, ArgumentsAreUpperCasedInPlace) {
  std::vector<std::string> args = {"c:\\dir~x", "/m", "~a.b"};
  run(args);
  EXPECT_EQ(args[0], "C:\\DIR~X");
  EXPECT_EQ(args[1], "/M");
  EXPECT_EQ(args[2], "~A.B");
}

TEST_F(CommandLineTest, PolarityStaysWhenALaterMaskHasNoTilde) {
  std::vector<std::string> args = {"/M", "~*.BAK", "/M", "*.TXT"};
  run(args);
  EXPECT_EQ(command_line().mask, "*.TXT");
  EXPECT_EQ(command_line().mask_polarity, 0);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

// Host directories come first: an argument that may name one and that the
// lookup maps is the start directory as its DOS path; anything else is
// read as before (options, the mask, a DOS path).
TEST_F(CommandLineTest, HostDirectoriesAreStartDirectories) {
  const auto lookup = [](const std::string& path) -> std::optional<std::string> {
    if (path == "/home/user/proj" || path == "proj/src") return "C:\\" + std::string(path == "proj/src" ? "PROJ\\SRC" : "HOME\\USER\\PROJ");
    if (path == "/T" || path == "/e") return "C:\\WRONG";  // must not be asked
    return std::nullopt;
  };
  struct HostCase {
    std::vector<std::string> arguments;
    std::optional<std::string> start_directory;
    bool tree;
    std::string mask;
    std::size_t messages;
  };
  const HostCase cases[] = {
      {{"/home/user/proj"}, "C:\\HOME\\USER\\PROJ", false, "", 0},
      {{"proj/src", "/T"}, "C:\\PROJ\\SRC", true, "", 0},
      {{"/T"}, std::nullopt, true, "", 0},                       // two characters: an option
      {{"/e"}, std::nullopt, false, "", 0},
      {{"/xyz/nodrive"}, std::nullopt, false, "", 1},            // not mapped: options, reported
      {{"docs/none"}, "DOCS/NONE", false, "", 0},                // not mapped: as typed
      {{"/M", "/home/user/proj"}, std::nullopt, false, "/HOME/USER", 0},  // the mask wins
      {{"-x/y"}, std::nullopt, false, "", 2},                     // options, never a path
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    command_line_reset();
    app::settings_reset();
    g_messages.clear();
    std::vector<std::string> arguments = c.arguments;
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    parse_command_line(static_cast<int>(pointers.size()), pointers.data(), lookup);
    EXPECT_EQ(command_line().start_directory, c.start_directory);
    EXPECT_EQ(command_line().tree_start, c.tree);
    EXPECT_EQ(command_line().mask, c.mask);
    EXPECT_EQ(g_messages.size(), c.messages);
  }
}

}  // namespace
}  // namespace core
