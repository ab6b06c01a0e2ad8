// A window keeps the DOS names it listed; when another program adds or
// removes a file meanwhile, a name shown may now lead to another host file
// (an alias moves to the next name that hashes alike).  A command acting
// on such an entry must refuse with "File changed on disk: NAME" and leave
// every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/fm_screen.h"
#include "e2e/harness.h"
#include "platform/dos_names.h"

namespace {

using e2e::Terminal;
namespace keys = e2e::keys;
namespace fs = std::filesystem;

// The DOS name a directory of these host names shows for `host`, "" none.
std::string dos_name_in(const std::vector<std::string>& names, const std::string& host) {
  const dos::DirIndex index = dos::build_dir_index(names);
  const std::size_t at = index.position_of_host(host);
  return at == dos::NameTable::npos ? std::string() : index.dos_names[at];
}

// The host name shown as `dos_name` among these names, "" none.
std::string host_shown_as(const std::vector<std::string>& names, const std::string& dos_name) {
  const dos::DirIndex index = dos::build_dir_index(names);
  const std::string* host = index.find_host(dos_name);
  return host ? *host : std::string();
}

// The name the cursor highlights, "" when none shows.
std::string highlighted(const Terminal& t) {
  for (int r = e2e::kFirstEntryRow; r < t.rows() - 1; ++r) {
    std::string name;
    for (int c = 0; c < t.columns(); ++c) {
      const e2e::CellInfo cell = t.cell(r, c);
      if (cell.background == e2e::kCursorBackground && cell.text != " ") name += cell.text;
    }
    if (!name.empty()) return name;
  }
  return {};
}

// Moves the cursor down from the first entry until it is on `name`.  Keys,
// not a click: a click's release would answer the next question.
bool put_cursor_on(Terminal& t, const std::string& name) {
  t.send(keys::kHome);
  for (int step = 0; step < 400; ++step) {
    if (!t.wait_for([&] { return e2e::ready(t) && !highlighted(t).empty(); })) return false;
    const std::string now = highlighted(t);
    if (now == name) return true;
    t.send(keys::kDown);
    if (!t.wait_for([&] { return highlighted(t) != now; })) return false;
  }
  return false;
}

struct Case {
  const char* what;
  std::vector<std::string> listed;  // host names when the window is read
  std::string cursor_host;          // the file the user puts the cursor on
  std::string removed;              // removed from outside, or ""
  std::string created;              // created from outside, or ""
};

std::vector<std::string> report_names() {
  std::vector<std::string> names;
  char name[32];
  for (int k = 0; k < 300; ++k) {
    std::snprintf(name, sizeof name, "report_%03d.txt", k);
    names.push_back(name);
  }
  return names;
}

TEST(ChangedEntriesE2E, EraseOfANameThatNowLeadsElsewhereTouchesNothing) {
  const Case cases[] = {
      {"alias taken over after a removal", report_names(), "report_075.txt", "report_075.txt", ""},
      {"direct name removed, an alias moves onto it",
       {"longname_whatever.txt", "long~de6.txt"},
       "long~de6.txt",
       "long~de6.txt",
       ""},
      {"a new file takes the alias shown",
       {"longname_whatever.txt"},
       "longname_whatever.txt",
       "",
       "long~de6.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The state after the outside change, and which file the name shown
    // would reach then.
    std::vector<std::string> after = c.listed;
    if (!c.removed.empty()) after.erase(std::find(after.begin(), after.end(), c.removed));
    if (!c.created.empty()) after.push_back(c.created);
    const std::string shown = dos_name_in(c.listed, c.cursor_host);
    const std::string reached = host_shown_as(after, shown);
    ASSERT_FALSE(shown.empty());
    ASSERT_FALSE(reached.empty());
    ASSERT_NE(reached, c.cursor_host);  // the name now leads to another file

    e2e::LaunchOptions options;
    options.drives = "C={root}/work";
    options.prepare = [&c](const std::string& root) {
      fs::create_directories(root + "/work");
      for (const std::string& name : c.listed) std::ofstream(root + "/work/" + name) << name;
    };
    Terminal t(options);
    ASSERT_TRUE(e2e::start_past_logo(t)) << t.screen_text();
    ASSERT_TRUE(put_cursor_on(t, shown)) << shown << "\n" << t.screen_text();
    const std::string work = t.root() + "/work/";
    if (!c.removed.empty()) fs::remove(work + c.removed);
    if (!c.created.empty()) std::ofstream(work + c.created) << "made from outside";

    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_for_text("Erase " + shown + " ? (y/N):")) << t.screen_text();
    t.send("y");
    ASSERT_TRUE(t.wait_for_text("File changed on disk: " + shown)) << t.screen_text();
    EXPECT_TRUE(fs::exists(work + reached)) << reached;
    t.send(keys::kEsc);
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t); })) << t.screen_text();
    for (const std::string& name : after) EXPECT_TRUE(fs::exists(work + name)) << name;

    // Read again, the window shows the directory as it now is, and the
    // name erases the file it now stands for.
    t.send(keys::alt('n'));
    ASSERT_TRUE(t.wait_for([&] {
      return e2e::ready(t) && e2e::frame_count(t, "SELECTED:") == static_cast<long>(after.size());
    })) << t.screen_text();
    ASSERT_TRUE(put_cursor_on(t, shown)) << t.screen_text();
    t.send(keys::alt('e'));
    ASSERT_TRUE(t.wait_for_text("Erase " + shown + " ? (y/N):")) << t.screen_text();
    t.send("y");
    ASSERT_TRUE(t.wait_for([&] { return e2e::ready(t) && !fs::exists(work + reached); }))
        << t.screen_text();
    for (const std::string& name : after)
      EXPECT_EQ(fs::exists(work + name), name != reached) << name;
    t.send(keys::alt('q'));
    EXPECT_EQ(t.wait_exit().code, 0);
  }
}

}  // namespace
