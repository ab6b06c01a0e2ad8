// The main loop's handling of keys and mouse events on a real directory
// tree: the dispatch rows, opening directories up and down, drags that tag
// and untag ranges, Find File, Esc, and the Quit questions.
#include "core/main_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "filewin/directory_change.h"
#include "core/key_dispatch.h"
#include "app/app_state.h"
#include "app/menu_tree.h"
#include "app/modes.h"
#include "core/open_directory.h"
#include "core/quit.h"
#include "app/shutdown.h"
#include "core/startup.h"
#include "filewin/cursor_moves.h"
#include "filewin/layout.h"
#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "support/ending_dos.h"
#include "tests/filewin/dirread_fixture.h"
#include "ui/interrupts.h"
#include "ui/menu.h"
#include "app/ems.h"

namespace {

using core::LoopStep;
using filewin::FileWindow;

// Drives the key and mouse dispatcher against one file window on a real directory tree mapped to
// drive C, then reads the outcome back from the window, the DOS directory and the count of refused
// keys. The tree is written to disk before the window first reads it. A test then moves the window
// with show, picks entries by name with put_cursor or mouse_on, and sends events through
// dispatch_key or handle_event. Window, menu and dispatch state belong to the program rather than
// to the fixture, so steps within one test build on each other.
class MainLoopTest : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    tmp.write_file("c/0.TXT", "0");
    tmp.make_dir("c/00");
    tmp.make_dir("c/A/AAA");
    tmp.make_dir("c/A/B/C");
    // With the directory C beside them, these files give the tag and drag tests a known order:
    // FILE, ONE, TWO, ZZ. Adding a name between two of them would shift the expected cursor moves.
    for (const char* name : {"FILE.TXT", "ONE.TXT", "TWO.TXT", "ZZ.TXT"})
      tmp.write_file(std::string("c/A/B/") + name, "data");
    ui::menu_state().bar_row = 0;
    ui::draw_menu_bar(app::main_menu_bar());
    // The Quit test relies on this value: it is the directory the program goes back to when the
    // exit question is not answered with E.
    core::startup_state().original_directory = "C:\\";
    open_window("C:\\");
    filewin::divide_screen();
    filewin::read_directory();
  }
  void TearDown() override {
    // The Quit test installs a DOS object that is local to its body and is gone by now, so the
    // fixture's own one goes back in before the base class cleans up.
    dos::set_dos(host.get());
    DirReadFixture::TearDown();
  }

  static FileWindow& window() { return filewin::current_window(); }

  // The window on `path`, as a change of directory leaves it.
  static void show(const char* path) {
    // A failed assertion here returns from show only. The calling test carries on, already marked
    // as failed, with the window where it was.
    ASSERT_TRUE(filewin::change_drive_and_directory(path)) << path;
    filewin::reread_current_window();
  }
  // Searches the window's entries by exact name. A missing name records a failure and yields 0, so
  // the test goes on with the first entry instead of stopping.
  static int index_of(const std::string& name) {
    for (int k = 0; k < window().entry_count; ++k)
      if (name == window().entries[k].name) return k;
    ADD_FAILURE() << name << " is not in " << window().path;
    return 0;
  }
  static std::string cursor_name() { return window().entries[window().cursor].name; }
  static bool tagged(const std::string& name) {
    return filewin::entry_tagged(window().entries[index_of(name)]);
  }
  // Writes the cursor directly instead of sending keys, so the layout has to be computed again to
  // match it.
  static void put_cursor(const std::string& name) {
    window().cursor = static_cast<std::uint16_t>(index_of(name));
    filewin::compute_layout(window());
  }
  static void mouse_on(const std::string& name) {
    filewin::EntryCell cell = filewin::entry_cell(window(), index_of(name));
    // One column to the right of where the cell starts, so that the mouse is on the entry itself
    // and not on its edge.
    ui::set_mouse_cell(cell.row, cell.column + 1);
  }
  static std::string dos_directory() { return core::read_current_directory(); }
  // A running total, so tests compare it with the sum of refusals so far. dispatch_reset sets it
  // back to 0.
  static int refused() { return core::dispatch_state().refused; }
};

