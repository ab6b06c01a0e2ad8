// Start-up, shutdown and the fatal error, run in process on the cell
// buffer with a DOS layer whose terminate throws.
#include "core/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ending_dos.h"
#include "app/info_screen.h"
#include "app/shutdown.h"
#include "core/typed_keys.h"
#include "ui/interrupts.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "app/ems.h"
#include "support/program_reset.h"
#include "support/screen_text.h"

namespace {

// What a display attached to the screen saw: each flushed picture, and
// the state of the handlers and expanded memory when it was left.
struct SeenByDisplay {
  // One whole screen per flush, rows in order and each ended by a newline, so a search for "\n"
  // plus text matches only text starting at column 0 of a row below the first.
  std::vector<std::string> frames;
  int leaves = 0;
  // This and the count below start at values the shutdown test rejects, so its checks can pass
  // only if record_leave really ran.
  bool handlers_installed_at_leave = true;
  int ems_handles_at_leave = -1;
};
// Global because the backend takes plain function pointers, which carry no context; SetUp replaces
// it for each test.
SeenByDisplay seen;

std::string screen_picture() {
  std::string out;
  for (int r = 0; r < ui::screen().screen_rows; ++r) out += ::test::row_text(r) + "\n";
  return out;
}

void record_flush() { seen.frames.push_back(screen_picture()); }
void record_leave() {
  ++seen.leaves;
  seen.handlers_installed_at_leave = ui::interrupt_state().installed;
  int handles = 0;
  // A zero entry counts as a free slot, so this adds up only the handles still held.
  for (std::uint16_t h : app::ems_state().ems_handles) handles += h != 0;
  seen.ems_handles_at_leave = handles;
}
const ui::ScreenBackend kRecordingBackend{&record_flush, &record_leave, nullptr};

bool any_frame_has(std::string_view text) {
  for (const std::string& f : seen.frames)
    if (f.find(text) != std::string::npos) return true;
  return false;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Cleared before the backend is attached, so no frame or leave of an earlier test is counted
    // in this one.
    seen = SeenByDisplay{};
    ::test::reset_program_state();
    app::info_screen_state().step_pause_ms = 0;
    ui::screen_attach_backend(&kRecordingBackend);
  }
  void TearDown() override {
    // Detached first, so nothing the remaining cleanup does reaches the recording hooks.
    ui::screen_attach_backend(nullptr);
    ui::flush_keys();
    app::ems_free_all();
    ::test::reset_program_state();
  }
  // Runs the call to the program's end and gives its exit code.
  template <class Call>
  int exit_code_of(Call call) {
    // Ending the program goes through the DOS layer's terminate, which throws here; the exception
    // unwinds out of the call and carries the exit code.
    try {
      call();
    } catch (const test::ProgramEnded& end) {
      return end.code;
    }
    ADD_FAILURE() << "the program did not end";
    // Differs from the codes the tests expect (0, 4 and 7), so the caller's comparison fails too.
    return -1;
  }
  // As a fixture member it is built before SetUp and destroyed after TearDown, so both run with
  // this DOS layer in place.
  test::EndingDosScope scope;
};

TEST_F(StartupTest, ShutdownReleasesMemoryAndHandlersBeforeGivingTheDisplayBack) {
  ui::install_handlers();
  std::uint16_t handle = 0;
  // Allocation is tried only when expanded memory is detected; without a handle the check on
  // released handles below is skipped.
  bool have_ems = app::ems_detect() != 0 && app::ems_allocate(2, handle);
  EXPECT_EQ(exit_code_of([] { app::shutdown(7); }), 7);
  EXPECT_EQ(seen.leaves, 1);
  EXPECT_FALSE(seen.handlers_installed_at_leave);
  if (have_ems) {
    EXPECT_EQ(seen.ems_handles_at_leave, 0);
  }
  EXPECT_FALSE(ui::interrupt_state().installed);
}

TEST_F(StartupTest, ShutdownReachedAgainWhileReleasingOnlyEnds) {
  // Stands for a shutdown already under way: the second call must skip the release steps, so the
  // display is not left again, yet still end with the code it was given.
  app::shutdown_state().shutting_down = true;
  EXPECT_EQ(exit_code_of([] { app::shutdown(0); }), 0);
  EXPECT_EQ(seen.leaves, 0);
}

