// build/fm as a Linux user starts it: host paths on the command line, the
// settings kept in FMFILES or under XDG_CONFIG_HOME, the program installed
// under a prefix; and two faults of the file windows found in use (the
// mouse bar of row 6, the highlight of a bar entry without a pull-down).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings.h"
#include "e2e/fm_exit.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"

namespace {

using e2e::quit;
using e2e::Terminal;
namespace keys = e2e::keys;

// The path the status frame shows (row 2, after the volume's column).
std::string shown_path(const Terminal& t) {
  std::string row = t.text(2, 14, 60);
  return row.substr(0, row.find(' '));
}

// Host directories under a drive start there, as their DOS paths (aliases
// for long names).  An argument is an option only when it is exactly one:
// a path that begins with "/" and holds another "/", or that names
// something on the host, is a start directory, and one that cannot be
// entered says why, as a DOS path does.
TEST(HabitsE2E, HostPathsOnTheCommandLineStartThere) {
  std::string deep = "work";
  for (int i = 0; i < 7; ++i) deep += "/aaaaaaaa";  // C:\WORK and 7 * 9: 70 > 66
  struct PathCase {
    std::vector<std::string> args;
    std::string path;     // the path shown, "" to skip
    std::string message;  // a message box first, "" for none
    bool tree = false;    // the tree window instead of the file window
  };
  const PathCase cases[] = {
      {{"{root}/work/proj"}, "C:\\WORK\\PROJ", ""},
      {{"proj/src"}, "C:\\WORK\\PROJ\\SRC", ""},
      {{"./Long Project"}, "", ""},  // checked below: an alias
      {{"/proc"}, "C:\\WORK", "Can't switch to /proc: Not under any drive"},
      // Once read as /T (a scan of the whole drive), /M and /E.
      {{"/nonexistent-fm-e2e/typo-dir"},
       "C:\\WORK",
       "Can't switch to /nonexistent-fm-e2e/typo-dir: No such file or directory"},
      {{"{root}/work", "proj"}, "C:\\WORK\\PROJ", ""},  // the mask stays empty, checked below
      {{"/etc/passwd"}, "C:\\WORK", "Can't switch to /etc/passwd: No such file or directory"},
      {{"/T"}, "", "", true},  // still the tree option
      {{"--", "/T"}, "C:\\WORK", "Can't switch to /T: No such file or directory"},
      {{"-notes"}, "C:\\WORK\\-NOTES", ""},  // once a bad option
      {{"{root}/" + deep}, "C:\\WORK", ": Path too long"},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::LaunchOptions options;
    options.drives = "C={root}";
    options.args = c.args;
    options.env = {{"FMFILES", "{root}/files"}};
    options.prepare = [&deep](const std::string& root) {
      std::filesystem::create_directories(root + "/work/proj/src");
      std::filesystem::create_directories(root + "/work/Long Project");
      std::filesystem::create_directories(root + "/work/-notes");
      std::filesystem::create_directories(root + "/" + deep);
      e2e::write_settings_file(root + "/files", e2e::quick_settings());
    };
    Terminal t(options);
    if (!c.message.empty()) {
      ASSERT_TRUE(t.wait_for_text(c.message)) << t.screen_text();
      t.send(keys::kEsc);
    }
    if (c.tree) {
      ASSERT_TRUE(t.wait_for([&] { return t.row(0).find("Login  Mkdir") != std::string::npos; }))
          << t.screen_text();
      quit(t);
      continue;
    }
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    EXPECT_FALSE(e2e::shown(t, "Bad command option")) << t.screen_text();
    EXPECT_EQ(t.text(4, 63, 16), "MSK:            ") << t.screen_text();  // no mask
    if (!c.path.empty()) {
      EXPECT_EQ(shown_path(t), c.path) << t.screen_text();
    }
    if (c.args[0][0] == '.') {
      std::string path = shown_path(t);
      EXPECT_EQ(path.rfind("C:\\WORK\\", 0), 0u) << path;
      EXPECT_NE(path.find('~'), std::string::npos) << path;
    }
    quit(t);
  }
}

// With no settings file anywhere, Write Setup To Disk writes FM.CFG where
// the next start looks first, without asking: in the directory FMFILES
// names, else under XDG_CONFIG_HOME; a later run from another directory
// finds it there.
TEST(HabitsE2E, SettingsAreWrittenWhereTheNextStartLooksAndFoundAgain) {
  struct Case {
    bool fmfiles;         // FMFILES names {root}/files, an empty directory
    const char* written;  // under the root
  };
  for (const Case& c : {Case{false, "/xdg/folimare/FM.CFG"}, Case{true, "/files/FM.CFG"}}) {
    SCOPED_TRACE(c.written);
    e2e::LaunchOptions options;
    options.drives = "C={root}";
    options.env = {{"XDG_CONFIG_HOME", "{root}/xdg"}};
    if (c.fmfiles) options.env.push_back({"FMFILES", "{root}/files"});
    options.prepare = [](const std::string& root) {
      std::filesystem::create_directories(root + "/elsewhere");
      std::filesystem::create_directories(root + "/files");
    };
    Terminal t(options);
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    // Other, Setup Parameters, Startup Defaults, Bypass Startup Screen Wait.
    t.send(keys::alt('s'));
    ASSERT_TRUE(t.wait_for_text("Startup Defaults")) << t.screen_text();
    t.send("s");
    ASSERT_TRUE(t.wait_for_text("Bypass Startup Screen Wait")) << t.screen_text();
    t.send("b");
    t.send(keys::kEsc);
    ASSERT_TRUE(
        t.wait_for([&] { return t.screen_text().find("Bypass Startup") == std::string::npos; }));
    t.send("w");  // Write Setup To Disk, in the Setup pull-down still open
    std::string written = t.root() + c.written;
    // The file is made empty first and then replaced whole by the record.
    ASSERT_TRUE(t.wait_for([&] {
      std::error_code error;
      return std::filesystem::file_size(written, error) == app::kSettingsSize;
    })) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("Can't find"), std::string::npos);
    ASSERT_TRUE(
        t.wait_for([&] { return t.screen_text().find("Write Setup") == std::string::npos; }));
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && t.unread_input() == 0; }))
        << t.screen_text();
    EXPECT_EQ(t.screen_text().find("enter target directory"), std::string::npos);
    quit(t);
    // Written in that one place only.
    int settings_files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(t.root()))
      settings_files += entry.path().filename() == "FM.CFG" || entry.path().filename() == "fm.cfg";
    EXPECT_EQ(settings_files, 1);

    // Another run, from another directory: the start-up screen is bypassed.
    e2e::LaunchOptions again = options;
    again.prepare = [written, c](const std::string& root) {
      const std::string copy = root + c.written;
      std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
      std::filesystem::copy_file(written, copy);
    };
    again.cwd = "home";
    Terminal u(again);
    ASSERT_TRUE(u.wait_for([&] { return e2e::ready(u); }, 3000)) << u.screen_text();
    EXPECT_EQ(u.screen_text().find("Folimare 286 1.1"), std::string::npos);
    quit(u);
  }
}