TEST_F(MainLoopTest, ParentAndRootPutTheCursorOnTheDirectoryLeft) {
  struct Case {
    const char* start;
    int index;
    const char* path;
    const char* cursor;  // null: the first entry
  };
  const Case cases[] = {
      {"C:\\A\\B", core::kOpenParent, "C:\\A", "B"},
      {"C:\\A", core::kOpenParent, "C:\\", "A"},
      {"C:\\", core::kOpenParent, "C:\\", nullptr},
      {"C:\\A\\B\\C", core::kOpenRoot, "C:\\", "A"},
      {"C:\\", core::kOpenRoot, "C:\\", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + std::to_string(c.index));
    show(c.start);
    // Moves the cursor off the first entry, so that finding it at 0 afterwards shows that the
    // directory was read again. C:\A\B\C has no entries, hence the check on the count.
    if (window().entry_count > 1) put_cursor(window().entries[1].name);
    // The same call takes an entry's index or one of the special values for parent and root. It
    // returns 1 when a directory was opened.
    EXPECT_EQ(core::open_directory_entry(c.index), 1);
    EXPECT_STREQ(window().path, c.path);
    // The window's path and the DOS current directory must move together, since either could
    // change without the other.
    EXPECT_EQ(dos_directory(), c.path);
    if (c.cursor != nullptr)
      EXPECT_EQ(cursor_name(), c.cursor);
    else
      EXPECT_EQ(window().cursor, 0);  // read again from the top
  }
}

TEST_F(MainLoopTest, DirectoryStepsNeverCutBelowTheRoot) {
  struct Case {
    const char* base;
    int index;
    const char* target;
    const char* child;
  };
  const Case cases[] = {
      {"C:\\DOS", core::kOpenParent, "C:\\", "DOS"},
      {"C:\\A\\B\\C", core::kOpenParent, "C:\\A\\B", "C"},
      {"C:\\", core::kOpenParent, "C:\\", ""},
      {"C:\\A\\B\\C", core::kOpenRoot, "C:\\", "A"},
      {"C:\\DOS", core::kOpenRoot, "C:\\", "DOS"},
      {"C:\\", core::kOpenRoot, "C:\\", ""},
  };
  for (const Case& c : cases) {
    core::DirectoryStep step = core::directory_step(c.base, c.index);
    EXPECT_EQ(step.target, c.target) << c.base << " " << c.index;
    EXPECT_EQ(step.child, c.child) << c.base << " " << c.index;
  }
}

TEST_F(MainLoopTest, EnterAndF4OpenDirectoriesAndRefuseFilesAndEmptyWindows) {
  show("C:\\A\\B");
  put_cursor("FILE.TXT");
  // Called directly, a file gives 0 and adds nothing to the refused count. Only the F4 key that
  // follows raises it to 1.
  EXPECT_EQ(core::open_directory_entry(window().cursor), 0);
  core::dispatch_key(ui::kKeyF4);
  EXPECT_EQ(refused(), 1);
  EXPECT_STREQ(window().path, "C:\\A\\B");
  // A file that nothing runs opens in the viewer.
  core::dispatch_key(ui::kKeyEnter);
  EXPECT_TRUE(app::mode_entered(app::Mode::kViewer));
  EXPECT_EQ(refused(), 1);
  core::dispatch_key(ui::kKeyEsc);
  EXPECT_FALSE(app::mode_entered(app::Mode::kViewer));
  EXPECT_STREQ(window().path, "C:\\A\\B");
  put_cursor("C");
  core::dispatch_key(ui::kKeyF4);
  EXPECT_STREQ(window().path, "C:\\A\\B\\C");
  // Directory C was made with nothing in it, so Enter and F4 have no entry to work on. Each is
  // refused, which takes the count from 1 to 3.
  EXPECT_EQ(window().entry_count, 0);
  core::dispatch_key(ui::kKeyEnter);
  core::dispatch_key(ui::kKeyF4);
  EXPECT_EQ(refused(), 3);
  core::dispatch_key(ui::kKeyF3);  // an empty window goes up from its path
  EXPECT_STREQ(window().path, "C:\\A\\B");
  EXPECT_EQ(cursor_name(), "C");
  core::dispatch_key(ui::kKeyEnter);
  EXPECT_STREQ(window().path, "C:\\A\\B\\C");
}

