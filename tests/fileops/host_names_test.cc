// Show Host Path and Give Host Name over real files: the box with the
// whole path, a host name given in UTF-8 and the windows kept in step, the
// names and checks that refuse, and a drive that keeps DOS names only.
#include "fileops/host_names.h"

#include <unistd.h>

#include "filewin/entry_identity.h"
#include "filewin/host_name_display.h"
#include "support/fat_images.h"
#include "tests/fileops/fileops_fixture.h"

namespace fileops::testing {
namespace {

using Strings = std::vector<std::string>;

// Input for the name field begins with one 0x7f for each character of the old name offered there,
// nine for ALPHA.TXT, followed by the new name and Enter; a message box takes an Esc. Host names
// are typed in UTF-8 but drawn in single-byte screen characters, so the expected screen text
// differs from the name on disk. Results are checked on the host files as well as in the windows.
class HostNamesTest : public FileOpsFixture {
 protected:
  static void show_path() { choose({"Other", "Show Host Path         Alt-H"}); }
  static void give_name() { choose({"Other", "Give Host Name         Alt-W"}); }
  // Every row of every box the program waited in, as one text.
  static std::string boxes() {
    std::string text;
    for (const ui::test::Snapshot& shot : ui::test::key_feed().snapshots)
      for (int r = 0; r < 25; ++r) text += shot.row(r) + "\n";
    return text;
  }
};

TEST_F(HostNamesTest, ShowHostPathShowsTheWholePathAndWhereALinkPoints) {
  ASSERT_EQ(::symlink("nowhere", (root + "/stale").c_str()), 0);
  // The literal is cut before the d because a hex escape takes in all the hex digits that follow:
  // \xb3d would be read as one value, too large for a char.
  const std::string odd =
      "\xc5\x81\xc3\xb3"
      "d\xc5\xba\x1b[2J.txt";  // Łódź, Esc
  tmp.write_file("c/" + odd, "odd");
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  ui::test::feed({"\x1b"});
  show_path();
  EXPECT_TRUE(box_showed("Host path"));
  EXPECT_TRUE(box_showed(root + "/ALPHA.TXT")) << boxes();
  // Shown as the window shows host names: ó as its glyph, Ł and ź as their
  // letters, the Esc as "?".
  std::string odd_alias;
  // The alias given to such a name is not known beforehand, so DOS is asked for the host name
  // behind each listed entry, and the one leading to odd is kept.
  for (const std::string& name : live_names(current()))
    if (dos::dos().entry_name("C:\\" + name).value.host_name == odd) odd_alias = name;
  ASSERT_FALSE(odd_alias.empty());
  put_cursor_on(odd_alias.c_str());
  ui::test::feed({"\x1b"});
  show_path();
  EXPECT_TRUE(box_showed(root + "/L\xa2"
                                "dz?[2J.txt"))
      << boxes();
  put_cursor_on("STALE");
  ui::test::feed({"\x1b"});
  show_path();
  EXPECT_TRUE(box_showed(root + "/stale -> nowhere")) << boxes();
  // A name that is gone since the listing: nothing to show for it.
  ASSERT_EQ(::unlink((root + "/BETA.TXT").c_str()), 0);
  put_cursor_on("BETA.TXT");
  ui::test::feed({"\x1b"});
  show_path();
  EXPECT_TRUE(box_showed("File changed on disk: BETA.TXT"));
}

TEST_F(HostNamesTest, GiveHostNameRenamesOnTheHostAndEveryWindowShowsTheNewAlias) {
  read_first_window();
  open_second_window();
  put_cursor_on("ALPHA.TXT");
  tag({"ALPHA.TXT"});
  const std::string wanted = "Alpha, the first \xc3\xa9t\xc3\xa9 file.txt";
  ui::test::feed({std::string(9, '\x7f') + wanted + "\r"});
  give_name();
  EXPECT_TRUE(box_showed("Enter new host name for ALPHA.TXT"));
  EXPECT_TRUE(box_showed("ALPHA.TXT  ")) << "the old name offered";
  EXPECT_EQ(tmp.read_file("c/" + wanted), "aaaa");
  EXPECT_EQ(attributes_of("C:\\ALPHA.TXT"), -1);
  // The renamed file is expected to be the first live entry still. If that entry leads to another
  // host name, alias stays empty and the assertion below prints what was found there.
  const std::string alias =
      dos::dos().entry_name("C:\\" + std::string(live_names(current())[0])).value.host_name ==
              wanted
          ? live_names(current())[0]
          : std::string();
  ASSERT_FALSE(alias.empty()) << live_names(current())[0];
  for (const filewin::FileWindow* w : {&current(), &slot(0)}) {
    EXPECT_EQ(live_names(*w), (Strings{alias, "BETA.TXT", "GAMMA.DOC", "SUB"}));
    // Each é is two bytes in UTF-8 (C3 A9) but the single byte 0x82 on the screen.
    EXPECT_EQ(filewin::shown_host_name(*w, entry(*w, alias.c_str())),
              "Alpha, the first \x82t\x82 file.txt");
    EXPECT_FALSE(filewin::entry_tagged(entry(*w, alias.c_str())));
    EXPECT_EQ(w->selected_bytes, 7u);
  }
  EXPECT_EQ(current().tagged_files, 0);
}

TEST_F(HostNamesTest, AHostNameThatKeepsTheDosNameUpdatesTheEntryInPlace) {
  read_first_window();
  put_cursor_on("BETA.TXT");
  // The new name differs in case alone, so its DOS form is still BETA.TXT and the entry keeps its
  // place. The name already on disk must not count as a clash, since it belongs to the file being
  // renamed.
  ui::test::feed({std::string(8, '\x7f') + "beta.txt\r"});
  give_name();
  EXPECT_EQ(tmp.read_file("c/beta.txt"), "bb");
  EXPECT_EQ(live_names(current()), (Strings{"ALPHA.TXT", "BETA.TXT", "GAMMA.DOC", "SUB"}));
  EXPECT_EQ(filewin::shown_host_name(current(), entry(current(), "BETA.TXT")), "beta.txt");
  // And a directory takes one too, its files still reached through it.
  put_cursor_on("SUB");
  ui::test::feed(
      {"\x7f\x7f\x7f"
       "Sub folder\r"});
  give_name();
  EXPECT_EQ(tmp.read_file("c/Sub folder/INNER.TXT"), "inner");
}

TEST_F(HostNamesTest, NamesThatExistOrCannotBeAreRefusedAndNothingMoves) {
  read_first_window();
  put_cursor_on("ALPHA.TXT");
  // Another file's name: Rename's message.
  ui::test::feed({std::string(9, '\x7f') + "BETA.TXT\r", "\x1b"});
  give_name();
  EXPECT_TRUE(box_showed("Unable to rename or move ALPHA.TXT: File exists"));
  EXPECT_EQ(tmp.read_file("c/ALPHA.TXT"), "aaaa");
  EXPECT_EQ(tmp.read_file("c/BETA.TXT"), "bb");
  // "/" is not taken; Esc and an empty name change nothing.
  ui::test::feed({std::string(9, '\x7f') + "a/b\r"});
  give_name();
  // The field drops the slash and keeps the rest, so the file is now called ab. ALPHA.TXT is no
  // longer in the window, which is why the cursor is set next by the first live name.
  EXPECT_EQ(tmp.read_file("c/ab"), "aaaa");
  put_cursor_on(live_names(current())[0].c_str());
  ui::test::feed({"\x1b"});
  give_name();
  // Two erase keys clear "ab"; the third meets an empty field and must do no harm.
  ui::test::feed({std::string(3, '\x7f') + "\r"});
  give_name();
  EXPECT_EQ(tmp.read_file("c/ab"), "aaaa");
  EXPECT_EQ(live_names(current()).size(), 4u);
}

TEST_F(HostNamesTest, AnEntryThatChangedOnDiskIsLeftAlone) {
  read_first_window();
  put_cursor_on("GAMMA.DOC");
  // The window is not read again after the file moves away and a different one takes its name. The
  // name alone would still match, so the command has to recognise that this is not the file that
  // was listed.
  ASSERT_EQ(::rename((root + "/GAMMA.DOC").c_str(), (root + "/other.doc").c_str()), 0);
  tmp.write_file("c/GAMMA.DOC", "another file");
  ui::test::feed({std::string(9, '\x7f') + "gamma ray.doc\r", "\x1b"});
  give_name();
  EXPECT_TRUE(box_showed("File changed on disk: GAMMA.DOC"));
  EXPECT_EQ(tmp.read_file("c/GAMMA.DOC"), "another file");
  EXPECT_EQ(tmp.read_file("c/other.doc"), "g");
}

TEST_F(HostNamesTest, AnImageHoldsDosNamesOnly) {
  const std::string image =
      test::make_fat_image(tmp, "floppy.img", test::FatImageKind::kFloppy1440);
  // The old DOS object must be let go first, because assigning to host destroys it while it is
  // still the one in use. Drive numbers start at 0 for A:, so the image becomes A: and the host
  // directory stays C:.
  dos::set_dos(nullptr);
  host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{0, image}, {2, root}}), 8192);
  dos::set_dos(host.get());
  const dos::DosResult<int> made =
      dos::dos().create_file("A:\\NOTE.TXT", 0, dos::CreateMode::kReplace);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(dos::dos().close_file(made.value).ok());
  ASSERT_TRUE(dos::dos().select_drive(0).ok());
  open_window("A:\\", 0x77, 200);
  filewin::read_directory();
  put_cursor_on("NOTE.TXT");
  const dos::DosResult<dos::EntryName> name = dos::dos().entry_name("A:\\NOTE.TXT");
  ASSERT_TRUE(name.ok()) << name.error;
  EXPECT_FALSE(name.value.host_names);
  EXPECT_EQ(filewin::shown_host_name(current(), entry(current(), "NOTE.TXT")), "");
  // One Esc is enough: the command refuses before it asks for a name, so the prompt must not have
  // appeared.
  ui::test::feed({"\x1b"});
  give_name();
  EXPECT_TRUE(box_showed("The drive holds only DOS names"));
  EXPECT_FALSE(box_showed("Enter new host name"));
  ui::test::feed({"\x1b"});
  show_path();
  EXPECT_TRUE(box_showed("No host path for NOTE.TXT: The drive holds only DOS names"));
}

}  // namespace
}  // namespace fileops::testing
