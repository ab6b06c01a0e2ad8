// Running command lines for real through /bin/sh: the tagged loop and its
// order, splitting, READ, point-and-go, the user-defined keys, the hooks,
// interrupting a tagged run, and every message.
#include "exec/run_command.h"

#include <sys/stat.h>

#include <filesystem>

#include "exec/commands.h"
#include "exec/prototypes.h"
#include "support/environment.h"
#include "tests/exec/exec_fixture.h"

namespace exec::testing {
namespace {

// Runs real commands and checks their traces. The tests queue keys for the boxes they expect,
// start a command line, a user-defined key, an editor or Execute on the cursor entry, and then
// look at the log, the screen and the window. Commands append to the file named by FMLOG, so log()
// tells which ones ran, for which names and in what order. Keys must be queued before the call
// that reads them. The doubled dollar below survives expansion as a single one, which leaves
// $FMLOG for the shell to resolve.
constexpr const char* kLog = ">>\"$$FMLOG\"";

class RunCommandTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    tmp.write_file("c/ALPHA.TXT", "a");
    tmp.write_file("c/BETA.TXT", "b");
    tmp.write_file("c/GAMMA.DOC", "g");
    tmp.write_file("c/X.C", "c");
    tmp.write_file("c/Y.H", "h");
    tmp.write_file("c/X.CPP", "cpp");
    tmp.write_file("c/x.txtx", "not text");
    tmp.write_file("c/GAME.EXE", "MZ");
    read_window();
  }
  bool in_window(const char* name) {
    const filewin::FileWindow& w = current();
    // Removed entries still sit in the array, so a match on the name alone could report a file
    // that the window has dropped.
    for (int k = 0; k < w.entry_count; ++k)
      if (!filewin::entry_removed(w.entries[k]) && std::strcmp(w.entries[k].name, name) == 0) return true;
    return false;
  }
};

TEST_F(RunCommandTest, AUdkOverTwoTaggedFilesRunsEachSegmentForBothInOrder) {
  // The segments form the outer loop and the tagged files the inner one: two segments over two
  // files give four lines, with both copies done before the first delete.
  set_udk(0, std::string("echo COPY $t") + kLog + "^echo DEL $t" + kLog);
  tag({"ALPHA.TXT", "BETA.TXT"});
  run_user_defined_key(kFirstUdkCode);
  EXPECT_EQ(log(), "COPY ALPHA.TXT\nCOPY BETA.TXT\nDEL ALPHA.TXT\nDEL BETA.TXT\n");
}

TEST_F(RunCommandTest, TaggedMacrosWithoutTaggedFilesRunNothing) {
  // The first segment has no tagged macro and could run by itself, yet the log stays empty: the
  // whole line is checked for tagged macros before any segment starts.
  set_udk(12, std::string("echo $c") + kLog + "^echo $xt" + kLog);
  ui::test::feed({"\x1b"});
  EXPECT_THROW(run_user_defined_key(kFirstUdkCode + 12), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("No files tagged, can't execute!"));
  EXPECT_EQ(log(), "");
}

TEST_F(RunCommandTest, SegmentsWithoutTaggedMacrosRunOnceForTheCursorEntry) {
  put_cursor_on("GAMMA.DOC");
  tag({"ALPHA.TXT", "BETA.TXT"});
  // The doubled caret adds no empty command. The middle segment runs for two files and the others
  // once, which makes 1 + 2 + 1 = 4 log lines.
  run_command_line(std::string("echo $c") + kLog + "^^echo $t" + kLog + "^echo A$^B" + kLog, false, false);
  EXPECT_EQ(log(), "GAMMA.DOC\nALPHA.TXT\nBETA.TXT\nA^B\n");
}

TEST_F(RunCommandTest, ABadSegmentIsSkippedAndTheOthersRun) {
  ui::test::feed({"\x1b"});
  // A macro error costs its own segment only: the message is answered with Escape, the call
  // returns normally and the third segment still runs.
  run_command_line(std::string("echo one") + kLog + "^echo $q^echo two" + kLog, false, false);
  EXPECT_TRUE(box_showed("Unknown macro in string!"));
  EXPECT_EQ(log(), "one\ntwo\n");
}

TEST_F(RunCommandTest, ReadShowsWhatTheCommandCreated) {
  set_udk(1, "touch without.txt");
  run_user_defined_key(kFirstUdkCode + 1);
  EXPECT_TRUE(std::filesystem::exists(root + "/without.txt"));
  // The file is on disk, but the window keeps its old list until a key with READ runs. That later
  // read takes in the whole directory, so both new files appear together.
  EXPECT_FALSE(in_window("WITHOUT.TXT"));
  set_udk(2, "touch with.txt", false, true);
  run_user_defined_key(kFirstUdkCode + 2);
  EXPECT_TRUE(in_window("WITH.TXT"));
  EXPECT_TRUE(in_window("WITHOUT.TXT"));
}