TEST_F(MainLoopTest, DirectoryThatCannotBeEnteredIsReportedAndTheWindowStays) {
  show("C:\\A");
  // Removed only after the window has read C:\A, so AAA is still listed and the change of
  // directory is what fails.
  std::filesystem::remove(tmp / "c/A/AAA");
  put_cursor("AAA");
  // The Esc is queued beforehand because the error box waits for a key inside the call below.
  ui::test::feed({"\x1b"});
  EXPECT_NE(core::open_directory_entry(window().cursor), 0);
  EXPECT_TRUE(box_showed("Can't change to AAA - ")) << ui::test::key_feed().snapshots.size();
  EXPECT_STREQ(window().path, "C:\\A");
  EXPECT_EQ(dos_directory(), "C:\\A");
}

TEST_F(MainLoopTest, PlusMinusAndF2TagAndMoveDown) {
  show("C:\\A\\B");
  put_cursor("FILE.TXT");
  core::dispatch_key('+');
  EXPECT_TRUE(tagged("FILE.TXT"));
  EXPECT_EQ(cursor_name(), "ONE.TXT");
  put_cursor("FILE.TXT");
  core::dispatch_key('+');  // already tagged: stays tagged, still moves
  EXPECT_TRUE(tagged("FILE.TXT"));
  EXPECT_EQ(cursor_name(), "ONE.TXT");
  core::dispatch_key('-');  // ONE is not tagged: stays so
  EXPECT_FALSE(tagged("ONE.TXT"));
  EXPECT_EQ(cursor_name(), "TWO.TXT");
  core::dispatch_key(ui::kKeyF2);
  EXPECT_TRUE(tagged("TWO.TXT"));
  // FILE and TWO. The second '+' on FILE must not count it twice, and the '-' on ONE must not
  // lower the count.
  EXPECT_EQ(window().tagged_files, 2);
  put_cursor("ZZ.TXT");  // the last entry tags without moving
  core::dispatch_key('+');
  EXPECT_TRUE(tagged("ZZ.TXT"));
  EXPECT_EQ(cursor_name(), "ZZ.TXT");
  core::dispatch_key('-');
  EXPECT_FALSE(tagged("ZZ.TXT"));
  put_cursor("TWO.TXT");
  // ZZ has just been untagged, so nothing tagged follows TWO and the search goes round to FILE.
  core::dispatch_key(ui::kKeyF5);  // the next tagged entry, wrapping
  EXPECT_EQ(cursor_name(), "FILE.TXT");
  EXPECT_EQ(refused(), 0);
}

