// A copy to CON, the terminal the screen is drawn on, through a terminal:
// under every name that means the device (CON, CON:, a name whose base is
// CON in any directory) it is refused with a message, and no byte of the
// file reaches the terminal: not a title change, not a reset, not a
// cursor-position request whose answer would come back as a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"

namespace {

using e2e::shown;
using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

constexpr const char kHostile[] =
    "\x1b]0;pwned\x07"
    "\x1b"
    "c"
    "\x1b[6n";

TEST(ConsoleCopyE2E, ACopyToConIsRefusedAndNoByteOfItReachesTheTerminal) {
  e2e::LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [](const std::string& root) {
    fs::create_directories(root + "/work/sub");
    std::ofstream out(root + "/work/evil.txt", std::ios::binary);
    for (int k = 0; k < 8; ++k) out << kHostile << "line " << k << "\r\n";
  };
  Terminal t(options);
  ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
  struct Case {
    const char* typed;
    const char* named;  // as the message names it
  };
  const Case cases[] = {
      {"CON", "CON"}, {"CON:", "CON"}, {"con.txt", "con.txt"}, {"C:\\SUB\\CON.BAK", "CON.BAK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(e2e::cursor_on(t, "EVIL.TXT")) << t.screen_text();
    t.send(keys::alt('c'));
    ASSERT_TRUE(t.wait_for_text("Copy to where?")) << t.screen_text();
    t.send(std::string(c.typed) + "\r");
    const std::string message = std::string("Can't open ") + c.named + ": Permission denied";
    ASSERT_TRUE(t.wait_for_text(message)) << t.screen_text();
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !shown(t, "Can't open"); }))
        << t.screen_text();
  }
  const std::string& out = t.output();
  EXPECT_EQ(out.find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(out.find("pwned"), std::string::npos);
  EXPECT_EQ(out.find("\x1b"
                     "c"),
            std::string::npos);
  EXPECT_EQ(out.find("\x1b[6n"), std::string::npos);
  // Nothing came back as a key: the window stands as it was, and nothing
  // was copied anywhere.
  EXPECT_TRUE(e2e::ready(t)) << t.screen_text();
  EXPECT_TRUE(e2e::cursor_on(t, "EVIL.TXT")) << t.screen_text();
  EXPECT_TRUE(fs::is_empty(t.root() + "/work/sub"));
  t.send(keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit();
  EXPECT_EQ(status.code, 0) << status.describe();
  EXPECT_EQ(t.restoration_problems(), "");
}

}  // namespace
