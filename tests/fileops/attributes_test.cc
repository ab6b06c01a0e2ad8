// Set File Attributes over real files: the sub-menu prepared for the
// current or the tagged files, the change read back from the disk in both
// windows, and a file system that refuses the extended attributes.
#include "fileops/attributes.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "tests/fileops/fileops_fixture.h"
#include "ui/interrupts.h"
#include "ui/keys.h"

namespace fileops::testing {
namespace {

// Works the attribute sub-menu as a user would and compares the result on disk with the open
// windows. Choosing a scope prepares the label and the four checks in the shared menu tree; a test
// may then change the checks, and the apply entry writes them to the files. That order matters,
// because choosing a scope again replaces checks set earlier. Two tests bring in trouble on
// purpose: a wrapper around the DOS layer raises a break in mid-run, and a mounted ramfs refuses
// some attributes.
constexpr const char* kMenu = "Set File Attributes";
constexpr const char* kCurrent = "Current File  Alt-A";
constexpr const char* kTagged = "Tagged Files  Alt-B";

// Mounts a ramfs for the lifetime of the object. Mounting needs privileges, so failure is an
// expected outcome: the caller asks mounted() and can report why(). The destructor unmounts only
// what the constructor mounted.
class ScopedRamfs {
 public:
  explicit ScopedRamfs(const std::string& target) : target_(target) {
    mounted_ = ::mount("none", target.c_str(), "ramfs", 0, nullptr) == 0;
    // errno is read at once, before another library call can change it.
    if (!mounted_) why_ = std::strerror(errno);
  }
  ~ScopedRamfs() {
    // MNT_DETACH takes the mount out of the tree even while something still uses it, where a plain
    // unmount would fail as busy.
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  std::string target_;
  bool mounted_ = false;
  std::string why_;
};

class AttributesTest : public FileOpsFixture {
 protected:
  void TearDown() override {
    FileOpsFixture::TearDown();
  }
  // Packs the four toggles into a DOS attribute byte to compare with one number: archive and
  // read-only together give 0x20 + 0x01 = 0x21.
  static std::uint8_t checks() {
    const app::MenuTreeState& t = app::menu_tree();
    return static_cast<std::uint8_t>((t.attrib_archive ? 0x20 : 0) | (t.attrib_hidden ? 0x02 : 0) |
                                     (t.attrib_readonly ? 0x01 : 0) | (t.attrib_system ? 0x04 : 0));
  }
  static std::string apply_label() { return app::menu_tree().attrib_label.data(); }
  static void apply(const char* scope) {
    // The label changes with the scope and is read before choose opens the menu, so the same scope
    // must have been chosen once already for the entry to be found.
    choose({"Files", kMenu, scope, app::menu_tree().attrib_label.data()});
  }
  static int bits(const filewin::FileWindow& w, const char* name) {
    // Compares the low six bits, so whatever the two top bits hold cannot disturb the result.
    return entry(w, name).attributes & 0x3F;
  }
};

// The mark cell of a pull-down entry on a snapshot: two columns before its label.
std::uint8_t mark_of(const ui::test::Snapshot& shot, const char* label) {
  const std::size_t length = std::strlen(label);
  // Searches from the top left and takes the first match, so a label must not also occur in
  // earlier text on the screen.
  for (int r = 1; r < 24; ++r)
    for (int c = 0; c + 2 + static_cast<int>(length) <= ui::kScreenColumns; ++c)
      if (shot.row(r, c + 2, static_cast<int>(length)) == label)
        return ui::cell_char(shot.cell(r, c));
  // A label that is not on the screen gives 0 and does not stop the test by itself.
  return 0;
}

TEST_F(AttributesTest, CurrentFileThroughTheMenuKeepsItsOtherBits) {
  ASSERT_TRUE(dos::dos().set_attributes("C:\\ALPHA.TXT", 0x23).ok());
  read_first_window();
  open_second_window();
  put_cursor_on("ALPHA.TXT");
  ui::draw_menu_bar(app::main_menu_bar());
  // The first key turns Read/Only off and the second picks the Change entry: 0x23 without 0x01
  // leaves 0x22, with hidden and archive as they were.
  ui::test::feed({"r", "c"});
  EXPECT_EQ(ui::menu_key(ui::kKeyAltA), 1);
  EXPECT_EQ(ui::menu_state().level, -1);

  ASSERT_FALSE(ui::test::key_feed().snapshots.empty());
  // The first snapshot shows the menu before a key has changed a mark, so its checks are those
  // loaded from the file.
  const ui::test::Snapshot& opened = ui::test::key_feed().snapshots[0];
  EXPECT_EQ(mark_of(opened, "Change Attrib's for ALPHA.TXT"), ' ');
  EXPECT_EQ(mark_of(opened, "Hidden"), ui::kCheckMark);
  EXPECT_EQ(mark_of(opened, "Read/Only"), ui::kCheckMark);
  EXPECT_EQ(mark_of(opened, "Archive"), ui::kCheckMark);
  EXPECT_EQ(mark_of(opened, "System"), ui::kToggleOffMark);

  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x22);
  // Both windows show the same directory, so the change must reach the one in the other slot too.
  for (const filewin::FileWindow* w : {&current(), &slot(0)})
    EXPECT_EQ(bits(*w, "ALPHA.TXT"), 0x22);
}

TEST_F(AttributesTest, TaggedFilesStartUncheckedAndQuitChangesNothing) {
  ASSERT_TRUE(dos::dos().set_attributes("C:\\ALPHA.TXT", 0x23).ok());
  ASSERT_TRUE(dos::dos().set_attributes("C:\\GAMMA.DOC", 0x24).ok());
  read_first_window();
  open_second_window();
  tag({"ALPHA.TXT", "GAMMA.DOC"});
  put_cursor_on("ALPHA.TXT");

  choose({"Files", kMenu, kTagged});
  EXPECT_EQ(apply_label(), "Change Attrib's for Tagged Files");
  // The tagged files may differ, here 0x23 and 0x24, so no single set of checks could stand for
  // them and the menu starts with none.
  EXPECT_EQ(checks(), 0);
  choose({"Files", kMenu, kTagged, "Quit W/O Changing Attrib's"});
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x23);
  EXPECT_EQ(attributes_of("C:\\GAMMA.DOC"), 0x24);