TEST_F(MainLoopTest, F5AndF6StepToTheNextAndPreviousTaggedEntryWrapping) {
  show("C:\\A\\B");  // FILE ONE TWO ZZ, three of them tagged
  // A range whose two ends are the same entry tags just that entry. ONE stays untagged, so a step
  // that lands on it is wrong.
  for (const char* name : {"FILE.TXT", "TWO.TXT", "ZZ.TXT"})
    filewin::tag_range(index_of(name), index_of(name), true);
  struct Case {
    const char* from;
    ui::KeyCode key;
    const char* to;
  };
  const Case cases[] = {
      {"ONE.TXT", ui::kKeyF5, "TWO.TXT"},  {"ONE.TXT", ui::kKeyF6, "FILE.TXT"},
      {"TWO.TXT", ui::kKeyF5, "ZZ.TXT"},   {"TWO.TXT", ui::kKeyF6, "FILE.TXT"},
      {"ZZ.TXT", ui::kKeyF5, "FILE.TXT"},  {"FILE.TXT", ui::kKeyF6, "ZZ.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + (c.key == ui::kKeyF5 ? " F5" : " F6"));
    put_cursor(c.from);
    EXPECT_EQ(core::dispatch_key(c.key), LoopStep::kGoOn);
    EXPECT_EQ(cursor_name(), c.to);
  }
  EXPECT_EQ(refused(), 0);
}

TEST_F(MainLoopTest, FileWindowKeysOnlyBeepUnderTheModesThatTakeTheScreen) {
  show("C:\\A\\B");
  // One tagged entry away from the cursor makes a key that gets through visible: '+' on FILE would
  // make the count 2, '-' would move the cursor down, and F5 would jump to ONE.
  filewin::tag_range(index_of("ONE.TXT"), index_of("ONE.TXT"), true);
  // The colour setup refuses them all; the tree and the viewer keep their
  // own keys and refuse the rest, which reach the covered file windows.
  struct Case {
    app::Mode mode;
    std::initializer_list<ui::KeyCode> keys;
  } cases[] = {
      {app::Mode::kColourSetup,
       {'+', '-', ui::kKeyF2, '=', ui::kKeyF3, ui::kKeyF4, ui::kKeyF5, ui::kKeyF6, ui::kKeyEnter,
        ui::kKeyRoot, ui::kKeyAltF1}},
      {app::Mode::kTree, {'+', '-', ui::kKeyF2, '=', ui::kKeyF5, ui::kKeyF6, ui::kKeyAltF1}},
      {app::Mode::kViewer,
       {'+', '-', ui::kKeyF2, '=', ui::kKeyF3, ui::kKeyF4, ui::kKeyRoot, ui::kKeyCtrlF1 + 9}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(app::enter_mode(c.mode));
    int n = 0;
    for (ui::KeyCode key : c.keys) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " key " + std::to_string(key));
      put_cursor("FILE.TXT");
      EXPECT_EQ(core::dispatch_key(key), LoopStep::kGoOn);
      // Each key must add exactly one refusal, so a key handled in silence fails here as well as
      // one that beeps twice.
      EXPECT_EQ(refused(), ++n);
      EXPECT_STREQ(window().path, "C:\\A\\B");
      EXPECT_EQ(cursor_name(), "FILE.TXT");
      EXPECT_EQ(window().tagged_files, 1);
      EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));
    }
    // The next case can be entered only once this mode is off the stack, and its own count has to
    // start from 0.
    ASSERT_TRUE(app::leave_mode(c.mode));
    core::dispatch_reset();
  }
}

TEST_F(MainLoopTest, MenuKeysRunTheirEntryAndUnknownShortcutsBeep) {
  show("C:\\A\\B");
  put_cursor("FILE.TXT");
  // The action gets its handler here, so the test covers the way from shortcut through menu entry
  // to handler without the full start-up.
  app::set_menu_action(app::kActionExtraFileInfo, filewin::cycle_extra_info);
  // The Alt codes are reckoned in letter order from Alt-A: 'I' - 'A' is 8, so this is kKeyAltA +
  // 8.
  core::dispatch_key(ui::kKeyAltA + ('I' - 'A'));  // Extra File Info
  EXPECT_EQ(window().display_mode, filewin::DisplayMode::kOneColumn);
  EXPECT_EQ(refused(), 0);
  core::dispatch_key(ui::kKeyAltA + ('Z' - 'A'));
  EXPECT_EQ(refused(), 1);
}

