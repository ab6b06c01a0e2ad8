/*
 * Runs argument lists through the command line parser and compares the parsed record, two settings
 * and the messages shown with what is expected. The parser works on the caller's buffers and
 * writes its results into program-wide state, so that state has to be put back before each new
 * list. The first tests pass no host lookup and see plain DOS rules; the later ones pass a fake
 * host, which lets an argument starting with a slash be a path. The last test covers the help and
 * version options, which are answered by a separate function that receives the program name as
 * well.
 */
#include "core/command_line.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "app/settings.h"
#include "core/usage.h"
#include "support/program_reset.h"

namespace core {
namespace {

// Shared by all tests here and filled through the message dialog hook, so it has to be emptied
// before each run or old messages would fail the next comparison.
std::vector<std::string> g_messages;
void log_message(std::string_view text) { g_messages.emplace_back(text); }

// One row: the arguments, then what the command line and the two
// settings should hold afterwards, and the messages shown.
struct Case {
  const char* label;
  std::vector<std::string> arguments;
  // No value means that no directory was given. Only the DOS path is compared in this table, not
  // the typed text or the error.
  std::optional<std::string> start_directory;
  std::string mask;
  // 1 unless a mask began with a tilde, which makes it 0; the tilde itself is not kept in the
  // mask.
  int polarity;
  // Holds the character '2' or '4', not the number, and 0 when neither option was given.
  char line_mode;
  bool tree;
  // Starts at 1; C clears it and E sets it again, so a row that tests E puts /C first to make the
  // change visible.
  int use_ems;
  // Starts at 1 and follows the same pattern, with F clearing it and S setting it.
  int snow_check;
  std::vector<std::string> messages;
};

class CommandLineTest : public ::testing::Test {
 protected:
  // Also called by hand for each row of the options table, so it must be fit to run repeatedly
  // within one test.
  void SetUp() override {
    ::test::reset_program_state();
    g_messages.clear();
    app::app_dialogs().message = log_message;
  }
  void TearDown() override {
    ::test::reset_program_state();
  }

