// Erase File(s) over real files: the confirmation, the read-only question
// and its tone, directories, the status line and the free space after, and
// both windows of one directory kept in step.
#include "fileops/erase.h"

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "app/app_state.h"
#include "filewin/number_text.h"
#include "filewin/status_line.h"
#include "platform/terminal.h"
#include "tests/fileops/fileops_fixture.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "support/screen_text.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

// Keys are queued first; choose() then finds the menu entry by its labels, makes it current and
// calls its handler, which takes those keys as the answers to its questions. The boxes shown, the
// files on disk and the window's entries and totals are checked afterwards. The labels must match
// the menu tree to the letter, double space and key name included, or choose() fails before the
// command runs.
class EraseTest : public FileOpsFixture {
 protected:
  static void erase_current() { choose({"Files", "Erase File(s)", "Current File  Alt-E"}); }
  static void erase_tagged() { choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"}); }
};

// Five answers to the second question, the first being answered "y" on each pass. Enter alone
// counts as no, as the capital N in the prompt says. The file is written and the directory read
// again on each pass, because a "y" pass leaves neither the file nor its live entry for the next
// one.
TEST_F(EraseTest, ReadOnlyFileIsErasedOnlyWhenTheAnswerIsYes) {
  struct Case {
    const char* answer;
    bool erased;
  };
  read_first_window();
  for (const Case& c : {Case{"n", false}, Case{"N", false}, Case{"\r", false}, Case{"y", true},
                        Case{"Y", true}}) {
    SCOPED_TRACE(c.answer);
    tmp.write_file("c/ALPHA.TXT", "aaaa");
    ASSERT_TRUE(dos::dos().set_attributes("C:\\ALPHA.TXT", 0x21).ok());
    filewin::read_directory();
    put_cursor_on("ALPHA.TXT");
    ui::test::feed_reset();
    ui::test::feed({"y", c.answer});
    erase_current();
    EXPECT_TRUE(box_showed("Erase ALPHA.TXT ? (y/N): "));
    EXPECT_TRUE(box_showed("ALPHA.TXT is Read/Only, delete it anyway? (y/N): "));
    EXPECT_FALSE(box_showed("Unable to erase"));
    if (c.erased) {
      EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
      EXPECT_EQ(live_names(current()), (Strings{"BETA.TXT", "GAMMA.DOC", "SUB"}));
      // BETA.TXT (2) and GAMMA.DOC (1) remain. SUB adds no bytes, yet it is one of the 4 selected
      // files counted below.
      EXPECT_EQ(current().selected_bytes, 3u);
    } else {
      EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x21);
      // 0x21 is read-only (0x01) plus archive (0x20). The mask leaves the two high bits of the
      // window's entry out of the comparison.
      EXPECT_EQ(entry(current(), "ALPHA.TXT").attributes & 0x3F, 0x21);
      EXPECT_EQ(current().selected_files, 4);
    }
  }
}

TEST_F(EraseTest, AnythingButYesToTheFirstQuestionKeepsEverything) {
  read_first_window();
  tag({"ALPHA.TXT", "BETA.TXT"});
  ui::test::feed({"x"});
  erase_tagged();
  EXPECT_TRUE(box_showed("Erase all tagged files ? (y/N): "));
  EXPECT_NE(attributes_of("C:\\ALPHA.TXT"), -1);
  EXPECT_NE(attributes_of("C:\\BETA.TXT"), -1);
  EXPECT_EQ(current().tagged_files, 2);
}

TEST_F(EraseTest, NonEmptyDirectoryIsReportedAndAnEmptyOneErased) {
  tmp.make_dir("c/EMPTY");
  read_first_window();
  put_cursor_on("SUB");
  // The Esc closes the error box. A directory's contents are not erased along with it, so
  // INNER.TXT must survive and SUB must stay listed.
  ui::test::feed({"y", "\x1b"});
  erase_current();
  EXPECT_TRUE(box_showed("Unable to erase SUB: Directory not empty"));
  EXPECT_TRUE(std::filesystem::exists(tmp / "c/SUB/INNER.TXT"));
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "EMPTY", "GAMMA.DOC", "SUB"}));

  put_cursor_on("EMPTY");
  ui::test::feed({"y"});
  erase_current();
  EXPECT_FALSE(std::filesystem::exists(tmp / "c/EMPTY"));
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
}