TEST_F(MainLoopTest, EscLeavesBarModeAsksToQuitOrExits) {
  ui::menu_state().bar.bar_mode = true;
  EXPECT_EQ(core::dispatch_key(ui::kKeyEsc), LoopStep::kGoOn);  // no question
  EXPECT_FALSE(ui::bar_mode());

  // The answer must be waiting before Esc is sent, because the question is asked and answered
  // inside dispatch_key.
  ui::test::feed({"n"});
  EXPECT_EQ(core::dispatch_key(ui::kKeyEsc), LoopStep::kGoOn);
  EXPECT_TRUE(box_showed(std::string(core::kQuitQuestion)));

  // With this setting Esc leaves at once, so no answer is queued for it.
  app::settings().esc_exits = 1;
  EXPECT_EQ(core::dispatch_key(ui::kKeyEsc), LoopStep::kLeave);
}

TEST_F(MainLoopTest, StarTogglesBarModeAndArrowsWalkTheBar) {
  core::dispatch_key('*');
  ASSERT_TRUE(ui::bar_mode());
  ui::flush_keys();  // the hot letter pushed back to open the pull-down
  const int count = ui::menu_state().bar.count;
  core::dispatch_key(ui::kKeyLeft);  // wraps to the last entry
  EXPECT_EQ(ui::menu_state().bar.selected, count - 1);
  ui::flush_keys();
  // From the last entry, count - 1, a step right wraps to 0.
  core::dispatch_key(ui::kKeyRight);
  EXPECT_EQ(ui::menu_state().bar.selected, 0);
  ui::flush_keys();
  show("C:\\A\\B");
  put_cursor("FILE.TXT");
  core::dispatch_key(ui::kKeyDown);  // the bar has the keys, not the window
  EXPECT_EQ(cursor_name(), "FILE.TXT");
  core::dispatch_key('*');
  EXPECT_FALSE(ui::bar_mode());
  core::dispatch_key(ui::kKeyDown);
  EXPECT_EQ(cursor_name(), "ONE.TXT");
}

TEST_F(MainLoopTest, FindFileTakesKeysEscOnlyEndsItAndAltQStillLeaves) {
  show("C:\\A\\B");
  EXPECT_EQ(core::handle_event('='), LoopStep::kGoOn);
  ASSERT_TRUE(app::mode_entered(app::Mode::kFindFile));
  // TWO.TXT is the only entry that begins with T, so one letter is enough to find it.
  core::handle_event('t');
  EXPECT_EQ(cursor_name(), "TWO.TXT");
  EXPECT_EQ(core::handle_event(ui::kKeyEsc), LoopStep::kGoOn);  // no Quit question
  EXPECT_FALSE(app::mode_entered(app::Mode::kFindFile));
  EXPECT_STREQ(window().path, "C:\\A\\B");

  core::handle_event('=');
  // Find File does not take this key itself. It falls through to the file windows' row, which ends
  // the loop.
  EXPECT_EQ(core::handle_event(ui::kKeyAltQ), LoopStep::kLeave);
}

TEST_F(MainLoopTest, EventClearsTheBreakCounter) {
  show("C:\\A\\B");
  ui::break_handler();
  // Without a count of 1 first, the 0 expected after the event would prove nothing.
  ASSERT_EQ(ui::break_count(), 1);
  core::handle_event(ui::kKeyDown);
  EXPECT_EQ(ui::break_count(), 0);
}

