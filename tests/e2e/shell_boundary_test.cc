// build/fm at the edges of running other programs, where a command could
// reach a file the user never named or run a program the user never
// chose: a window on a disk image, a name that another program made lead
// to another file, data files with an execute bit, a program name too
// long for the Execute prompt, and the editor from $VISUAL.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"
#include "e2e/sbin_tool.h"
#include "platform/dos_names.h"

namespace {

using e2e::sbin;
using e2e::shown;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr const char* kLog = " >>\"$$FMLOG\"";

int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Drive C: over {root}/work, FM.CFG in {root}/files with the settings
// `prepare_settings` makes, the commands logging into {root}/log.
e2e::LaunchOptions options(const std::function<void(app::Settings&)>& prepare_settings,
                           const std::function<void(const std::string&)>& prepare_files) {
  e2e::LaunchOptions o;
  o.drives = "C={root}/work";
  o.env = {{"FMFILES", "{root}/files"}, {"COMSPEC", "/bin/sh"}, {"FMLOG", "{root}/log"}};
  o.prepare = [prepare_settings, prepare_files](const std::string& root) {
    fs::create_directories(root + "/work");
    fs::create_directories(root + "/files");
    prepare_files(root);
    app::Settings s = e2e::quick_settings();
    s.use_mouse = 0;
    prepare_settings(s);
    e2e::write_settings_file(root + "/files", s);
  };
  return o;
}

// Puts the cursor on `name`, the entry at `position` in name order.
bool put_cursor_on(Terminal& t, const std::string& name, int position) {
  std::string moves(keys::kHome);
  for (int k = 0; k < position; ++k) moves += keys::kRight;
  t.send(moves);
  return t.wait_for([&] { return e2e::ready(t) && e2e::cursor_on(t, name); });
}

void quit(Terminal& t) {
  t.send(keys::alt('q'));
  EXPECT_EQ(t.wait_exit().code, 0) << t.screen_text();
}

// A user-defined key on A:\README.TXT of a floppy image once renamed the
// host README.TXT in the directory the program had started in.
TEST(ShellBoundaryE2E, NoProgramRunsFromADiskImage) {
  e2e::LaunchOptions o =
      options([](app::Settings& s) { e2e::set_udk(s, 0, "mv $c $c.moved"); },
              [](const std::string& root) {
                std::ofstream(root + "/work/README.TXT") << "host file";
                std::ofstream(root + "/staged") << "image file";
                ASSERT_EQ(run(sbin("mkfs.fat") + " -C '" + root + "/floppy.img' 1440"), 0);
                ASSERT_EQ(run("MTOOLS_SKIP_CHECK=1 mcopy -i '" + root + "/floppy.img' '" + root +
                              "/staged' ::/README.TXT"),
                          0);
              });
  o.drives = "A={root}/floppy.img;C={root}/work";
  Terminal t(o);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && e2e::cursor_on(t, "README.TXT"); }))
      << t.screen_text();
  t.send(keys::alt('g'));
  ASSERT_TRUE(t.wait_for_text("Login to which drive?")) << t.screen_text();
  t.send("a");
  ASSERT_TRUE(t.wait_for([&] {
    return e2e::ready(t) && shown(t, "A:\\") && e2e::cursor_on(t, "README.TXT");
  })) << t.screen_text();

  const std::string refusal = "Drive A: has no host directories, can't execute!";
  for (const std::string& start : {std::string(keys::kAltF1), keys::alt('d')}) {
    t.send(start);
    ASSERT_TRUE(t.wait_for_text(refusal)) << t.screen_text();
    EXPECT_FALSE(shown(t, "Enter a single DOS command"));
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, refusal); })) << t.screen_text();
  }
  EXPECT_TRUE(fs::exists(t.root() + "/work/README.TXT"));
  EXPECT_FALSE(fs::exists(t.root() + "/work/README.TXT.moved"));
  EXPECT_FALSE(fs::exists(t.root() + "/log"));
  quit(t);
}