  // Applying with nothing checked clears the bits: both tagged files drop to 0x00, while the
  // untagged BETA.TXT keeps 0x20.
  apply(kTagged);
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), 0x00);
  EXPECT_EQ(attributes_of("C:\\GAMMA.DOC"), 0x00);
  EXPECT_EQ(attributes_of("C:\\BETA.TXT"), 0x20);
  for (const filewin::FileWindow* w : {&current(), &slot(0)}) {
    EXPECT_EQ(bits(*w, "ALPHA.TXT"), 0x00);
    EXPECT_EQ(bits(*w, "GAMMA.DOC"), 0x00);
    EXPECT_EQ(bits(*w, "BETA.TXT"), 0x20);
  }
  // The change leaves the tags in place, so another command can follow on the same files.
  EXPECT_TRUE(filewin::entry_tagged(entry(current(), "ALPHA.TXT")));
  EXPECT_EQ(current().tagged_files, 2);
}

TEST_F(AttributesTest, TaggedScopeWithoutTagsEndsTheCommand) {
  read_first_window();
  // The sub-menu opens even without tagged files; the refusal comes when the change is applied.
  choose({"Files", kMenu, kTagged});
  ui::test::feed({"\x1b"});
  EXPECT_THROW(apply(kTagged), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("There are NO tagged files."));
}

// Presses Ctrl-Break during the attribute change numbered `break_at`
// (from 1).
class BreakingDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override {
    // The change is made before the break is raised, so the file being processed counts as done.
    // With break_at 0 no break comes, since calls is at least 1 when compared.
    const dos::DosStatus status = target().set_attributes(path, attributes);
    if (++calls == break_at) ui::break_handler();
    return status;
  }
  int calls = 0;
  int break_at = 0;
};

