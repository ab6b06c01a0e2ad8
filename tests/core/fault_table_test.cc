// Every file command run once per injection point: the n-th create, open,
// read, write, close, rename, delete, set-attributes and set-date/time
// call fails with a full disk, a read-only medium, an I/O error or access
// denied (the two medium faults once through the critical-error box
// answered Retry, once as plain errors with no box), and a break comes
// before each call.  After every run nothing that existed is lost or
// half-changed, no partial or temporary file is left, the windows list
// what is on disk and each failure was reported (fault_world.h).
//
// FM_FAULT_TABLE=1 prints, per command and fault, how many injection
// points were run and how they ended.
#include <sys/wait.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "app/settings.h"
#include "help/help_viewer.h"
#include "tests/core/fault_world.h"
#include "tree/tree_commands.h"
#include "tree/tree_model.h"
#include "tree/tree_state.h"
#include "tree/tree_window.h"

namespace fileops::testing {
namespace {

using test::DosCall;
using test::Fault;

// One column of the table: a fault, and whether the critical-error box is
// there to answer it.
struct FaultCase {
  Fault fault;
  bool critical_box;
  const char* label;
};
// clang-format off
constexpr FaultCase kFaultCases[] = {
    {Fault::kDiskFull, true, "disk full"},
    {Fault::kReadOnly, true, "read-only, Retry"},
    {Fault::kReadOnly, false, "read-only"},
    {Fault::kIoError, true, "I/O error, Retry"},
    {Fault::kIoError, false, "I/O error"},
    {Fault::kAccessDenied, true, "access denied"},
    {Fault::kFileTooBig, true, "file too big (EFBIG)"},
};
constexpr DosCall kCalls[] = {
    DosCall::kCreate, DosCall::kOpen,   DosCall::kRead,          DosCall::kWrite,
    DosCall::kClose,  DosCall::kRename, DosCall::kDelete,        DosCall::kSetAttributes,
    DosCall::kSetDateTime,
};
// clang-format on

// A file put on a drive through the DOS layer, before the run.
void put_host_file(const char* path, const std::string& bytes) {
  dos::DosResult<int> h = dos::dos().create_file(path, 0, dos::CreateMode::kReplace);
  ASSERT_TRUE(h.ok()) << path;
  ASSERT_EQ(dos::dos().write_file(h.value, bytes.data(), bytes.size()).value, bytes.size());
  ASSERT_TRUE(dos::dos().close_file(h.value).ok());
}

// The settings file the reading scenario finds: the defaults but Esc
// exits at top level.
std::string settings_file_bytes() {
  app::Settings record = app::settings_defaults();
  record.esc_exits = 1;
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
bool settings_read_whole() {
  const std::string held = settings_file_bytes();
  return std::memcmp(&app::settings(), held.data(), held.size()) == 0;
}

// A help file of one topic, and the title help showed of it.
std::string help_file_bytes() {
  return std::string("#top The top topic\n") + '\0' + '\x02' + "first line\nsecond line\n";
}
std::string& help_title_shown() {
  static std::string title;
  return title;
}
void open_help_and_leave() {
  help_title_shown().clear();
  help::attach_help_commands([](std::string_view title) {
    if (!title.empty()) help_title_shown() = title;
  });
  // Esc on the help screen, once it shows.
  ::test::box_answers().no_box_answer = "\x1b";
  help::open_help();
}
bool help_read_whole() { return help_title_shown() == " The top topic"; }

// Each scenario: its name, how the window is prepared, the command, what
// its prompts are given, the second window, the groups, further files,
// the image, where program files are, host files and plain errors.
// clang-format off
const Scenario kScenarios[] = {
    {"copy current file to a new file",
     [] { put_cursor_on("BIG.DAT"); },
     [] { choose({"Files", "Copy File(s)", "Current File  Alt-C"}); },
     {"D:\\NEW.DAT"}, "D:\\",
     {{{"BIG.DAT", "NEW.DAT"}, {"d/new.dat"}}}},
    {"copy tagged files, one over an older copy",
     [] { tag({"ALPHA.TXT", "BETA.TXT", "BIG.DAT"}); },
     [] { choose({"Files", "Copy File(s)", "Tagged Files  Alt-K"}); },
     {"C:\\SUB"}, "C:\\SUB",
     {{{"ALPHA.TXT"}, {"c/sub/alpha.txt"}},
      {{"BETA.TXT"}, {"c/sub/beta.txt"}},
      {{"BIG.DAT"}, {"c/sub/big.dat"}}}},
    {"update target directory",
     [] {},
     [] { choose({"Dir", "Update Target Directory"}); },
     {"D:\\"}, "D:\\",
     {{{"ALPHA.TXT"}, {"d/alpha.txt"}},
      {{"BETA.TXT"}, {"d/beta.txt"}},
      {{"SECRET.SYS"}, {"d/secret.sys"}}}},
    {"rename current file",
     [] { put_cursor_on("ALPHA.TXT"); },
     [] { choose({"Files", "Rename/Move File(s)", "Current File  Alt-R"}); },
     {"OMEGA.TXT"}, "C:\\",
     {{{"ALPHA.TXT"}, {"c/alpha.txt", "c/omega.txt"}}}},
    {"move tagged files",
     [] { tag({"ALPHA.TXT", "BIG.DAT"}); },
     [] { choose({"Files", "Rename/Move File(s)", "Tagged Files  Alt-M"}); },
     {"SUB"}, "C:\\SUB",
     {{{"ALPHA.TXT"}, {"c/alpha.txt", "c/sub/alpha.txt"}},
      {{"BIG.DAT"}, {"c/big.dat", "c/sub/big.dat"}}}},
    {"erase a read-only current file",
     [] { put_cursor_on("BETA.TXT"); },
     [] { choose({"Files", "Erase File(s)", "Current File  Alt-E"}); },
     {}, "C:\\",
     {{{"BETA.TXT"}, {"c/beta.txt"}}}},
    {"erase tagged files",
     [] { tag({"ALPHA.TXT", "BIG.DAT", "SECRET.SYS"}); },
     [] { choose({"Files", "Erase File(s)", "Tagged Files  Alt-Y"}); },
     {}, "C:\\",
     {{{"ALPHA.TXT"}, {"c/alpha.txt"}},
      {{"BIG.DAT"}, {"c/big.dat"}},
      {{"SECRET.SYS"}, {"c/secret.sys"}}}},
    {"set date/time of tagged files",
     [] { tag({"ALPHA.TXT", "BETA.TXT", "BIG.DAT"}); },
     [] { choose({"Files", "Set File Date/Time", "Tagged files"}); },
     {}, "C:\\",
     {{{"ALPHA.TXT"}, {"c/alpha.txt"}},
      {{"BETA.TXT"}, {"c/beta.txt"}},
      {{"BIG.DAT"}, {"c/big.dat"}}}},
    {"set attributes of tagged files",
     [] { tag({"ALPHA.TXT", "BETA.TXT", "SECRET.SYS"}); },
     [] {
       choose({"Files", "Set File Attributes", "Tagged Files  Alt-B"});
       choose({"Files", "Set File Attributes", "Tagged Files  Alt-B",
               app::menu_tree().attrib_label.data()});
     },
     {}, "C:\\",
     {{{"ALPHA.TXT"}, {"c/alpha.txt"}},
      {{"BETA.TXT"}, {"c/beta.txt"}},
      {{"SECRET.SYS"}, {"c/secret.sys"}}}},
    {"write setup to disk, into a typed directory",
     [] { app::settings().esc_exits = 1; },
     [] { app::settings_write(); },
     {"\x7f\x7f\x7f" "D:\\"}, nullptr,
     {{{"FM.CFG"}, {"d/fm.cfg"}, true}},
     nullptr, false, ProgramFiles::kNoDirectory},
    {"write setup to disk over the settings file found",
     [] { app::settings().esc_exits = 1; },
     [] { app::settings_write(); },
     {}, nullptr,
     {{{"FM.CFG"}, {"files/FM.CFG"}, true}},
     nullptr, false, ProgramFiles::kFilesDirectory,
     {{"files/FM.CFG", settings_file_bytes() + "and a tail of a later version"}}, true},
    {"write setup to disk into the FMFILES directory",
     [] { app::settings().esc_exits = 1; },
     [] { app::settings_write(); },
     {}, nullptr,
     {{{"FM.CFG"}, {"files/FM.CFG"}, true}},
     nullptr, false, ProgramFiles::kFilesDirectory, {}, true},
    {"write setup to disk into the settings directory",
     [] { app::settings().esc_exits = 1; },
     [] { app::settings_write(); },
     {}, nullptr,
     {{{"FM.CFG"}, {"config/folimare/FM.CFG"}, true}},
     nullptr, false, ProgramFiles::kSettingsDirectory, {}, true},
    {"read the settings at start-up",
     [] {},
     [] { app::settings_load(); },
     {}, nullptr,
     {{{"FM.CFG"}, {"files/FM.CFG"}, false, false, settings_read_whole}},
     nullptr, false, ProgramFiles::kFilesDirectory,
     {{"files/FM.CFG", settings_file_bytes()}}, true},
    {"open help on its top topic",
     [] {},
     [] { open_help_and_leave(); },
     {}, nullptr,
     {{{"fm.hlp", "help file"}, {"files/fm.hlp"}, false, false, help_read_whole}},
     nullptr, false, ProgramFiles::kFilesDirectory,
     {{"files/fm.hlp", help_file_bytes()}}, true},
    {"copy tagged files into a disk image, one over an older copy",
     [] { tag({"ALPHA.TXT", "BETA.TXT", "BIG.DAT"}); },
     [] { choose({"Files", "Copy File(s)", "Tagged Files  Alt-K"}); },
     {"E:\\"}, "E:\\",
     {{{"ALPHA.TXT"}, {"e/ALPHA.TXT"}}, {{"BETA.TXT"}, {"e/BETA.TXT"}}, {{"BIG.DAT"}, {"e/BIG.DAT"}}},
     [] { put_host_file("E:\\ALPHA.TXT", "an older alpha on the image"); },
     true},
    {"set the volume label",
     [] {},
     [] { choose({"Other", "Set Volume Label"}); },
     {"NEWLABEL"}, nullptr,
     {{{"the label"}, {"c"}, false, true}}},
    {"write the tree file over an older one",
     [] {
       // The window reads the older file; New scans the drive instead.
       tree::tree_open_window();
       tree::tree_new();
     },
     [] { tree::tree_write(); },
     {}, nullptr,
     {{{"FM.DIR"}, {"c/fm.dir"}, true}},
     [] { put_host_file("C:\\FM.DIR", std::string("FMDIRTREE\x1a\x01OLD") + std::string(10, '\0') + '\0'); },
     false, ProgramFiles::kFilesDirectory, {}, true},
    {"make a directory in the tree",
     [] { tree::tree_open_window(); },
     [] { tree::tree_mkdir(); },
     {"NEWDIR"}, nullptr,
     {{{"Unable to make dir"}, {"c/newdir"}}}},
    {"remove a directory in the tree",
     [] {
       tree::tree_open_window();
       tree::TreeNode* node = tree::tree_state().tree_root.first_child;
       while (node && std::string(node->name) != "EMPTY") node = node->next_sibling;
       ASSERT_NE(node, nullptr);
       tree::tree_move_highlight(node);
     },
     [] { tree::tree_rmdir(); },
     {}, nullptr,
     {{{"Unable to remove dir"}, {"c/empty"}}},
     [] { ASSERT_TRUE(dos::dos().make_directory("C:\\EMPTY").ok()); }},
};
// clang-format on

// What the reference run (no fault) gives.
struct Reference {
  ::test::HostTree after;
  std::array<int, static_cast<std::size_t>(DosCall::kCount)> counts{};
};

Reference reference_run(const Scenario& s) {
  Reference r;
  FaultWorld world(s);
  world.run(true);
  r.after = world.after;
  for (std::size_t k = 0; k < r.counts.size(); ++k)
    r.counts[k] = world.inject->count(static_cast<DosCall>(k));
  // Without a fault every group is done and no message is shown.
  const std::vector<GroupState> states = world.group_states(world.after);
  for (std::size_t g = 0; g < states.size(); ++g)
    EXPECT_EQ(states[g], GroupState::kDone)
        << s.groups[g].names.front() << " unchanged by the command";
  EXPECT_FALSE(::test::box_answers().saw("Press ESC to continue")) << s.name;
  FaultWorld::check_windows();
  return r;
}

// The message boxes (not the questions) shown in the run.
std::vector<std::string> messages() {
  std::vector<std::string> out;
  for (const std::string& box : ::test::box_answers().shown)
    if (box.find("Press ESC to continue") != std::string::npos) out.push_back(box);
  return out;
}

// Whether a message names the group's file.
bool names_group(const std::string& message, const Group& group) {
  for (const std::string& name : group.names)
    if (message.find(name) != std::string::npos) return true;
  return false;
}

// The checks after one faulty run; returns how it ended.
Outcome check_run(FaultWorld& world, const Scenario& s, const Reference& ref, Fault fault) {
  const std::vector<GroupState> states = world.group_states(ref.after);
  const std::vector<std::string> shown = messages();
  const bool interrupted = ::test::box_answers().saw("Interrupt? (Y/n): ");
  bool any_kept = false;
  auto explains = [&](const std::string& m, std::size_t g) {
    if (!names_group(m, s.groups[g])) return false;
    if (states[g] == GroupState::kBefore) return true;
    return states[g] == GroupState::kDoneOwnDate &&
           m.find("Unable to set Date/Time for") != std::string::npos;
  };
  for (std::size_t g = 0; g < states.size(); ++g) {
    const std::string& name = s.groups[g].names.front();
    bool named = false, explained = false;
    for (const std::string& m : shown) {
      named = named || names_group(m, s.groups[g]);
      explained = explained || explains(m, g);
    }
    switch (states[g]) {
      case GroupState::kBefore:
        any_kept = true;
        EXPECT_TRUE(named || interrupted || s.groups[g].silent)
            << name << " was left as it was without a word";
        break;
      case GroupState::kDone:
        EXPECT_FALSE(named) << name << " was done, yet a message named it";
        break;
      case GroupState::kDoneOwnDate:
        EXPECT_TRUE(explained) << name << " has a date of its own without a word";
        break;
    }
  }
  for (const Group& g : s.groups)
    if (g.silent) FaultWorld::check_label_shown();
  for (const std::string& m : shown) {
    bool explained = false;
    for (std::size_t g = 0; g < states.size(); ++g) explained = explained || explains(m, g);
    EXPECT_TRUE(explained) << "a message about nothing left undone:\n" << m;
  }
  if (s.plain_errors) {
    // The program's own files: a medium fault is said, never asked about.
    EXPECT_FALSE(::test::box_answers().saw("Critical Error Handler"));
  } else if (world.inject->offered_to_hook()) {
    EXPECT_TRUE(::test::box_answers().saw("Critical Error Handler"));
    EXPECT_TRUE(::test::box_answers().saw(fault == Fault::kReadOnly ? "Write protected disk"
                                                                    : "Error accessing drive"));
    // Retry: the medium answered the second time, so the command did all.
    EXPECT_FALSE(any_kept) << "a retried call left work undone";
  }
  FaultWorld::check_windows();
  if (interrupted) return Outcome::kInterrupted;
  return any_kept ? Outcome::kKept : Outcome::kDone;
}

// Per fault label: runs, and how many ended each way.
struct Tally {
  int runs = 0, done = 0, kept = 0, interrupted = 0;
  void add(Outcome o) {
    ++runs;
    (o == Outcome::kDone ? done : o == Outcome::kKept ? kept : interrupted)++;
  }
};

void print_tally(const Scenario& s, const std::map<std::string, Tally>& tallies) {
  if (std::getenv("FM_FAULT_TABLE") == nullptr) return;
  for (const auto& [label, t] : tallies) {
    std::string how = std::to_string(t.done) + " done";
    if (t.kept) how += ", " + std::to_string(t.kept) + " left as they were";
    if (t.interrupted) how += ", " + std::to_string(t.interrupted) + " interrupted";
    std::printf("| %s | %s | %d | %s | nothing lost |\n", s.name, label.c_str(), t.runs,
                how.c_str());
  }
}

class FaultTable : public ::testing::TestWithParam<int> {};

TEST_P(FaultTable, EveryInjectedFaultLeavesNothingLostOrHalfDone) {
  const Scenario& s = kScenarios[GetParam()];
  SCOPED_TRACE(s.name);
  const Reference ref = reference_run(s);
  std::map<std::string, Tally> tallies;
  for (DosCall call : kCalls) {
    const int calls = ref.counts[static_cast<std::size_t>(call)];
    for (int n = 1; n <= calls; ++n) {
      for (const FaultCase& c : kFaultCases) {
        // Only a write can pass a file-size limit.
        if (c.fault == Fault::kFileTooBig && call != DosCall::kWrite) continue;
        SCOPED_TRACE(std::string(test::call_name(call)) + " #" + std::to_string(n) + ": " +
                     c.label);
        FaultWorld world(s);
        world.inject->arm(call, n, c.fault);
        world.run(c.critical_box);
        EXPECT_TRUE(world.inject->fired());
        tallies[c.label].add(check_run(world, s, ref, c.fault));
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  const int any = ref.counts[static_cast<std::size_t>(DosCall::kAny)];
  for (int n = 1; n <= any; ++n) {
    SCOPED_TRACE("break before call #" + std::to_string(n));
    FaultWorld world(s);
    world.inject->arm(DosCall::kAny, n, Fault::kBreak);
    world.run(true);
    tallies["break"].add(check_run(world, s, ref, Fault::kBreak));
    if (::testing::Test::HasFailure()) return;
  }
  print_tally(s, tallies);
}

// Abort in the critical-error box ends the program in the middle of the
// command: whatever it was doing is either done or not begun, and no
// partial or temporary file outlives it.
TEST_P(FaultTable, AbortInTheCriticalErrorBoxLeavesNothingHalfDone) {
  const Scenario& s = kScenarios[GetParam()];
  SCOPED_TRACE(s.name);
  const Reference ref = reference_run(s);
  std::map<std::string, Tally> tallies;
  for (DosCall call : kCalls) {
    const int calls = ref.counts[static_cast<std::size_t>(call)];
    for (int n = 1; n <= calls; ++n) {
      for (Fault fault : {Fault::kReadOnly, Fault::kIoError}) {
        SCOPED_TRACE(std::string(test::call_name(call)) + " #" + std::to_string(n) + ": " +
                     test::fault_name(fault));
        FaultWorld world(s);
        world.inject->arm(call, n, fault);
        // Where no box asks (the program's own files), the command comes
        // back (99) and is checked as any other run.
        const auto aborted_or_unasked = [&s](int status) {
          const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          return code == 99 || (code == 1 && !s.plain_errors);
        };
        EXPECT_EXIT(world.run_to_abort(), aborted_or_unasked, "");
        world.look_after();
        // A read-only file whose delete is aborted keeps its protection,
        // like every other byte of it.
        const std::vector<GroupState> states = world.group_states(ref.after);
        bool kept = false;
        for (GroupState state : states) kept = kept || state == GroupState::kBefore;
        Tally& tally = tallies[std::string(test::fault_name(fault)) + ", Abort"];
        tally.add(kept ? Outcome::kKept : Outcome::kDone);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
  print_tally(s, tallies);
}

// SIGKILL, which nothing can catch, at each call (a write cut half way):
// whatever the command was doing is either done or not begun, no file
// holds a name of the command's half written, and nothing else changed;
// only temporary files may be left beside (and, on a disk image, clusters
// for fsck to reclaim), as nothing can tidy up after SIGKILL.
TEST_P(FaultTable, SigkillAtAnyCallLeavesNothingHalfDone) {
  const Scenario& s = kScenarios[GetParam()];
  SCOPED_TRACE(s.name);
  const Reference ref = reference_run(s);
  Tally tally;
  for (DosCall call : kCalls) {
    const int calls = ref.counts[static_cast<std::size_t>(call)];
    for (int n = 1; n <= calls; ++n) {
      SCOPED_TRACE(std::string(test::call_name(call)) + " #" + std::to_string(n) + ": SIGKILL");
      FaultWorld world(s);
      world.inject->arm(call, n, Fault::kKilled);
      EXPECT_EXIT(world.run_to_kill(), ::testing::KilledBySignal(SIGKILL), "");
      world.look_after_kill();
      bool kept = false;
      for (GroupState state : world.group_states(ref.after))
        kept = kept || state == GroupState::kBefore;
      tally.add(kept ? Outcome::kKept : Outcome::kDone);
      if (::testing::Test::HasFailure()) return;
    }
  }
  print_tally(s, {{"SIGKILL", tally}});
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultTable,
                         ::testing::Range(0, static_cast<int>(std::size(kScenarios))));

}  // namespace
}  // namespace fileops::testing
