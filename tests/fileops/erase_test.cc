// Erase File(s) over real files: the confirmation, the read-only question,
// directories, and both windows of one directory kept in step.
#include "fileops/erase.h"

#include <filesystem>

#include "tests/fileops/fileops_fixture.h"
#include "ui/interrupts.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

class EraseTest : public FileOpsFixture {
 protected:
  static void erase_current() { choose({"Files", "Erase File(s)", "Current File  Alt-E"}); }
  static void erase_tagged() { choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"}); }
};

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
      EXPECT_EQ(current().selected_bytes, 3u);
    } else {
      EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x21);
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
  ui::test::feed({"y", "\x1b"});
  erase_current();
  EXPECT_TRUE(box_showed("Unable to erase SUB: Permission denied"));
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
  ui::interrupts_reset();
}

TEST_F(EraseTest, NoTaggedFilesEndsTheCommand) {
  read_first_window();
  ui::test::feed({"\x1b"});
  EXPECT_THROW(erase_tagged(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("There are NO tagged files."));
  EXPECT_EQ(current().selected_files, 4);
}

}  // namespace
}  // namespace fileops::testing