TEST_F(AttributesTest, BreakStopsTheTaggedFilesWhenTheUserAgrees) {
  struct Case {
    int break_at;
    const char* interrupt_answer;
    int changed;  // files in window order that became read-only
  };
  // A break at change 1 answered y leaves one file changed, and n lets all three finish. Enter
  // takes the default, which is yes, so a break at change 2 leaves two.
  const Case cases[] = {{1, "y", 1}, {1, "n", 3}, {2, "\r", 2}};
  const char* const files[] = {"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"};
  read_first_window();
  BreakingDos& breaking = wrap_dos<BreakingDos>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.break_at);
    // Goes to the host object directly, past the wrapper, so that the reset neither counts as a
    // change nor raises a break.
    for (const char* name : files)
      ASSERT_TRUE(host->set_attributes(std::string("C:\\") + name, 0x20).ok());
    filewin::read_directory();
    tag({"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC"});
    choose({"Files", kMenu, kTagged});
    // Set after choose, which has just cleared the checks.
    app::menu_tree().attrib_readonly = 1;
    breaking.calls = 0;
    breaking.break_at = c.break_at;
    ui::test::feed_reset();
    ui::test::feed({c.interrupt_answer});
    apply(kTagged);
    // An empty queue shows that the question really took the answer.
    EXPECT_TRUE(ui::test::key_feed().chunks.empty());
    EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
    for (int k = 0; k < 3; ++k) {
      // A changed file has 0x01 and not 0x21, because the checks replace the old bits and archive
      // is unchecked.
      const int wanted = k < c.changed ? 0x01 : 0x20;
      EXPECT_EQ(attributes_of((std::string("C:\\") + files[k]).c_str()), wanted) << files[k];
      EXPECT_EQ(bits(current(), files[k]), wanted) << files[k];
    }
  }
  // Clears the break state, which is shared and would otherwise reach later tests.
  ui::interrupts_reset();
}

TEST_F(AttributesTest, RefusedChangeShowsWhatTheDiskHas) {
  const std::string mount_point = tmp.make_dir("c/RAM");
  ScopedRamfs ramfs(mount_point);
  if (!ramfs.mounted()) GTEST_SKIP() << "cannot mount ramfs: " << ramfs.why();
  // Written after the mount; a file made earlier would be hidden beneath it.
  tmp.write_file("c/RAM/F.TXT", "f");
  read_first_window();
  ASSERT_TRUE(dos::dos().change_directory("C:\\RAM").ok());
  filewin::reread_current_window();
  put_cursor_on("F.TXT");

  struct Case {
    std::uint8_t wanted;
    bool refused;
    int on_disk;
  };
  // The rows build on each other, as the file is not reset between them. The fourth is refused and
  // so still shows the 0x21 of the third. In the second, read-only alone would have worked, but
  // the refused hidden bit keeps it out as well and the file stays at 0x20.
  const Case cases[] = {
      {0x22, true, 0x20},   // hidden needs an extended attribute
      {0x23, true, 0x20},   // nothing of a refused change is kept
      {0x21, false, 0x21},  // read-only is the host's write bit
      {0x24, true, 0x21},
      {0x20, false, 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.wanted));
    ui::test::feed_reset();
    if (c.refused) ui::test::feed({"\x1b"});
    choose({"Files", kMenu, kCurrent});
    // The four checks are written after choose, which loads them from the file and would undo
    // earlier values.
    app::menu_tree().attrib_archive = (c.wanted & 0x20) != 0;
    app::menu_tree().attrib_hidden = (c.wanted & 0x02) != 0;
    app::menu_tree().attrib_readonly = (c.wanted & 0x01) != 0;
    app::menu_tree().attrib_system = (c.wanted & 0x04) != 0;
    apply(kCurrent);
    EXPECT_EQ(box_showed("Unable to set attributes for F.TXT: "), c.refused);
    EXPECT_EQ(attributes_of("C:\\RAM\\F.TXT"), c.on_disk);
    // After a refusal the window must show what the disk holds, not what was asked for.
    EXPECT_EQ(bits(current(), "F.TXT"), c.on_disk);
  }
}

}  // namespace
}  // namespace fileops::testing