TEST_F(RunCommandTest, ChildrenStartInTheWindowsDirectory) {
  tmp.write_file("c/SUB/INNER.TXT", "i");
  read_window("C:\\SUB");
  ASSERT_EQ(::chdir("/"), 0);  // the process elsewhere: the window decides
  run_command_line(std::string("pwd") + kLog, false, false);
  // canonical resolves symbolic links in the temporary path, so that the expected text is the
  // physical directory.
  EXPECT_EQ(log(), std::filesystem::canonical(root + "/SUB").string() + "\n");
}

TEST_F(RunCommandTest, PointAndGoMatchesWholeExtensionsOfTheHostName) {
  // Extensions in a list are separated by blanks and compared whole, without regard to case. In
  // slot 2 the comma makes "TXT,CPP" a single word that matches neither, so ALPHA.TXT goes on to
  // slot 3.
  set_point_and_go(0, "doc", "echo doc $c" + std::string(kLog));
  set_point_and_go(1, "C H", "echo edit $c" + std::string(kLog));
  set_point_and_go(2, "TXT,CPP", "echo comma $c" + std::string(kLog));
  set_point_and_go(3, "TXT ME", "echo text $c" + std::string(kLog));
  for (const char* name : {"GAMMA.DOC", "X.C", "Y.H", "ALPHA.TXT"}) {
    put_cursor_on(name);
    EXPECT_TRUE(execute_current_file(true)) << name;
  }
  EXPECT_EQ(log(), "doc GAMMA.DOC\nedit X.C\nedit Y.H\ntext ALPHA.TXT\n");

  // X.CPP matches nothing (not even the list with a comma), and neither
  // does x.txtx, whose DOS alias ends in .TXT.
  const filewin::FileWindow& w = current();
  // The alias of x.txtx is found by its "X~" prefix, which avoids depending on the characters that
  // follow.
  for (int k = 0; k < w.entry_count; ++k) {
    if (std::strcmp(w.entries[k].name, "X.CPP") != 0 && std::strncmp(w.entries[k].name, "X~", 2) != 0)
      continue;
    current().cursor = static_cast<std::uint16_t>(k);
    // Cleared by hand because the matches above may have set it; the check after the call then
    // shows that a failed lookup leaves it alone.
    exec_state().run_from_enter = false;
    EXPECT_FALSE(execute_current_file(true)) << w.entries[k].name;
    EXPECT_FALSE(exec_state().run_from_enter);
  }
  EXPECT_EQ(log(), "doc GAMMA.DOC\nedit X.C\nedit Y.H\ntext ALPHA.TXT\n");
}

TEST_F(RunCommandTest, AnUnknownExtensionIsReportedUnlessQuiet) {
  put_cursor_on("X.CPP");
  ui::test::feed({"\x1b"});
  // With quiet off the same failed lookup shows a message and abandons the command, where quiet
  // returns false and lets the caller go on.
  EXPECT_THROW(execute_current_file(false), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("X.CPP does not have a known extension, can't execute!"));
}

TEST_F(RunCommandTest, AnUndefinedUdkIsReported) {
  ui::test::feed({"\x1b"});
  EXPECT_THROW(run_user_defined_key(kFirstUdkCode + 29), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("That UDK is not defined, can't execute!"));
}

TEST_F(RunCommandTest, EditFileRunsTheEditorHookForTheCurrentFile) {
  ui::test::feed({"\x1b"});
  // A missing hook is reported, but the call returns normally, unlike an undefined user-defined
  // key, which throws.
  edit_file();
  EXPECT_TRUE(box_showed("No Editor Hook defined, can't edit!"));
  std::snprintf(app::settings().editor_hook, sizeof app::settings().editor_hook, "echo $f%s", kLog);
  put_cursor_on("BETA.TXT");
  edit_file();
  EXPECT_EQ(log(), root + "/BETA.TXT\n");
  // The editor hook does not count as a viewer hook, so there is no external viewer to run.
  EXPECT_FALSE(run_external_viewer());
}