TEST_F(EraseTest, TaggedFilesLeaveBothWindowsOfTheirDirectory) {
  read_first_window();
  // Without a path the new window shows the same directory and becomes current, so the tags and
  // the command belong to it, and slot(0) is the one that has to follow.
  open_second_window();
  tag({"ALPHA.TXT", "GAMMA.DOC"});
  ui::test::feed({"y"});
  erase_tagged();
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
  EXPECT_EQ(attributes_of("C:\\GAMMA.DOC"), -1);
  EXPECT_NE(attributes_of("C:\\BETA.TXT"), -1);
  for (const filewin::FileWindow* w : {&current(), &slot(0)}) {
    EXPECT_EQ(live_names(*w), (Strings{"BETA.TXT", "SUB"}));
    EXPECT_EQ(w->selected_files, 2);
    EXPECT_EQ(w->selected_bytes, 2u);
    EXPECT_EQ(w->tagged_files, 0);
    EXPECT_EQ(w->tagged_bytes, 0u);
  }
}

// Ctrl-Break pressed while a file is being deleted.
class BreakingDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  // The real delete goes first and its status is passed on unchanged, so the break arrives when
  // this file is already gone and the question can concern only the files after it.
  dos::DosStatus delete_file(std::string_view path) override {
    const dos::DosStatus status = target().delete_file(path);
    ui::break_handler();
    return status;
  }
};

TEST_F(EraseTest, BreakStopsBeforeTheNextFileWhenTheUserAgrees) {
  struct Case {
    Strings keys;  // the erase question, then each "Interrupt?"
    Strings left;
  };
  // In the first case ALPHA.TXT goes, the break asks, and "y" ends the command with two files
  // left. In the second, "n" after ALPHA.TXT and "N" after BETA.TXT let it go on to GAMMA.DOC. No
  // file follows that one, so its break brings no question and three keys are enough.
  const Case cases[] = {{{"y", "y"}, {"BETA.TXT", "GAMMA.DOC", "SUB"}},
                        {{"y", "n", "N"}, {"SUB"}}};
  read_first_window();
  wrap_dos<BreakingDos>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[1]);
    for (const char* name : {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"})
      tmp.write_file(std::string("c/") + name, "x");
    filewin::read_directory();
    tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
    ui::test::feed_reset();
    for (const std::string& key : c.keys) ui::test::feed({key});
    erase_tagged();
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
    EXPECT_EQ(live_names(current()), c.left);
  }
  // The delete of GAMMA.DOC raised a break that no question took up; it must not carry over into a
  // later test.
  ui::interrupts_reset();
}

// Tones reach only a real terminal, so the command runs in a child on a
// pty; each time a question waits for its key the child writes a marker,
// and the parent reads where the bell fell between them.
std::string erase_on_terminal(void (*command)(), int& status) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  // The child gets a copy of this process's memory, so the key feed must be filled before this
  // call. Its deletes reach the real files, where the parent can check them, but its snapshots and
  // failed checks stay in the child.
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    // Exit code 10 tells a terminal that would not open from a command that ran to its end, which
    // gives 0. Both exits use _exit() so that the child does not return into the test and run the
    // fixture's TearDown() a second time.
    if (term::terminal_open() != term::OpenResult::kOpened) ::_exit(10);
    ui::set_sound_effects(true);
    term::set_input_source([](std::uint8_t* buffer, std::size_t capacity, int timeout_ms) {
      const std::size_t asked = ui::test::key_feed().snapshots.size();
      const term::ReadResult got = ui::test::feed_source(buffer, capacity, timeout_ms);
      if (ui::test::key_feed().snapshots.size() != asked) term::terminal_write("<asked>");
      return got;
    });
    command();
    ::_exit(0);
  }
  EXPECT_GT(pid, 0);
  std::string output;
  char buffer[4096];
  // The output is drained before waitpid(): a child blocked on a full pty buffer could not exit,
  // and both sides would hang.
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child's side is closed
    }
  }
  ::waitpid(pid, &status, 0);
  ::close(master);
  return output;
}

TEST_F(EraseTest, WarningToneSoundsBeforeTheReadOnlyQuestion) {
  ASSERT_TRUE(dos::dos().set_attributes("C:\\ALPHA.TXT", 0x21).ok());
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  ui::test::feed({"y", "y"});
  int status = 0;
  const std::string output = erase_on_terminal(erase_current, status);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);

  // Bells before the first marker are not counted. The second search starts at first + 1 so that
  // it does not find the same marker again.
  const std::size_t first = output.find("<asked>");
  ASSERT_NE(first, std::string::npos);
  const std::size_t second = output.find("<asked>", first + 1);
  ASSERT_NE(second, std::string::npos) << "the read-only question never waited";
  const auto bells = [&](std::size_t from, std::size_t to) {
    return std::count(output.begin() + static_cast<std::ptrdiff_t>(from),
                      output.begin() + static_cast<std::ptrdiff_t>(to), '\a');
  };
  EXPECT_EQ(bells(first, second), 1);  // after the erase question, before the read-only one
  EXPECT_EQ(bells(second, output.size()), 0);
}