// Another program adds a file that takes the alias the listed file is
// shown under: one named as the alias, or one whose own first alias is it
// (report_00201.txt before report_00265.txt).  The name now leads to that
// file, and neither a command nor the viewer may touch it.
TEST(ShellBoundaryE2E, AChangedEntryRunsAndShowsNothing) {
  struct Case {
    std::string listed, taker;
    int position;  // of the listed file, in name order beside OTHER.TXT
  };
  const Case cases[] = {{"longname_whatever.txt", "long~de6.txt", 0},
                        {"report_00265.txt", "report_00201.txt", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taker);
    const std::string& listed = c.listed;
    const std::string& taker = c.taker;
    const dos::DirIndex index = dos::build_dir_index({listed});
    const std::string alias = index.dos_names[index.position_of_host(listed)];
    const dos::DirIndex after = dos::build_dir_index({listed, taker});
    const std::string* reached = after.find_host(alias);
    ASSERT_TRUE(reached != nullptr && *reached == taker) << alias;
    Terminal t(options([](app::Settings& s) { e2e::set_udk(s, 0, std::string("rm -v $c") + kLog); },
                       [&](const std::string& root) {
                         std::ofstream(root + "/work/" + listed) << "the listed file";
                         std::ofstream(root + "/work/other.txt") << "x";
                       }));
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    ASSERT_TRUE(put_cursor_on(t, alias, c.position)) << t.screen_text();
    std::ofstream(t.root() + "/work/" + taker) << "ANOTHER PROGRAM'S FILE";

    const std::string changed = "File changed on disk: " + alias;
    for (const std::string& start : {std::string(keys::kAltF1), keys::alt('v')}) {
      t.send(start);
      ASSERT_TRUE(t.wait_for_text(changed)) << t.screen_text();
      EXPECT_FALSE(shown(t, "ANOTHER PROGRAM"));
      t.send(keys::kEsc);
      ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, changed); }))
          << t.screen_text();
    }
    EXPECT_FALSE(shown(t, "TOF"));
    EXPECT_TRUE(fs::exists(t.root() + "/work/" + listed));
    EXPECT_TRUE(fs::exists(t.root() + "/work/" + taker));
    EXPECT_FALSE(fs::exists(t.root() + "/log"));
    quit(t);
  }
}

// Every file of a FAT stick has the execute bit: a text file is viewed or
// runs its point-and-go entry, never through the shell; a script still
// runs, and one whose name does not fit the prompt is not offered cut.
TEST(ShellBoundaryE2E, AnExecuteBitAloneMakesNoProgram) {
  const std::string long_script = std::string(80, 's') + ".sh";
  Terminal t(options(
      [](app::Settings& s) {
        e2e::set_point_and_go(s, 0, "TXT", std::string("echo viewed $c") + kLog);
      },
      [&](const std::string& root) {
        for (const std::string& name : {std::string("notes.txt"), std::string("data.bin")}) {
          std::ofstream(root + "/work/" + name) << "touch pwned\n";
          fs::permissions(root + "/work/" + name, fs::perms::owner_all, fs::perm_options::add);
        }
        std::ofstream(root + "/work/" + long_script) << "#!/bin/sh\ntouch pwned\n";
        fs::permissions(root + "/work/" + long_script, fs::perms::owner_all, fs::perm_options::add);
      }));
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();

  ASSERT_TRUE(put_cursor_on(t, "NOTES.TXT", 1)) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(t.root() + "/log"); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"), "viewed notes.txt\n");

  ASSERT_TRUE(put_cursor_on(t, "DATA.BIN", 0)) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for_text("TOF")) << t.screen_text();
  EXPECT_TRUE(shown(t, "touch pwned"));
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "TOF"); })) << t.screen_text();
  t.send(keys::alt('x'));
  ASSERT_TRUE(t.wait_for_text("DATA.BIN does not have a known extension, can't execute!"))
      << t.screen_text();
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();

  const dos::DirIndex index = dos::build_dir_index({long_script});
  const std::string alias = index.dos_names[index.position_of_host(long_script)];
  ASSERT_TRUE(put_cursor_on(t, alias, 2)) << t.screen_text();
  t.send(keys::kEnter);
  ASSERT_TRUE(t.wait_for_text(alias + ": the name is too long for the prompt, can't execute!"))
      << t.screen_text();
  EXPECT_FALSE(shown(t, "Execute " + alias));
  t.send(keys::kEsc);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  EXPECT_FALSE(fs::exists(t.root() + "/work/pwned"));
  quit(t);
}

// No editor hook: Edit File runs $VISUAL with the file's host path.
TEST(ShellBoundaryE2E, EditFileRunsVisualWithoutAHook) {
  e2e::LaunchOptions o = options([](app::Settings&) {},
                                 [](const std::string& root) {
                                   std::ofstream(root + "/work/it's here.txt") << "x";
                                   std::ofstream(root + "/editor.sh")
                                       << "printf '%s\\n' \"$1\" >>\"$FMLOG\"\n";
                                 });
  o.env.push_back({"VISUAL", "sh {root}/editor.sh"});
  o.env.push_back({"EDITOR", "false"});
  Terminal t(o);
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
  const dos::DirIndex index = dos::build_dir_index({"it's here.txt"});
  ASSERT_TRUE(put_cursor_on(t, index.dos_names[0], 0)) << t.screen_text();
  t.send(keys::alt('f'));
  ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && fs::exists(t.root() + "/log"); }))
      << t.screen_text();
  EXPECT_EQ(e2e::file_contents(t.root() + "/log"),
            fs::canonical(t.root() + "/work").string() + "/it's here.txt\n");
  quit(t);
}

}  // namespace