// cmake --install into a temporary prefix: bin/fm stripped, the manual
// page, and the program's files in share/folimare, where the installed
// program started from another directory finds them.
TEST(HabitsE2E, TheInstalledProgramFindsItsFiles) {
  std::string build_dir = std::filesystem::path(FM_BINARY).parent_path();
  char pattern[] = "/tmp/fm-install-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::string prefix = pattern;
  std::string command = "cmake --install " + build_dir + " --prefix " + prefix + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(prefix + "/bin/fm"));
  EXPECT_TRUE(std::filesystem::exists(prefix + "/share/man/man1/fm.1"));
  EXPECT_TRUE(std::filesystem::exists(prefix + "/share/folimare/fm.hlp"));
  // Installed stripped, without being asked: no symbol table, no
  // debugging sections (build/fm keeps them).
  const auto sections = [](const std::string& binary) {
    std::string out;
    if (std::FILE* pipe = ::popen(("readelf -S --wide '" + binary + "' 2>&1").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
      ::pclose(pipe);
    }
    return out;
  };
  const std::string installed = sections(prefix + "/bin/fm");
  ASSERT_NE(installed.find(".text"), std::string::npos) << installed;
  EXPECT_EQ(installed.find(".symtab"), std::string::npos);
  EXPECT_EQ(installed.find(".debug_"), std::string::npos);
  EXPECT_NE(sections(FM_BINARY).find(".symtab"), std::string::npos);
  e2e::write_settings_file(prefix + "/share/folimare", e2e::quick_settings());
  {
    e2e::LaunchOptions options;
    options.program = prefix + "/bin/fm";
    options.drives = "C={root}";
    Terminal t(options);
    // FM.CFG from share/folimare: the start-up screen is bypassed.
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); }, 3000)) << t.screen_text();
    EXPECT_EQ(t.screen_text().find("Folimare 286 1.1"), std::string::npos);
    // fm.hlp from there too: F1 opens help.
    t.send(keys::kF1);
    ASSERT_TRUE(t.wait_for_row(t.rows() - 1, "Folimare Help")) << t.screen_text();
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    quit(t);
  }
  {
    e2e::LaunchOptions options;
    options.program = prefix + "/bin/fm";
    options.args = {"-V"};
    Terminal t(options);
    EXPECT_EQ(t.wait_exit().code, 0);
    EXPECT_NE(t.output().find("Folimare 1.1"), std::string::npos);
  }
  std::filesystem::remove_all(prefix);
}