TEST_F(RunCommandTest, WithoutAnEditorHookEditFileRunsVisualThenEditor) {
  // The editor named by a variable gets the file's host path as one
  // argument, whatever the name holds.
  const std::string editor =
      tmp.write_file("editor.sh", "printf '%s|%s\\n' \"$1\" \"$2\" >>\"$FMLOG\"\n");
  // The apostrophe and the blanks would break the shell's quoting or split the name into several
  // arguments if it were passed bare. The script logs its first two arguments, so a split would
  // show.
  tmp.write_file("c/it's a file.txt", "x");
  read_window();
  const std::string path = root + "/it's a file.txt";
  current().cursor = static_cast<std::uint16_t>(index_of_host("it's a file.txt"));
  struct Case {
    std::optional<std::string> visual, editor;
    std::string logged;  // "" when nothing runs
  };
  // VISUAL goes before EDITOR. A value of blanks counts as unset and falls through to EDITOR, and
  // with neither usable the message appears and nothing runs.
  const Case cases[] = {
      {"sh " + editor + " visual", "sh " + editor + " editor", "visual|" + path + "\n"},
      {std::nullopt, "sh " + editor + " editor", "editor|" + path + "\n"},
      {"  ", "sh " + editor + " editor", "editor|" + path + "\n"},
      {"", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    // Removed before each case, so that a case in which nothing runs cannot pass or fail on an
    // earlier case's line.
    std::filesystem::remove(tmp / "log");
    ::test::set_variable(&platform::Environment::visual, c.visual);
    ::test::set_variable(&platform::Environment::editor, c.editor);
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    edit_file();
    EXPECT_EQ(log(), c.logged) << c.visual.value_or("(unset)");
    EXPECT_EQ(box_showed("No Editor Hook defined, can't edit!"), c.logged.empty());
  }
}

TEST_F(RunCommandTest, AnExecutableOffersItsPathWithoutTheExtension) {
  put_cursor_on("GAME.EXE");
  ui::test::feed({"\x1b"});
  // Escape at the prompt starts nothing, but the result is still true: it says that the file was
  // handled, not that a program ran.
  EXPECT_TRUE(execute_current_file(false));
  EXPECT_TRUE(box_showed("Execute GAME.EXE"));
  EXPECT_TRUE(box_showed("Add parameters to command, return to execute."));
  EXPECT_TRUE(box_showed("GAME "));
}

// Which files run as programs, and in which order: a DOS program, the
// point-and-go entry of the extension, a host file with an execute bit
// that starts as a script or an ELF binary; else nothing (the viewer on
// Enter).  Every file of a FAT stick has the execute bit.
TEST_F(RunCommandTest, AnExecuteBitAloneDoesNotMakeAProgram) {
  set_point_and_go(0, "TXT", "echo text $c" + std::string(kLog));
  std::string elf = "\177ELF";
  // Appended by count because zero bytes would end a string literal. The file comes to 64 bytes,
  // of which the first four identify it.
  elf += std::string(60, '\0');
  enum class Runs { kPrompt, kPointAndGo, kNothing };
  struct Case {
    const char* host_name;
    std::string content;
    Runs runs;
  };
  // The order shows in script.txt: its "#!" would make it a program, but the entry for TXT wins.
  // "short" holds one byte, less than the two of "#!", and setup.bat counts by its extension
  // whatever it contains.
  const Case cases[] = {
      {"notes.txt", "plain text", Runs::kPointAndGo},
      {"script.txt", "#!/bin/sh\necho hi\n", Runs::kPointAndGo},
      {"data.bin", "plain text", Runs::kNothing},
      {"short", "#", Runs::kNothing},
      {"empty", "", Runs::kNothing},
      {"run.sh", "#!/bin/sh\necho hi\n", Runs::kPrompt},
      {"tool", elf, Runs::kPrompt},
      {"setup.bat", "plain text", Runs::kPrompt},
  };
  for (const Case& c : cases) {
    const std::string path = tmp.write_file(std::string("c/") + c.host_name, c.content);
    // Every case gets the execute bit, so the bit cannot be what tells them apart.
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }
  read_window();
  std::string dos_name;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_name);
    const int at = index_of_host(c.host_name);
    dos_name = current().entries[at].name;
    // Quiet is what Enter uses. The two passes must agree except for files that nothing handles,
    // where quiet returns false and the other pass shows the message and throws.
    for (const bool quiet : {true, false}) {
      current().cursor = static_cast<std::uint16_t>(at);
      std::filesystem::remove(tmp / "log");
      ui::test::feed_reset();
      ui::test::feed({"\x1b"});
      bool found = false;
      bool ended = false;
      try {
        found = execute_current_file(quiet);
      } catch (const ui::AbandonCommand&) {
        ended = true;
      }
      switch (c.runs) {
        case Runs::kPrompt:
          EXPECT_TRUE(found);
          EXPECT_TRUE(box_showed("Execute " + dos_name));
          EXPECT_EQ(log(), "");
          break;
        case Runs::kPointAndGo:
          EXPECT_TRUE(found);
          EXPECT_EQ(log(), std::string("text ") + c.host_name + "\n");
          EXPECT_FALSE(box_showed("Execute "));
          break;
        case Runs::kNothing:
          EXPECT_FALSE(found);
          // When the call throws, found keeps its initial false, so ended is what separates the
          // two passes.
          EXPECT_EQ(ended, !quiet);
          EXPECT_EQ(box_showed(dos_name + " does not have a known extension, can't execute!"),
                    !quiet);
          EXPECT_EQ(log(), "");
          break;
      }
    }
  }
}

