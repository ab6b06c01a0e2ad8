// A window on a disk image has no host directory for a child to start in:
// every way of starting another program refuses there with one message,
// runs nothing and changes nothing, not even a host file of the same name
// in the directory the process happens to be in.
#include <filesystem>
#include <functional>
#include <set>

#include "exec/commands.h"
#include "exec/prototypes.h"
#include "exec/run_command.h"
#include "support/environment.h"
#include "support/fat_images.h"
#include "tests/exec/exec_fixture.h"
#include "viewer/viewer.h"

namespace exec::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRefusal = "Drive A: has no host directories, can't execute!";
constexpr const char* kMove = "mv $c $c.moved";

template <std::size_t N>
void set_text(char (&field)[N], const char* text) {
  std::snprintf(field, N, "%s", text);
}

class NoHostDirectoryTest : public ExecFixture {
 protected:
  void SetUp() override {
    ExecFixture::SetUp();
    // The same names on the host, in the directory the process is in.
    tmp.write_file("c/README.TXT", "host file");
    tmp.write_file("c/GAME.EXE", "MZ");
    const std::string image =
        ::test::make_fat_image(tmp, "floppy.img", ::test::FatImageKind::kFloppy360);
    const std::string staged = tmp / "staged";
    tmp.write_file("staged", "image file");
    ::test::mtools_put(image, staged, "::/README.TXT");
    ::test::mtools_put(image, staged, "::/GAME.EXE");
    dos::set_dos(nullptr);
    host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{0, image}, {2, root}}), 8192);
    dos::set_dos(host.get());
    ASSERT_EQ(::chdir(root.c_str()), 0);
    ASSERT_TRUE(dos::dos().select_drive(0).ok());
    open_window("A:\\", 0x77, 200);
    filewin::read_directory();
    put_cursor_on("README.TXT");

    set_udk(0, kMove);
    set_point_and_go(0, "TXT", kMove);
  }

  static std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
      names.insert(e.path().filename());
    return names;
  }
  void expect_nothing_changed() {
    EXPECT_EQ(names_in(root), (std::set<std::string>{"README.TXT", "GAME.EXE"}));
    EXPECT_EQ(::test::mtools_read(image_path(), "::/README.TXT"), "image file");
  }
  std::string image_path() const { return tmp / "floppy.img"; }
};

TEST_F(NoHostDirectoryTest, EveryWayOfStartingAProgramRefusesWithOneMessage) {
  struct Case {
    const char* what;
    std::function<void()> start;
    std::vector<std::string> keys;  // typed before the refusal is answered
  };
  const Case cases[] = {
      {"user-defined key", [] { run_user_defined_key(kFirstUdkCode); }, {}},
      {"point-and-go on Enter", [] { (void)execute_current_file(true); }, {}},
      {"Execute of a program",
       [] {
         put_cursor_on("GAME.EXE");
         (void)execute_current_file(false);
       },
       {}},
      {"DOS Command", [] { dos_command(); }, {}},
      {"DOS Shell", [] { dos_shell(); }, {}},
      {"the editor hook",
       [] {
         set_text(app::settings().editor_hook, kMove);
         edit_file();
       },
       {}},
      {"the editor from VISUAL",
       [] {
         ::test::set_variable(&platform::Environment::visual, "touch edited");
         edit_file();
       },
       {}},
      {"the viewer hook",
       [] {
         set_text(app::settings().viewer_hook, kMove);
         attach_exec_commands();
         viewer::view_file();
       },
       {}},
      {"a command line", [] { run_command_line(kMove, true, true); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_cursor_on("README.TXT");
    ui::test::feed_reset();
    ui::test::feed({"\x1b", "\x1b"});
    try {
      c.start();
    } catch (const ui::AbandonCommand&) {
    }
    EXPECT_TRUE(box_showed(kRefusal));
    // One message, and no prompt before it.
    EXPECT_EQ(ui::test::key_feed().snapshots.size(), 1u);
    expect_nothing_changed();
    EXPECT_EQ(log(), "");
    app::settings().editor_hook[0] = '\0';
    app::settings().viewer_hook[0] = '\0';
    platform::environment_reset();
    ::test::set_variable(&platform::Environment::comspec, "/bin/sh");
  }
}

TEST_F(NoHostDirectoryTest, EnterWithoutAPointAndGoEntryStillViews) {
  app::settings().point_and_go_table[0] = {};
  EXPECT_FALSE(execute_current_file(true));
  EXPECT_TRUE(ui::test::key_feed().snapshots.empty());
}

}  // namespace
}  // namespace exec::testing