// Notes what the left status field shows at each delete, and how many
// deletes had been made when the free space was asked for last; the
// drive reports a free space of its own, so a new reading shows.
class WatchedDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  static constexpr std::uint64_t kFree = 7654321;
  dos::DosStatus delete_file(std::string_view path) override {
    note();
    return target().delete_file(path);
  }
  dos::DiskSpace disk_space(int drive) override {
    dos::DiskSpace space = target().disk_space(drive);
    space.free_bytes = kFree;
    deletes_at_space = static_cast<int>(shown.size());
    return space;
  }
  std::vector<std::string> shown;
  int deletes_at_space = -1;

 private:
  void note() {
    shown.push_back(::test::row_text(ui::screen().screen_rows - 1, filewin::kStatusLeftColumn,
                                     filewin::kStatusFieldWidth));
  }
};

TEST_F(EraseTest, StatusNamesEachEntryAndTheFreeSpaceIsReadAfterwards) {
  read_first_window();
  filewin::reread_current_window();  // logs the drive in
  ASSERT_NE(current().drive, nullptr);
  app::app().screen_ready = true;
  // Wrapped after the drive was logged in, so the free space held until now did not come from the
  // wrapper. Finding kFree there later proves that it was read again during the command.
  WatchedDos& watched = wrap_dos<WatchedDos>();
  tag({"ALPHA.TXT", "GAMMA.DOC"});
  ui::test::feed({"y"});
  erase_tagged();
  EXPECT_EQ(live_names(current()), (Strings{"BETA.TXT", "SUB"}));
  // The text fills the whole field: 8 characters of "Erasing ", 9 of the name and 8 blanks make
  // 25, so nothing of a longer earlier text could remain.
  EXPECT_EQ(watched.shown, (Strings{"Erasing ALPHA.TXT        ", "Erasing GAMMA.DOC        "}));
  const int last_row = ui::screen().screen_rows - 1;
  EXPECT_EQ(::test::row_text(last_row, filewin::kStatusLeftColumn, filewin::kStatusFieldWidth),
            std::string(filewin::kStatusFieldWidth, ' '));
  EXPECT_EQ(watched.deletes_at_space, 2);
  EXPECT_EQ(current().drive->free_bytes, WatchedDos::kFree);
  EXPECT_EQ(::test::row_text(5, 2, 10), filewin::scaled_number(WatchedDos::kFree, 10));
}

TEST_F(EraseTest, AmongTaggedFilesOnlyTheReadOnlyOneIsAsked) {
  struct Case {
    const char* answer;
    Strings left;
  };
  // A refusal covers one file: with "n" the tagged files on either side of BETA.TXT still go. SUB
  // stays in both cases because it is not tagged.
  const Case cases[] = {{"n", {"BETA.TXT", "SUB"}}, {"y", {"SUB"}}};
  read_first_window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    (void)dos::dos().set_attributes("C:\\BETA.TXT", 0x20);  // writable again, if it was kept
    tmp.write_file("c/ALPHA.TXT", "aaaa");
    tmp.write_file("c/BETA.TXT", "bb");
    tmp.write_file("c/GAMMA.DOC", "g");
    ASSERT_TRUE(dos::dos().set_attributes("C:\\BETA.TXT", 0x21).ok());
    filewin::read_directory();
    tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
    ui::test::feed_reset();
    ui::test::feed({"y", c.answer});
    erase_tagged();
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    ASSERT_EQ(ui::test::key_feed().snapshots.size(), 2u);  // no third question
    EXPECT_TRUE(box_showed("BETA.TXT is Read/Only, delete it anyway? (y/N): "));
    EXPECT_FALSE(box_showed("ALPHA.TXT is Read/Only"));
    EXPECT_FALSE(box_showed("GAMMA.DOC is Read/Only"));
    EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
    EXPECT_EQ(attributes_of("C:\\GAMMA.DOC"), -1);
    EXPECT_EQ(attributes_of("C:\\BETA.TXT"), c.left.size() == 2 ? 0x21 : -1);
    EXPECT_EQ(live_names(current()), c.left);
  }
}

TEST_F(EraseTest, NoTaggedFilesEndsTheCommand) {
  read_first_window();
  ui::test::feed({"\x1b"});
  // The Esc closes the message box. choose() catches nothing, so the exception that ends the
  // command reaches the test.
  EXPECT_THROW(erase_tagged(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("There are NO tagged files."));
  EXPECT_EQ(current().selected_files, 4);
}

}  // namespace
}  // namespace fileops::testing