// The prompt offers the whole name or nothing: Enter on a cut name would
// run another program.
TEST_F(RunCommandTest, ExecuteOffersTheWholeNameOrSaysItIsTooLong) {
  struct Case {
    std::string host_name;
    std::string offered;  // "" when it does not fit
  };
  const std::string fits(74, 'f');         // ./ and 74: the 76 columns
  const std::string too_long(75, 'l');     // one more
  const std::string quoted(67, 'q');       // './q... q.sh' : 76
  const std::string quoted_long(68, 'r');  // 77 quoted, 75 if it were not
  // The limit of 76 applies to the text after quoting. For the third name that is 1 + 2 + 67 + 5 +
  // 1 = 76: quote, "./", the q's, " q.sh" and quote. The fourth has one more letter and is
  // refused, although it would fit unquoted.
  const Case cases[] = {
      {fits, "./" + fits},
      {too_long, ""},
      {quoted + " q.sh", "'./" + quoted + " q.sh'"},
      {quoted_long + " r.sh", ""},
  };
  for (const Case& c : cases) {
    const std::string path =
        tmp.write_file("c/" + c.host_name, "#!/bin/sh\necho ran >>\"$FMLOG\"\n");
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
  }
  read_window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_name);
    const int at = index_of_host(c.host_name);
    current().cursor = static_cast<std::uint16_t>(at);
    const std::string dos_name = current().entries[at].name;
    ui::test::feed_reset();
    // Enter at once: the offered text runs as it stands.
    ui::test::feed({"\r", "x", "\x1b"});
    bool ended = false;
    try {
      (void)execute_current_file(false);
    } catch (const ui::AbandonCommand&) {
      ended = true;
    }
    if (c.offered.empty()) {
      EXPECT_TRUE(ended);
      EXPECT_TRUE(box_showed(dos_name + ": the name is too long for the prompt, can't execute!"));
      // The length is checked before the prompt opens, so no shortened name can be accepted with
      // Enter.
      EXPECT_FALSE(box_showed("Execute "));
      EXPECT_EQ(log(), "");
    } else {
      EXPECT_TRUE(box_showed(c.offered));
      EXPECT_EQ(log(), "ran\n");
    }
    std::filesystem::remove(tmp / "log");
  }
}

TEST_F(RunCommandTest, CommandsThatCannotStartAreReported) {
  // One Escape for each of the two calls below.
  ui::test::feed({"\x1b", "\x1b"});
  // The first segment fails and the second still runs, as the log shows; the command is abandoned
  // only after that.
  EXPECT_THROW(run_command_line(std::string("no_such_command_fm_test^echo after") + kLog, false, false),
               ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Command could not be run: No such file or directory"));
  EXPECT_EQ(log(), "after\n");

  ::test::set_variable(&platform::Environment::comspec, "/no/such/shell");
  EXPECT_THROW(run_command_line(std::string("echo never") + kLog, false, false), ui::AbandonCommand);
  // Here the shell itself cannot start, which gets a message of its own naming the shell, apart
  // from the one for a command that the shell cannot find.
  EXPECT_TRUE(box_showed("Can't run /no/such/shell - No such file or directory"));
  EXPECT_EQ(log(), "after\n");
}

TEST_F(RunCommandTest, AShellThatCannotStartIsReported) {
  ::test::set_variable(&platform::Environment::comspec, "/no/such/shell");
  ui::test::feed({"\x1b"});
  EXPECT_THROW(dos_shell(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("Error trying to spawn DOS shell: No such file or directory"));
}

TEST_F(RunCommandTest, ABreakInATaggedRunAsksWhetherToStop) {
  tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
  // "$$$$" expands to "$$", the shell's own process number, so the shell interrupts itself. The
  // echo comes first, which puts the file's line in the log before the break.
  const std::string interrupting = std::string("echo $t") + kLog + "; kill -INT $$$$";
  // Three files are interrupted but two answers are enough: after the last file nothing is left to
  // stop, so there is no question.
  ui::test::feed({"n", "n"});
  run_command_line(interrupting, false, false);
  EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
  EXPECT_EQ(log(), "ALPHA.TXT\nBETA.TXT\nGAMMA.DOC\n");

  std::filesystem::remove(tmp / "log");
  ui::test::feed_reset();
  ui::test::feed({"y"});
  run_command_line(interrupting, false, false);
  // The break came after ALPHA.TXT was done, so answering y keeps that line and skips the other
  // two files.
  EXPECT_EQ(log(), "ALPHA.TXT\n");
  // The break must be used up here, or it would still be pending for the next command.
  EXPECT_EQ(ui::break_count(), 0);
}

}  // namespace
}  // namespace exec::testing
