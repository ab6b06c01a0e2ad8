// The program's own files as build/fm looks for them: a FIFO named FM.CFG
// or fm.hlp (which any program may make in a directory it can write) is
// passed over without blocking, and the search goes on to the next place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/settings.h"
#include "e2e/fm_screen.h"
#include "e2e/fm_settings.h"
#include "e2e/harness.h"

namespace {

using e2e::Terminal;

e2e::LaunchOptions fifo_options(const char* fifo_name, const std::string& program = "") {
  e2e::LaunchOptions options;
  options.program = program;
  options.drives = "C={root}/work";
  options.env = {{"FMFILES", "{root}/files"}};
  options.prepare = [fifo_name, program](const std::string& root) {
    std::filesystem::create_directories(root + "/files");
    ASSERT_EQ(::mkfifo((root + "/files/" + fifo_name).c_str(), 0600), 0);
    if (!program.empty()) {
      std::filesystem::create_directories(root + "/lone");
      std::filesystem::copy_file(FM_BINARY, root + "/lone/fm");
    }
  };
  return options;
}

// Start-up reaches the first frame, and the settings come from the next
// place that holds a file (here the working directory): Esc exits at top
// level without a question, as that file says.
TEST(ProgramFilesE2E, AFifoNamedFmCfgIsPassedOverAtStartUp) {
  e2e::LaunchOptions options = fifo_options("FM.CFG");
  const auto make_fifo = options.prepare;
  options.prepare = [make_fifo](const std::string& root) {
    make_fifo(root);
    app::Settings record = app::settings_defaults();
    record.esc_exits = 1;
    e2e::write_settings_file(root + "/work", record);
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  t.send(e2e::keys::kEsc);
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
}

// F1 finds the next help file (the one beside build/fm); a copy of the
// program with nothing beside it says it has none.  Neither hangs.
TEST(ProgramFilesE2E, AFifoNamedFmHlpIsPassedOverByF1) {
  struct Case {
    const char* program;
    const char* shown;
  } cases[] = {
      {"", "Folimare Help"},
      {"{root}/lone/fm", "Can't open fm.hlp - no help available!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Terminal t(fifo_options("fm.hlp", c.program));
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    t.send(e2e::keys::kF1);
    ASSERT_TRUE(t.wait_for_text(c.shown)) << t.screen_text();
    t.send(e2e::keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    t.send(e2e::keys::alt('q'));
    EXPECT_EQ(t.wait_exit().code, 0);
  }
}

}  // namespace
