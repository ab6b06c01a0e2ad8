// The macros that name files name the file the window listed, or the
// command does not run: after another program adds a file that takes the
// name the listed file was shown under, that name leads to the other file,
// and acting on it would touch a file the user never saw.
#include <sys/stat.h>

#include <filesystem>

#include "exec/commands.h"
#include "exec/run_command.h"
#include "platform/dos_names.h"
#include "tests/exec/exec_fixture.h"

namespace exec::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kListed = "longname_whatever.txt";
// A plain DOS name equal to the alias the long name is listed under: once
// it exists, the alias leads to it and the long name moves on.
constexpr const char* kTaker = "long~de6.txt";

class ListedFileTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    const std::string script = tmp.write_file(std::string("c/") + kListed, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    read_window();
    const dos::DirIndex index = dos::build_dir_index({kListed});
    shown = index.dos_names[index.position_of_host(kListed)];
    const dos::DirIndex after = dos::build_dir_index({kListed, kTaker});
    const std::string* reached = after.find_host(shown);
    ASSERT_NE(reached, nullptr);
    ASSERT_EQ(*reached, kTaker);
    put_cursor_on(shown.c_str());
    tag({shown.c_str()});
    tmp.write_file(std::string("c/") + kTaker, "made by another program");
  }
  void expect_both_files() {
    EXPECT_TRUE(fs::exists(root + "/" + kListed));
    EXPECT_TRUE(fs::exists(root + "/" + kTaker));
  }
  std::string shown;
};

TEST_F(ListedFileTest, AMacroOfAChangedEntryRunsNothing) {
  for (const char* prototype :
       {"rm -v $c", "rm $f", "rm $xc.txt", "rm $t", "rm $xt.txt", "echo x^rm $c", "echo $p\\$c"}) {
    SCOPED_TRACE(prototype);
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    EXPECT_THROW(run_command_line(std::string(prototype) + " >>\"$$FMLOG\"", false, false),
                 ui::AbandonCommand);
    EXPECT_TRUE(box_showed("File changed on disk: " + shown));
    expect_both_files();
    EXPECT_EQ(log(), "");
  }
}

TEST_F(ListedFileTest, ExecuteOffersNothingOfAChangedEntry) {
  ui::test::feed({"\x1b", "\x1b"});
  (void)execute_current_file(false);
  EXPECT_TRUE(box_showed("File changed on disk: " + shown));
  EXPECT_FALSE(box_showed("Execute "));
}

TEST_F(ListedFileTest, ReadAgainTheNameNamesTheFileItNowLeadsTo) {
  filewin::read_directory();
  put_cursor_on(shown.c_str());
  run_command_line("rm $c", false, false);
  EXPECT_TRUE(fs::exists(root + "/" + kListed));
  EXPECT_FALSE(fs::exists(root + "/" + kTaker));
}

}  // namespace
}  // namespace exec::testing