TEST_F(StartupTest, FatalErrorShowsThePrintableTextAndEndsWith4) {
  // The Esc dismisses the message box; the object must outlive the call, since its destructor
  // removes the input source.
  test::TypedKeys keys("\x1b");
  EXPECT_EQ(exit_code_of([] { app::fatal_error("\r\nFolimare ran out of memory!\r\n$"); }), 4);
  EXPECT_TRUE(any_frame_has("Folimare ran out of memory!"));
  EXPECT_TRUE(any_frame_has("Press ESC to continue"));
  for (const std::string& f : seen.frames) EXPECT_EQ(f.find('$'), std::string::npos) << f;
  EXPECT_EQ(seen.leaves, 1);
  // A single fatal error appears only in the box; the raw print to DOS belongs to the second-error
  // path tested below.
  EXPECT_TRUE(scope.dos().printed.empty());
}

TEST_F(StartupTest, SecondFatalErrorWritesBothMessagesRawAndEndsWith4) {
  app::ShutdownState& state = app::shutdown_state();
  // Makes it look as if a first fatal error were still being reported when the next one arrives.
  state.fatal_pending = true;
  state.pending_message = "\r\nfirst trouble\r\n$";
  // Column 10 makes the leading carriage return matter: the searches below need each message to
  // begin at column 0.
  ui::set_position(5, 10);
  EXPECT_EQ(exit_code_of([] { app::fatal_error("\r\nsecond trouble\r\n$"); }), 4);
  ASSERT_FALSE(seen.frames.empty());
  const std::string& raw = seen.frames.front();
  EXPECT_NE(raw.find("\nfirst trouble"), std::string::npos) << raw;
  EXPECT_NE(raw.find("\nsecond trouble"), std::string::npos) << raw;
  EXPECT_FALSE(any_frame_has("Press ESC"));  // no second message box
  EXPECT_EQ(seen.leaves, 1);
  // Both are also printed once the terminal is back, so they stay visible.
  EXPECT_EQ(scope.dos().printed,
            (std::vector<std::string>{"\r\nfirst trouble\r\n$", "\r\nsecond trouble\r\n$"}));
}

TEST_F(StartupTest, ConsoleTextFollowsCarriageReturnLineFeedAndDollar) {
  ui::clear_screen();
  ui::set_position(3, 5);
  // From row 3, column 5 the first CR LF leads to row 4, column 0 for AB, the second to row 5 for
  // CD, and the "$" ends the text before EF.
  app::write_console_text("\r\nAB\r\nCD$EF");
  EXPECT_EQ(::test::row_text(4, 0, 3), "AB ");
  EXPECT_EQ(::test::row_text(5, 0, 3), "CD ");
  EXPECT_EQ(::test::row_text(5, 2, 2), "  ");  // nothing after the "$"
  EXPECT_EQ(::test::row_text(3, 5, 2), "  ");

  // The last row does not scroll: a line feed there stays on it.
  ui::set_position(24, 0);
  // X lands at column 0, the carriage return goes back there and the line feed stays on row 24, so
  // Y overwrites X.
  app::write_console_text("X\r\nY");
  EXPECT_EQ(::test::row_text(24, 0, 2), "Y ");
}