// With one window and the mouse in use, the mouse bar is on row 6: a click
// on Parent goes to the parent directory, on Root to the root.
TEST(HabitsE2E, TheMouseBarOfRowSixTakesClicks) {
  e2e::LaunchOptions options;
  options.drives = "C={root}";
  options.args = {"C:\\WORK\\PROJ\\SRC"};
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    std::filesystem::create_directories(root + "/work/proj/src");
    e2e::write_settings_file(root + "/files", e2e::quick_settings());
  };
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  ASSERT_EQ(shown_path(t), "C:\\WORK\\PROJ\\SRC");
  ASSERT_GT(t.mouse_mode(), 0);
  std::string bar = t.row(6);
  std::size_t parent = bar.find("Parent");
  ASSERT_NE(parent, std::string::npos) << bar;
  t.send(keys::left_click(6, e2e::column_of(bar, parent) + 1));
  ASSERT_TRUE(t.wait_for([&] { return shown_path(t) == "C:\\WORK\\PROJ" && e2e::ready(t); })) << t.screen_text();
  ASSERT_TRUE(e2e::wait_click_interval(t, 6, e2e::column_of(bar, parent) + 1));
  t.send(keys::left_click(6, e2e::column_of(bar, bar.find("Root")) + 1));
  ASSERT_TRUE(t.wait_for([&] { return shown_path(t) == "C:\\" && e2e::ready(t); })) << t.screen_text();
  quit(t);
}

// In bar mode, Right from a pull-down onto Help (a bar entry with no
// pull-down) leaves Help highlighted, and Left moves on from it.
TEST(HabitsE2E, ABarEntryWithoutPullDownIsHighlightedInBarMode) {
  e2e::LaunchOptions options;
  options.drives = "C={root}";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [](const std::string& root) {
    e2e::write_settings_file(root + "/files", e2e::quick_settings());
  };
  Terminal t(options);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  int help = e2e::column_of(t.row(0), t.row(0).find("Help"));
  int files = e2e::column_of(t.row(0), t.row(0).find("Files"));
  auto lit = [&](int column) {
    e2e::CellInfo c = t.cell(0, column + 1);
    return c.background == 0 && c.foreground == 9;  // SELECTED MENU TEXT: light red on black
  };
  t.send("*");  // bar mode: Dir and its pull-down
  ASSERT_TRUE(t.wait_for([&] { return lit(1) && t.row(t.rows() - 1).find("Make") != std::string::npos; }))
      << t.screen_text();
  t.send(keys::kRight);  // Files, with its pull-down
  ASSERT_TRUE(t.wait_for([&] { return lit(files) && !lit(1); })) << t.screen_text();
  t.send(keys::kRight);  // Help: no pull-down, still highlighted
  ASSERT_TRUE(t.wait_for([&] { return lit(help) && !lit(files) && t.unread_input() == 0; })) << t.screen_text();
  EXPECT_TRUE(t.wait_for([&] { return lit(help); }, 300));
  t.send(keys::kLeft);
  ASSERT_TRUE(t.wait_for([&] { return lit(files) && !lit(help); })) << t.screen_text();
  t.send(keys::kEsc);  // closes the pull-down and leaves bar mode
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !lit(files) && t.unread_input() == 0; })) << t.screen_text();
  quit(t);
}

}  // namespace
