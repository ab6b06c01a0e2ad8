/*
 * Drives the file viewer through the same calls the program makes and checks what reaches the
 * screen. view_file() takes no argument, so a test writes host files, has the window list them,
 * sets the cursor and then calls it. The settings and the external viewer hook steer the outcome.
 * The tests then look at the viewer mode, the file handle, the saved screens and the arena,
 * because a closed or refused view has to leave them as they were. The last test opens no file and
 * drives the shared menu toggle instead.
 */
#include "viewer/viewer.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "app/modes.h"
#include "app/menu_tree.h"
#include "filewin/directory_read.h"
#include "tests/viewer/viewer_fixture.h"
#include "ui/menu.h"
#include "viewer/view_page.h"
#include "support/screen_text.h"

namespace viewer {
namespace {

using testing::ViewerFixture;

class ViewFileTest : public ViewerFixture {
 protected:
  void SetUp() override {
    ViewerFixture::SetUp();
    app::app().screen_ready = true;  // the status fields are written
  }
  // The files in C:\, listed in the current window with the cursor on `name`.
  filewin::FileWindow& window_on(const std::string& name) {
    filewin::FileWindow& w = filewin::filewin_state().current;
    // The window is opened once; later calls just read the directory again, so files written in
    // between are listed.
    if (w.entries == nullptr) open_window("C:\\");
    filewin::read_directory();
    // A name that is not listed leaves the cursor where it was; the check below reports that
    // without ending the test.
    for (int k = 0; k < w.entry_count; ++k)
      if (name == w.entries[k].name) w.cursor = static_cast<std::uint16_t>(k);
    EXPECT_STREQ(w.entries[w.cursor].name, name.c_str());
    return w;
  }
  // The field has a fixed width of 25 columns from column 52, so a 19-character status comes back
  // with six blanks after it.
  static std::string right_field() { return ::test::row_text(24, 52, 25); }
};

TEST_F(ViewFileTest, OpensOnTheCursorEntryAndQuitPutsTheScreenBack) {
  tmp.write_file("c/text.txt", "hello\n\tworld\n");
  tmp.write_file("c/other.txt", "x");
  window_on("TEXT.TXT");
  // A marker in the area the viewer will cover: row 10 must read blank while the view is up and
  // show the marker again after view_quit().
  ui::put_string_at("SENTINEL", 10, 5);
  // Taken before the view opens, so that the equal figure after view_quit() shows the view's
  // memory was given back.
  const std::uint32_t free_before = host->arena().largest_free();
  view_file();
  EXPECT_TRUE(app::mode_entered(app::Mode::kViewer));
  EXPECT_NE(::test::row_text(1).find("C:\\TEXT.TXT"), std::string::npos);
  EXPECT_EQ(::test::row_text(2, 0, 6), "hello ");
  // The tab runs to column 8, so the row is eight blanks, the five letters and one trailing blank,
  // 14 columns in all.
  EXPECT_EQ(::test::row_text(3, 0, 14), "        world ");
  EXPECT_EQ(::test::row_text(10, 0, 20), std::string(20, ' '));
  EXPECT_EQ(ui::menu_state().bar.bar, viewer_menu_bar());
  EXPECT_EQ(right_field(), "COL: 1  8bit  ASCII      ");
  view_quit();
  EXPECT_FALSE(app::mode_entered(app::Mode::kViewer));
  EXPECT_EQ(::test::row_text(10, 5, 8), "SENTINEL");
  EXPECT_EQ(ui::menu_state().bar.bar, app::main_menu_bar());
  EXPECT_EQ(viewer_state().handle, -1);
  EXPECT_EQ(host->arena().largest_free(), free_before);
  view_quit();  // closed already: nothing happens
  EXPECT_EQ(::test::row_text(10, 5, 8), "SENTINEL");
}

TEST_F(ViewFileTest, TheModeAndTheMaskFollowTheSettings) {
  tmp.write_file("c/text.txt", "plain text\n");
  // The letter z is no hex digit, so the third escape ends before it and the string has five
  // bytes: three control bytes and two letters.
  tmp.write_file("c/bin.dat", std::string("\x01\x02\x03zz", 5));
  // With both defaults off the content decides between ASCII and Hex. One default overrides the
  // content, and with both on ASCII wins, as the last row shows for BIN.DAT.
  struct Case {
    const char* name;
    std::uint8_t ascii, hex, seven_bit;
    const char* status;
  } cases[] = {
      {"TEXT.TXT", 0, 0, 0, "COL: 1  8bit  ASCII"},
      {"BIN.DAT", 0, 0, 0, "COL: 1  8bit  Hex"},
      {"BIN.DAT", 1, 0, 0, "COL: 1  8bit  ASCII"},
      {"TEXT.TXT", 0, 1, 1, "COL: 1  7bit  Hex"},
      {"BIN.DAT", 1, 1, 1, "COL: 1  7bit  ASCII"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.status);
    app::Settings& s = app::settings();
    s.view_default_ascii = c.ascii;
    s.view_default_hex = c.hex;
    s.view_7bit = c.seven_bit;
    window_on(c.name);
    view_file();
    EXPECT_EQ(view_status_text(), c.status);
    // Compared by prefix because blanks fill the rest of the field: "COL: 1  8bit  Hex" takes 17
    // of the 25 columns.
    EXPECT_EQ(right_field().substr(0, std::strlen(c.status)), c.status);
    view_quit();
  }
}

TEST_F(ViewFileTest, FilesThatCannotBeViewedAreRefusedAndNothingStaysOpen) {
  tmp.write_file("c/empty.txt", "");
  tmp.write_file("c/emptied.txt", "data");
  tmp.write_file("c/gone.txt", "data");
  tmp.write_file("c/con.txt", "data");
  tmp.make_dir("c/sub");
  struct Case {
    const char* name;
    std::string message;
  } cases[] = {
      {"EMPTY.TXT", "This file is empty!"},
      {"EMPTIED.TXT", "This file is empty!"},
      {"GONE.TXT", "File changed on disk: GONE.TXT"},
      {"SUB", "This is a directory!"},
  };
  // The directory has to be read before the next two lines change the disk, so that the window
  // still lists EMPTIED.TXT with its four bytes and GONE.TXT as present.
  window_on("EMPTY.TXT");
  ASSERT_EQ(::truncate((root + "/emptied.txt").c_str(), 0), 0);
  ASSERT_EQ(::unlink((root + "/gone.txt").c_str()), 0);
  const std::uint32_t free_before = host->arena().largest_free();
  const ui::ScreenDepth depth = ui::screen_depth();
  filewin::FileWindow& w = filewin::filewin_state().current;
  // A host file named like a device is listed under an alias, never under
  // the name that would open the device.
  for (int k = 0; k < w.entry_count; ++k) EXPECT_STRNE(w.entries[k].name, "CON.TXT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cursor is moved by hand, since window_on() would read the directory again and lose the
    // stale entries this test depends on.
    for (int k = 0; k < w.entry_count; ++k)
      if (std::strcmp(w.entries[k].name, c.name) == 0) w.cursor = static_cast<std::uint16_t>(k);
    ui::test::feed_reset();
    // The key has to be queued before the call, as the test gets control back only once
    // view_file() has thrown.
    ui::test::feed({"\x1b"});
    EXPECT_THROW(view_file(), ui::AbandonCommand);
    EXPECT_TRUE(box_showed(c.message));
    EXPECT_FALSE(app::mode_entered(app::Mode::kViewer));
    EXPECT_EQ(viewer_state().handle, -1);
    EXPECT_EQ(ui::screen_depth().screens, depth.screens);
    EXPECT_EQ(host->arena().largest_free(), free_before);
  }
}

// The hook lambdas capture nothing, so the answer they give and the count of their calls live
// here. A test sets both before it calls view_file().
bool g_external_ran = false;
int g_external_calls = 0;

TEST_F(ViewFileTest, AnExternalViewerThatRanKeepsTheViewerClosed) {
  tmp.write_file("c/text.txt", "text\n");
  window_on("TEXT.TXT");
  set_external_viewer_hook([] {
    ++g_external_calls;
    return g_external_ran;
  });
  g_external_calls = 0;
  g_external_ran = true;
  view_file();
  EXPECT_EQ(g_external_calls, 1);
  EXPECT_FALSE(app::mode_entered(app::Mode::kViewer));
  // When the hook answers false the built-in viewer opens after all, in the same call that asked
  // the hook.
  g_external_ran = false;
  view_file();
  EXPECT_EQ(g_external_calls, 2);
  EXPECT_TRUE(app::mode_entered(app::Mode::kViewer));
  view_quit();
}

// Another program adds a file that takes the name the listed one was
// shown under: the viewer shows nothing of that other file, nor does the
// external viewer run for it.
TEST_F(ViewFileTest, AnEntryWhoseNameNowLeadsElsewhereShowsNothing) {
  tmp.write_file("c/longname_whatever.txt", "the listed file\n");
  // The long host name does not fit 8.3, so the window lists the file under this alias, which the
  // next line then creates as a real file.
  window_on("LONG~DE6.TXT");
  tmp.write_file("c/long~de6.txt", "another program's file\n");
  g_external_calls = 0;
  g_external_ran = true;
  set_external_viewer_hook([] {
    ++g_external_calls;
    return g_external_ran;
  });
  ui::test::feed({"\x1b"});
  EXPECT_THROW(view_file(), ui::AbandonCommand);
  EXPECT_TRUE(box_showed("File changed on disk: LONG~DE6.TXT"));
  EXPECT_EQ(g_external_calls, 0);
  EXPECT_FALSE(app::mode_entered(app::Mode::kViewer));
  EXPECT_EQ(viewer_state().handle, -1);
}

TEST_F(ViewFileTest, DefaultToAsciiAndDefaultToHexExcludeEachOther) {
  attach_viewer_commands();
  // The handler comes out of the action table, so attach_viewer_commands() has to run first.
  const ui::MenuHandler toggle = app::menu_action(app::kActionViewDefault);
  ASSERT_NE(toggle, nullptr);
  app::Settings& s = app::settings();
  // The toggle takes no argument: it finds its item through menu_state().current and the setting
  // through the item's pointer.
  ui::MenuItem ascii_item{ui::kMenuToggle, 0, 0, &s.view_default_ascii, "Default to ASCII"};
  ui::MenuItem hex_item{ui::kMenuToggle, 0, 0, &s.view_default_hex, "Default to Hex"};
  // The steps build on one another. Turning one setting on clears the other, while choosing the
  // one already on leaves both off: from 0, 1 the hex item gives 0, 0.
  struct Step {
    ui::MenuItem* chosen;
    std::uint8_t ascii, hex;
  } steps[] = {
      {&ascii_item, 1, 0}, {&hex_item, 0, 1}, {&hex_item, 0, 0}, {&hex_item, 0, 1},
      {&ascii_item, 1, 0}, {&ascii_item, 0, 0},
  };
  for (const Step& step : steps) {
    ui::menu_state().current = step.chosen;
    toggle();
    EXPECT_EQ(s.view_default_ascii, step.ascii);
    EXPECT_EQ(s.view_default_hex, step.hex);
  }
}

}  // namespace
}  // namespace viewer