TEST_F(StartupTest, MessageTextDropsTheFraming) {
  struct Case {
    std::string_view framed, text;
  };
  const Case cases[] = {
      {"\r\nFolimare ran out of memory!\r\n$", "Folimare ran out of memory!"},
      {"plain", "plain"},
      {"two\r\nlines$junk", "two\r\nlines"},
      {"\r\n$", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(app::message_text(c.framed), c.text) << c.framed;
}

TEST_F(StartupTest, RecoveryPointClosesWhatTheAbandonedCommandOpened) {
  ui::put_string_at("underneath", 10, 10);
  std::string before = screen_picture();
  ui::ScreenDepth depth = ui::screen_depth();
  // Queued beforehand to answer the message box opened inside the abandoned call.
  ui::push_back_key(ui::kKeyEsc);
  bool finished = core::error_return_point([] {
    ui::screen_push();
    ui::select_role(ui::kRoleWindow);
    ui::PopupBox box;
    box.top = 8;
    box.left = 8;
    box.height = 4;
    box.width = 30;
    box.flags = ui::kBoxSave;
    ui::box_open(box);
    ui::cursor_show();
    // The abandon code makes this call leave the lambda without returning, so the pushed screen,
    // the open box and the shown cursor are left for the recovery point to undo.
    ui::message_box(0, 3, {"Command abandoned"});
    ADD_FAILURE() << "message_box with an abandon code returned";
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(ui::screen_depth().rects, depth.rects);
  EXPECT_EQ(ui::screen_depth().screens, depth.screens);
  EXPECT_EQ(screen_picture(), before);
  EXPECT_EQ(ui::screen().role, ui::kRoleNormal);
  EXPECT_TRUE(ui::cursor_is_hidden());

  EXPECT_TRUE(core::error_return_point([] {}));
}

// A start directory typed as a DOS path, as the command line keeps it.
core::StartDirectory dos_start(const std::string& path) { return {path, path, dos::kErrNone}; }

TEST_F(StartupTest, StartDirectoryIsEnteredOrReported) {
  scope.dir.make_dir("sub/deeper");
  std::string deep;
  for (int i = 0; i < 8; ++i) deep += "/aaaaaaaa";  // "C:" + 8 * 9 = 74 > 66
  // The leading slash is dropped to make the path relative to the test directory.
  scope.dir.make_dir(deep.substr(1));
  std::string deep_dos = "C:";
  for (int i = 0; i < 8; ++i) deep_dos += "\\AAAAAAAA";
  // DOS numbers drives from 0 for A, so 2 is C.
  ASSERT_EQ(dos::dos().select_drive(2).error, 0);
  ASSERT_TRUE(dos::dos().change_directory("\\").ok());
  EXPECT_EQ(core::read_current_directory(), "C:\\");

  EXPECT_TRUE(core::enter_start_directory(dos_start("C:\\SUB\\DEEPER")));
  EXPECT_EQ(core::read_current_directory(), "C:\\SUB\\DEEPER");
  // A drive-relative path: it starts from the directory entered just above, so the order of these
  // steps matters.
  EXPECT_TRUE(core::enter_start_directory(dos_start("c:..")));
  EXPECT_EQ(core::read_current_directory(), "C:\\SUB");

  struct Case {
    core::StartDirectory directory;
    std::string message;
  };
  // For the long path, 16 characters of "Can't switch to ", 3 dots, the last 42 of the path and 15
  // of ": Path too long" make exactly 76.
  const Case failures[] = {
      {dos_start("C:\\NOPE"), "Can't switch to C:\\NOPE: No such file or directory"},
      {dos_start("Q:\\"), "Can't switch to Q:\\: No such file or directory"},  // no such drive
      // The directory is there, but DOS cannot hold its path; the path
      // gives way so that the reason fits the box (76 characters).
      {dos_start(deep_dos),
       "Can't switch to ..." + deep_dos.substr(deep_dos.size() - 42) + ": Path too long"},
      // Host paths without a DOS directory, named as typed, with the reason.
      {{"/srv/elsewhere", "", dos::kErrOutsideDrives},
       "Can't switch to /srv/elsewhere: Not under any drive"},
      {{"/tmp/typo-dir", "", dos::kErrNoEntry},
       "Can't switch to /tmp/typo-dir: No such file or directory"},
  };
  for (const Case& c : failures) {
    // Without this, a frame from an earlier case could satisfy the search.
    seen.frames.clear();
    test::TypedKeys keys("\x1b");
    EXPECT_FALSE(core::enter_start_directory(c.directory));
    EXPECT_TRUE(any_frame_has(c.message)) << c.directory.named << "\n"
                                          << (seen.frames.empty() ? "" : seen.frames.back());
    // A refused start directory leaves the current one as the last successful step set it.
    EXPECT_EQ(core::read_current_directory(), "C:\\SUB");
  }
}

TEST_F(StartupTest, BypassedStartupScreenWritesTheBannerAndWhatComesNext) {
  core::show_startup_screen(true, false);
  EXPECT_EQ(::test::row_text(0, 0, 50), "Folimare 286 1.1  (c) 2026 the Folimare developers");
  EXPECT_EQ(::test::row_text(2, 0, 32), "Reading and sorting directory...");
  // Wipes the first call's longer line on row 2, so the next check sees only what the second call
  // writes.
  ui::clear_screen();
  core::show_startup_screen(true, true);
  EXPECT_EQ(::test::row_text(2, 0, 23), "Scaning directories... ");
}

TEST_F(StartupTest, StartupScreenShowsTheInformationAndTakesAKey) {
  // The screen waits for a key, so one is queued before the call.
  ui::push_back_key('x');
  core::show_startup_screen(false, false);
  EXPECT_NE(::test::row_text(1, 26, 29).find("Folimare 286 1.1"), std::string::npos);
  EXPECT_EQ(::test::row_text(4, 1, 79), std::string(79, '\xDC'));  // the logo's top band
  EXPECT_FALSE(seen.frames.empty());  // shown before the wait
}

}  // namespace