  // Takes the strings by reference because the pointers lead into their own buffers: what the
  // parser changes is visible to the caller afterwards. No program name is put in front, so the
  // first argument is already one to parse, and the list has no null pointer at its end, only the
  // count.
  void run(std::vector<std::string>& arguments, const HostPathLookup& lookup = nullptr) {
    std::vector<char*> pointers;
    for (std::string& a : arguments) pointers.push_back(a.data());
    parse_command_line(static_cast<int>(pointers.size()), pointers.data(), lookup);
  }
};

TEST_F(CommandLineTest, OptionsTable) {
  const std::string bad = "Bad command option: ";
  const std::string skipped = " -- skipped!";
  const auto none = std::nullopt;
  // A message quotes from the bad switch to the end of the argument, yet parsing resumes at the
  // next switch: "/C/Q-F" clears use_ems, reports "/Q-F", and F still clears snow_check. The mask
  // limit of ten does not count the tilde, so "~ABCDEFGHIJKL" gives "ABCDEFGHIJ".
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
      // Not exactly options: said whole, and nothing of it carried out.
      {"chain without separator", {"/CF"}, none, "", 1, 0, false, 1, 1, {bad + "/CF" + skipped}},
      {"letters after an option", {"/C", "/ETCX"}, none, "", 1, 0, false, 0, 1,
       {bad + "/ETCX" + skipped}},
      {"E and S chained", {"/C", "/F", "/E/S"}, none, "", 1, 0, false, 1, 1, {}},
      {"C and F", {"-c", "-f"}, none, "", 1, 0, false, 0, 0, {}},
      {"directory and options mixed", {"/t", "work", "/c"}, "WORK", "", 1, 0, true, 0, 1, {}},
  };
  for (Case& c : cases) {
    // Without this, a mask, polarity or cleared setting from one row would carry over into the
    // next.
    SetUp();
    run(c.arguments);
    const CommandLine& got = command_line();
    std::optional<std::string> dos_path;
    if (got.start_directory) dos_path = got.start_directory->dos_path;
    EXPECT_EQ(dos_path, c.start_directory) << c.label;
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
  // The default is already 1, so it is cleared first; otherwise the E after the bad letter would
  // leave no trace.
  app::settings().use_ems = 0;
  std::vector<std::string> args = {"/X/E"};
  run(args);
  EXPECT_EQ(app::settings().use_ems, 1);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Bad command option: /X/E -- skipped!");
}

// Only the case changes: the tilde stays in the argument even though the parsed mask drops it.
TEST_F(CommandLineTest, ArgumentsAreUpperCasedInPlace) {
  std::vector<std::string> args = {"c:\\dir~x", "/m", "~a.b"};
  run(args);
  EXPECT_EQ(args[0], "C:\\DIR~X");
  EXPECT_EQ(args[1], "/M");
  EXPECT_EQ(args[2], "~A.B");
}

// Only a tilde writes the polarity. The second mask replaces the text of the first, but the 0 set
// by "~*.BAK" remains.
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

// The host as the lookup sees it: what exists, and what DOS makes of it.
std::optional<dos::DosResult<std::string>> fake_host(const std::string& path) {
  using Answer = dos::DosResult<std::string>;
  if (path == "/home/user/proj") return Answer{"C:\\HOME\\USER\\PROJ"};
  if (path == "proj/src") return Answer{"C:\\WORK\\PROJ\\SRC"};
  if (path == "Long Dir") return Answer{"C:\\WORK\\LONGDI~1"};
  if (path == "/tmp" || path == "/") return Answer{path == "/" ? "C:\\" : "C:\\TMP"};
  // An answer with an error differs from no answer: the host knows the path, but it cannot serve
  // as a start directory.
  if (path == "/etc/passwd") return Answer{{}, dos::kErrNoEntry};  // a file
  if (path == "/proc") return Answer{{}, dos::kErrOutsideDrives};
  // Options first.
  if (path == "/T" || path == "/e" || path == "/E/S" || path == "-e") return Answer{"C:\\WRONG"};
  // Not an option in full, so the host's answer decides and the dash becomes part of a directory
  // name.
  if (path == "-notes") return Answer{"C:\\WORK\\-NOTES"};
  return std::nullopt;
}

// For arguments taken as host paths: the typed text keeps its case, and the DOS path is empty when
// there is an error.
StartDirectory host_start(const std::string& typed, const std::string& dos_path, int error = 0) {
  return {typed, dos_path, error};
}
// For arguments taken as DOS paths: typed text and path are the same upper-cased string.
StartDirectory dos_start(const std::string& path) { return {path, path, dos::kErrNone}; }

// On Linux a path begins with "/" like an option: an argument is an option
// only when it is one, a path that exists or holds a second "/" is a start
// directory, and "--" ends the options.
TEST_F(CommandLineTest, PathsAndOptionsOnLinux) {
  const std::string bad = "Bad command option: ";
  const std::string skipped = " -- skipped!";
  struct HostCase {
    const char* label;
    std::vector<std::string> arguments;
    std::optional<StartDirectory> start;
    bool tree;
    int use_ems;  // starts at 0
    std::string mask;
    std::optional<std::string> print_dir;
    std::vector<std::string> messages;
  };
  const auto none = std::nullopt;
  // The last directory wins, so in the "/mnt/usb" row "dir" replaces the failed start; had /m been
  // read as an option, "dir" would be the mask. "/HOME/USER" is "/home/user/proj" upper-cased and
  // cut to ten characters. In the "-x/y" row both letters are bad, and each message runs from its
  // own switch to the end.
  const HostCase cases[] = {
      {"a typo of a directory is no /T", {"/tmp/typo-dir"},
       host_start("/tmp/typo-dir", "", dos::kErrNoEntry), false, 0, "", none, {}},
      {"a directory is no /M", {"/mnt/usb", "dir"}, dos_start("DIR"), false, 0, "", none, {}},
      {"a file is no /E", {"/etc/passwd"}, host_start("/etc/passwd", "", dos::kErrNoEntry), false,
       0, "", none, {}},
      {"a host directory", {"/home/user/proj"}, host_start("/home/user/proj", "C:\\HOME\\USER\\PROJ"),
       false, 0, "", none, {}},
      {"one slash, existing", {"/tmp"}, host_start("/tmp", "C:\\TMP"), false, 0, "", none, {}},
      {"the root", {"/"}, host_start("/", "C:\\"), false, 0, "", none, {}},
      {"under no drive", {"/proc"}, host_start("/proc", "", dos::kErrOutsideDrives), false, 0, "",
       none, {}},
      {"relative host path, then /T", {"proj/src", "/T"}, host_start("proj/src", "C:\\WORK\\PROJ\\SRC"),
       true, 0, "", none, {}},
      {"a long name without a slash", {"Long Dir"}, host_start("Long Dir", "C:\\WORK\\LONGDI~1"), false,
       0, "", none, {}},
      {"relative, not on the host: a DOS path", {"docs/none"}, dos_start("DOCS/NONE"), false, 0, "",
       none, {}},
      {"second slash, not on the host", {"/xyz/nodrive"}, host_start("/xyz/nodrive", "", dos::kErrNoEntry),
       false, 0, "", none, {}},
      {"options win over host paths", {"/T", "/e"}, none, true, 1, "", none, {}},
      {"a chain of options", {"/E/S"}, none, false, 1, "", none, {}},
      {"one slash, not on the host, not an option", {"/tmpx"}, none, false, 0, "", none,
       {bad + "/TMPX" + skipped}},
      {"a chain of options with a bad letter", {"/X/E"}, none, false, 1, "", none,
       {bad + "/X/E" + skipped}},
      {"a dash chain that names nothing is options", {"-x/y"}, none, false, 0, "", none,
       {bad + "-X/Y" + skipped, bad + "/Y" + skipped}},
      {"a dash name that exists", {"-notes"}, host_start("-notes", "C:\\WORK\\-NOTES"), false, 0,
       "", none, {}},
      {"a dash name that does not", {"-nothere"}, none, false, 0, "", none,
       {bad + "-NOTHERE" + skipped}},
      {"a dash option that exists as a name", {"-e"}, none, false, 1, "", none, {}},
      {"the mask wins", {"/M", "/home/user/proj"}, none, false, 0, "/HOME/USER", none, {}},
      {"-- ends the options", {"--", "-t", "/E"}, host_start("/E", "", dos::kErrNoEntry), false, 0, "",
       none, {}},
      {"-- then a DOS path", {"/e", "--", "-t"}, dos_start("-T"), false, 1, "", none, {}},
      {"-P and its file, kept as typed", {"-P", "/tmp/Out File", "/T"}, none, true, 0, "",
       "/tmp/Out File", {}},
      {"--print-dir takes what follows", {"--print-dir", "-t"}, none, false, 0, "", "-t", {}},
      {"--print-dir=FILE", {"--print-dir=rel/Out"}, none, false, 0, "", "rel/Out", {}},
      {"-P without a file", {"/e", "-P"}, none, false, 1, "", none, {bad + "-P" + skipped}},
      {"an empty file", {"-P", "", "--print-dir="}, none, false, 0, "", none,
       {bad + "-P" + skipped, bad + "--print-dir=" + skipped}},
  };
  for (const HostCase& c : cases) {
    SCOPED_TRACE(c.label);
    command_line_reset();
    app::settings_reset();
    // Cleared so that a 1 afterwards can only come from an E that was carried out.
    app::settings().use_ems = 0;
    g_messages.clear();
    // The table is const and the parser writes into its arguments, so it is given a copy.
    std::vector<std::string> arguments = c.arguments;
    run(arguments, fake_host);
    // Compares the whole record here, so the typed text and the error count as well as the DOS
    // path.
    EXPECT_EQ(command_line().start_directory, c.start);
    EXPECT_EQ(command_line().tree_start, c.tree);
    EXPECT_EQ(app::settings().use_ems, c.use_ems);
    EXPECT_EQ(command_line().mask, c.mask);
    EXPECT_EQ(command_line().print_dir_file, c.print_dir);
    EXPECT_EQ(g_messages, c.messages);
  }
}

// Linux names depend on case, so a host directory and the file after -P must come through
// unchanged, while options and masks are still upper-cased.
TEST_F(CommandLineTest, HostPathsKeepTheirCase) {
  std::vector<std::string> args = {"/home/user/proj", "/m", "*.c", "-P", "/tmp/Out"};
  run(args, fake_host);
  EXPECT_EQ(args[0], "/home/user/proj");
  EXPECT_EQ(args[1], "/M");
  EXPECT_EQ(args[2], "*.C");
  EXPECT_EQ(args[4], "/tmp/Out");
}

// --help and --version only where an option may stand.
TEST_F(CommandLineTest, InformationOptionsOnlyWhereOptionsStand) {
  const struct {
    std::vector<std::string> arguments;
    bool answered;
  } cases[] = {
      {{"-h"}, true},
      {{"/T", "--version"}, true},
      {{"--", "-h"}, false},        // a directory named -h
      {{"-P", "-h"}, false},        // the file of -P
      {{"/M", "--help"}, false},    // the mask
      {{"/C/M", "-V"}, false},      // the mask after a chain
      {{"/M", "x", "-V"}, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // Unlike the parser call above, this function expects the program name first, so the arguments
    // under test begin at index 1.
    std::vector<char*> argv{const_cast<char*>("fm")};
    for (std::string& a : arguments) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    const std::optional<int> code = answer_information_option(static_cast<int>(argv.size()), argv.data());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    // These rows have no label, so the first and last arguments identify a failing one.
    EXPECT_EQ(code.has_value(), c.answered) << c.arguments[0] << " " << c.arguments.back();
    // Output and return value must agree: text is printed exactly when the option was answered.
    EXPECT_EQ(printed.empty(), !c.answered);
  }
}

}  // namespace
}  // namespace core