TEST_F(MainLoopTest, DragsUntagWithTheRightButtonAndTagWithBoth) {
  show("C:\\A\\B");
  // Everything starts tagged, so each entry the right button untags shows up.
  filewin::tag_range(0, window().entry_count - 1, true);
  mouse_on("FILE.TXT");
  core::handle_event(ui::kMouseRightPress);
  EXPECT_FALSE(tagged("FILE.TXT"));
  EXPECT_TRUE(tagged("ONE.TXT"));
  mouse_on("TWO.TXT");
  // The range runs from the press on FILE to the mouse on TWO, so ONE is untagged although the
  // mouse was never placed on it.
  core::handle_event(ui::kMouseRightHeld);
  EXPECT_FALSE(tagged("ONE.TXT"));
  EXPECT_FALSE(tagged("TWO.TXT"));
  EXPECT_TRUE(tagged("ZZ.TXT"));
  core::handle_event(ui::kMouseRightRelease);
  mouse_on("ZZ.TXT");
  core::handle_event(ui::kMouseRightHeld);  // the drag has ended
  EXPECT_TRUE(tagged("ZZ.TXT"));

  mouse_on("ONE.TXT");
  core::handle_event(ui::kMouseBothPress);
  EXPECT_TRUE(tagged("ONE.TXT"));
  mouse_on("ZZ.TXT");
  core::handle_event(ui::kMouseBothHeld);
  EXPECT_TRUE(tagged("TWO.TXT"));
  EXPECT_FALSE(tagged("FILE.TXT"));
  // ONE, TWO and ZZ, the range from the press to the mouse. FILE lies before it and keeps the
  // state the first drag left.
  EXPECT_EQ(window().tagged_files, 3);
}

TEST_F(MainLoopTest, LeftClickSelectsAndDoubleClickOpens) {
  show("C:\\A\\B");
  mouse_on("TWO.TXT");
  core::handle_event(ui::kMouseLeftPress);
  EXPECT_EQ(cursor_name(), "TWO.TXT");
  ui::set_mouse_cell(3, 20);  // the status frame
  core::handle_event(ui::kMouseLeftPress);
  EXPECT_EQ(cursor_name(), "TWO.TXT");
  mouse_on("C");
  core::handle_event(ui::kMouseLeftDouble);
  // The double click does not open the directory itself but puts an Enter in the key queue, so the
  // test takes it out and passes it on as the loop would.
  ASSERT_EQ(ui::get_key(), ui::kKeyEnter);
  core::handle_event(ui::kKeyEnter);
  EXPECT_STREQ(window().path, "C:\\A\\B\\C");
}

TEST_F(MainLoopTest, QuitAsksAndReturnsToTheStartDirectoryUnlessE) {
  struct Case {
    const char* start;
    std::initializer_list<std::string> answers;
    bool ends;
    bool second_question;
    const char* left_in;
  };
  const Case cases[] = {
      {"C:\\A\\B", {"n"}, false, false, "C:\\A\\B"},
      {"C:\\", {"y"}, true, false, "C:\\"},
      {"C:\\A\\B", {"y", "e"}, true, true, "C:\\A\\B"},
      {"C:\\A\\B", {"Y", "E"}, true, true, "C:\\A\\B"},
      {"C:\\A\\B", {"y", "\r"}, true, true, "C:\\"},
      {"C:\\A\\B", {"y", "x"}, true, true, "C:\\"},
  };
  // Stands in front of the fixture's DOS and turns the end of the program into a ProgramEnded
  // exception, so the test survives the exit and can read its code.
  test::EndingDos ending(*host);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + std::string(" ") + *c.answers.begin());
    // The case is set up through the plain DOS. The ending one goes in only just before the
    // question.
    dos::set_dos(host.get());
    show(c.start);
    // An earlier case has already run the shutdown, so its state and any unread answers are
    // cleared for this one.
    app::shutdown_reset();
    ui::test::feed_reset();
    ui::test::feed(c.answers);
    dos::set_dos(&ending);
    // -1 means that confirm_quit returned and the program goes on. A real end replaces it with the
    // exit code, 0.
    int code = -1;
    try {
      core::confirm_quit();
    } catch (const test::ProgramEnded& end) {
      code = end.code;
    }
    EXPECT_EQ(code, c.ends ? 0 : -1);
    EXPECT_TRUE(box_showed(std::string(core::kQuitQuestion)));
    EXPECT_EQ(box_showed(std::string(core::kExitDirectoryQuestion)), c.second_question);
    // Only E, in either case, stays in C:\A\B. Enter and "x" both lead back to C:\.
    EXPECT_EQ(dos_directory(), c.left_in);
    EXPECT_STREQ(window().path, c.start);
  }
}

}  // namespace
