// One run of a file command over real files with one injected fault, and
// the checks made after it.  The world is built afresh for every run:
//
//   c/alpha.txt    100 bytes          2020-01-02 03:04:06
//   c/beta.txt     read-only          2020-05-06 07:08:10
//   c/big.dat      150,000 bytes      2021-02-03 04:05:06  (three buffers)
//   c/secret.sys   hidden and system  2019-09-09 09:09:08
//   c/sub/beta.txt an older copy      2018-01-01 00:00:00
//   c/sub/inner.txt
//   d/alpha.txt    an older copy      2010-01-01 00:00:00
//   d/big.dat      a newer copy       2025-01-01 00:00:00
//   d/fm.cfg       settings written by an older run
//   files/         FMFILES, as the scenario sets it
//   config/folimare/  the settings directory where Linux keeps them
//
// as drives C: (c) and D: (d), the first window on C:\ and a second one
// where the command writes, the file commands attached, every box
// answered from what it says (support/box_answers.h), and the DOS calls
// going through an InjectingDos over a clock that stands still.
//
// After the run, each group of paths a command changes together (a copy's
// destination, a rename's old and new name) must be wholly as before or
// wholly as after a run without faults; every other path, as before; a
// group left as before must have been reported by a message naming it (or
// the user chose to interrupt), and no message may name a group that was
// changed (but the one that says a copy keeps a date of its own, as the
// medium refused the source's); and every window must list what a fresh
// read of its directory finds.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menu_tree.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "fileops/copy.h"
#include "fileops/drive_commands.h"
#include "fileops/file_commands.h"
#include "filewin/directory_read.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "platform/clock.h"
#include "platform/dos_case.h"
#include "platform/ems_driver.h"
#include "platform/ending_signals.h"
#include "platform/environment.h"
#include "platform/host_dos.h"
#include "support/box_answers.h"
#include "support/fat_images.h"
#include "support/host_snapshot.h"
#include "support/injecting_dos.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"
#include "ui/interrupts.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace fileops::testing {

constexpr dos::DosDate dos_date(int year, int month, int day) {
  return static_cast<dos::DosDate>(((year - 1980) << 9) | (month << 5) | day);
}
constexpr dos::DosTime dos_time(int hour, int minute, int second) {
  return static_cast<dos::DosTime>((hour << 11) | (minute << 5) | (second / 2));
}

// The host DOS with a clock that stands still, so the date box and the
// names of temporary copies come out the same in every run.
class StillClock : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosDate today() override { return dos_date(2024, 3, 7); }
  dos::DosTime now() override { return dos_time(13, 5, 8); }
};

// Paths (relative to the world's root, "c/alpha.txt") that a command
// changes together, and the DOS names its messages may use for them.
struct Group {
  std::vector<std::string> names;
  std::vector<std::string> paths;
  // The command stamps what it writes with the time it writes it (the
  // settings file): the date is not compared with the reference run's.
  bool written_now = false;
  // A refusal is said by what the window shows (the volume label), not by
  // a message.
  bool silent = false;
  // For what a command reads rather than writes (the settings, the help
  // file): whether it took in all it read.  The group's paths must stay
  // as they were; it counts as done when this says so, else as left as
  // before (and must be reported).
  bool (*read_whole)() = nullptr;
};

// Where the program's own files are looked for and made.
enum class ProgramFiles {
  kFilesDirectory,     // FMFILES is "files"
  kNoDirectory,        // FMFILES is set and empty: Write Setup asks where
  kSettingsDirectory,  // FMFILES unset: "config/folimare"
};

struct Scenario {
  const char* name;
  void (*prepare)();                // cursor and tags of the current window
  void (*run)();                    // the command, as its menu entry runs it
  std::vector<std::string> inputs;  // typed into its prompts
  const char* second_window;        // where the second window looks
  std::vector<Group> groups;
  void (*files)() = nullptr;  // more files, made before the windows read
  // Drive E: a FAT floppy image ("e.img"), whose files are compared as
  // the image holds them ("e/NAME") and which must stay clean for fsck.
  bool image = false;
  ProgramFiles program_files = ProgramFiles::kFilesDirectory;
  // Host files made with the world (relative path, bytes).
  std::vector<std::pair<std::string, std::string>> host_files = {};
  // The command works only on the program's own files, where a medium
  // fault is a plain error: the critical-error box never shows.
  bool plain_errors = false;
};

// How one run ended, for the summary.
enum class Outcome { kDone, kKept, kInterrupted };

// What a run left of one group.
enum class GroupState {
  kBefore,       // as before the command
  kDone,         // as after a run without faults
  kDoneOwnDate,  // done, but a file has a date of its own (the medium refused one)
};

// ---- the current window, as a scenario's prepare sees it --------------

inline int index_of(const char* name) {
  const filewin::FileWindow& w = filewin::current_window();
  for (int k = 0; k < w.entry_count; ++k)
    if (std::strcmp(w.entries[k].name, name) == 0) return k;
  ADD_FAILURE() << name << " is not in the window";
  return 0;
}
inline void put_cursor_on(const char* name) {
  filewin::current_window().cursor = static_cast<std::uint16_t>(index_of(name));
}
inline void tag(std::initializer_list<const char*> names) {
  for (const char* name : names) filewin::toggle_tag(index_of(name));
}

// Runs a menu entry's handler as the menu walker does when it is chosen.
inline void choose(std::initializer_list<const char*> labels) {
  const ui::MenuItem* items = app::main_menu_bar();
  const ui::MenuItem* found = nullptr;
  for (const char* label : labels) {
    found = nullptr;
    for (const ui::MenuItem* item = items; item != nullptr && item->label != nullptr; ++item)
      if (std::strcmp(item->label, label) == 0) found = item;
    ASSERT_NE(found, nullptr) << label;
    items = found->submenu;
  }
  const ui::MenuHandler handler = ui::entry_handler(*found);
  ASSERT_NE(handler, nullptr) << found->label;
  ui::menu_state().current = found;
  handler();
}

// ---- the world ----------------------------------------------------------

class FaultWorld {
 public:
  explicit FaultWorld(const Scenario& scenario) : scenario_(scenario) {
    char cwd[PATH_MAX];
    EXPECT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    build_files();
    ::test::reset_program_state();
    set_program_files();
    ui::set_hangup_hook([] {});
    // As the program does at start: a write past a file-size limit fails.
    dos::ignore_file_size_signal();
    platform::clock_set_ticks(500);
    app::settings().use_ems = 0;
    app::settings().sound_effects = 0;
    app::settings().files_per_window = 200;
    app::settings().overwrite_check = 1;
    dos::ems_driver_reset(0);
    EXPECT_EQ(::chdir((tmp / "c").c_str()), 0);
    std::vector<dos::DriveMapping> drives{{2, tmp / "c"}, {3, tmp / "d"}};
    if (scenario_.image) {
      image_ = ::test::make_fat_image(tmp, "e.img", ::test::FatImageKind::kFloppy1440);
      drives.push_back({4, image_});
    }
    host_ = std::make_unique<dos::HostDos>(dos::mount_host_drives(drives), 8192);
    dos::set_dos(host_.get());
    stamp_files();
    if (scenario_.files) scenario_.files();
    register_file_commands();
    register_copy_commands();
    register_drive_commands();
    open_windows();
    before = snapshot();
    clock_ = std::make_unique<StillClock>(*host_);
    inject = std::make_unique<::test::InjectingDos>(*clock_);
    dos::set_dos(inject.get());
    ui::install_handlers();
  }

  ~FaultWorld() {
    dos::set_dos(host_.get());
    filewin::expand_window();
    filewin::FileWindow& w = filewin::current_window();
    filewin::release_directory_list(w);
    filewin::free_entry_storage(w);
    dos::set_dos(nullptr);
    ::test::reset_program_state();
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  }

  // Runs the command to its end (or to its abandoning), then puts the
  // host DOS back for the checks.
  void run(bool critical_box) {
    if (!critical_box) dos::set_critical_error_hook(nullptr);
    run_command('R');
    ui::remove_handlers();
    dos::set_dos(host_.get());
    after = snapshot();
  }
  // Runs the command with Abort as the answer in the critical-error box,
  // which ends the process as the program's Abort does (code 1).  A
  // command that comes back ends with 99 when no box was offered (the
  // program's own files take medium faults as plain errors), else 98.
  void run_to_abort() {
    ui::set_abort_hook([] { app::shutdown(1); });
    run_command('A');
    std::exit(inject->offered_to_hook() ? 98 : 99);
  }
  // Runs the command until the armed SIGKILL ends the process.
  void run_to_kill() {
    run_command('R');
    std::exit(99);  // the command came back: the kill was never met
  }
  // The tree as the process that ran the command left it.
  void look_after() { after = snapshot(); }
  // The same after a SIGKILL: nothing could tidy up, so temporary files
  // may be left, and on a disk image clusters no entry owns yet.
  void look_after_kill() {
    killed_ = true;
    after = snapshot();
  }
  // What the run left of each group, against the state before and the one
  // after the reference run; adds a failure for a group in no such state
  // and for any other path changed.
  std::vector<GroupState> group_states(const ::test::HostTree& reference) const {
    std::vector<GroupState> states;
    std::set<std::string> grouped;
    for (const Group& g : scenario_.groups) {
      bool as_before = true, as_reference = true, but_date = true;
      for (const std::string& p : g.paths) {
        grouped.insert(p);
        // An erase makes a read-only file writable just before it removes
        // it; SIGKILL between the two leaves it whole but writable, with
        // no one left to give the bit back.
        as_before = as_before &&
                    (same(after, before, p) || (killed_ && same_but_protection(after, before, p)));
        as_reference = as_reference && (g.written_now ? same_but_date(after, reference, p)
                                                      : same(after, reference, p));
        but_date = but_date && same_but_date(after, reference, p);
      }
      if (g.read_whole) {
        // Read, not written: nothing it names may change.
        EXPECT_TRUE(as_before) << g.names.front() << " changed by a command that reads it";
        states.push_back(g.read_whole() ? GroupState::kDone : GroupState::kBefore);
        continue;
      }
      states.push_back(as_before      ? GroupState::kBefore
                       : as_reference ? GroupState::kDone
                                      : GroupState::kDoneOwnDate);
      if (!as_before && !as_reference && !but_date) {
        std::string detail;
        for (const std::string& p : g.paths)
          detail += "\n  " + p + ": before " + ::test::describe(find(before, p)) + "; now " +
                    ::test::describe(find(after, p)) + "; expected " +
                    ::test::describe(find(reference, p));
        ADD_FAILURE() << g.names.front() << " is neither as before nor as done:" << detail;
      }
    }
    std::set<std::string> paths;
    for (const auto* tree : {&before, &after, &reference})
      for (const auto& [path, entry] : *tree) paths.insert(path);
    for (const std::string& p : paths) {
      if (grouped.count(p) || same(after, before, p)) continue;
      if (killed_ && find(before, p) == nullptr && temporary_name(p)) continue;
      ADD_FAILURE() << p << " changed though the command was not to touch it: before "
                    << ::test::describe(find(before, p)) << "; now "
                    << ::test::describe(find(after, p));
    }
    return states;
  }

  // The Volume field shows the label drive C: holds.
  static void check_label_shown() {
    const filewin::FileWindow& w = filewin::current_window();
    ASSERT_NE(w.drive, nullptr);
    std::string shown = w.drive->volume_label;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    const dos::DosResult<std::string> held = dos::dos().find_volume_label(2);
    std::string on_disk = held.ok() ? held.value : std::string();
    while (!on_disk.empty() && on_disk.back() == ' ') on_disk.pop_back();
    EXPECT_EQ(shown, on_disk);
  }

  // Every window lists what a fresh read of its directory finds.
  static void check_windows() {
    struct Visit {
      std::vector<std::string> problems;
      void operator()() {
        filewin::FileWindow& w = filewin::current_window();
        const std::multiset<std::string> listed = listing(w);
        filewin::read_directory();
        const std::multiset<std::string> fresh = listing(w);
        if (listed == fresh) return;
        std::string text = std::string("window on ") + w.path + " lists";
        for (const std::string& e : listed) text += "\n    " + e;
        text += "\n  but the disk holds";
        for (const std::string& e : fresh) text += "\n    " + e;
        problems.push_back(text);
      }
    } visit;
    filewin::for_each_window([](void* c) { (*static_cast<decltype(visit)*>(c))(); }, &visit);
    for (const std::string& p : visit.problems) ADD_FAILURE() << p;
  }

  test::TempDir tmp;
  ::test::HostTree before, after;
  std::unique_ptr<::test::InjectingDos> inject;

 private:
  // The name a file written beside its target has before it takes the
  // target's (~FM12345.TMP: copies, the settings file, the tree file), in
  // either case.
  static bool temporary_name(const std::string& path) {
    const std::string name = dos::to_upper(path.substr(path.rfind('/') + 1));
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    return name.size() == 12 && name.rfind("~FM", 0) == 0 && name.substr(8) == ".TMP" &&
           std::all_of(name.begin() + 3, name.begin() + 8, hex);
  }
  // fsck.fat -n found nothing but clusters that no entry owns (what a
  // write cut by SIGKILL leaves for it to reclaim).
  static bool only_unowned_clusters(const std::string& report) {
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty() || line.rfind("fsck.fat ", 0) == 0 || line.rfind("Checking", 0) == 0 ||
          line.find("unused cluster") != std::string::npos ||
          line.rfind("Leaving filesystem unchanged", 0) == 0 ||
          line.find(" files, ") != std::string::npos || line.rfind("Perform changes", 0) == 0 ||
          line.rfind("  ", 0) == 0)
        continue;
      return false;
    }
    return true;
  }

  static const ::test::HostEntry* find(const ::test::HostTree& tree, const std::string& path) {
    const auto at = tree.find(path);
    return at == tree.end() ? nullptr : &at->second;
  }
  static bool same(const ::test::HostTree& a, const ::test::HostTree& b, const std::string& path) {
    const ::test::HostEntry* x = find(a, path);
    const ::test::HostEntry* y = find(b, path);
    return x == y || (x && y && *x == *y);
  }
  // The host tree, with the image's files as the image holds them, read
  // by a DOS layer of their own (so nothing the run's layer keeps in
  // memory hides what is on the image) and checked with fsck.fat.
  ::test::HostTree snapshot() const {
    ::test::HostTree tree = ::test::snapshot_tree(tmp.path());
    if (image_.empty()) return tree;
    tree.erase("e.img");
    std::string report;
    const bool clean = ::test::fsck_clean(image_, &report);
    EXPECT_TRUE(clean || (killed_ && only_unowned_clusters(report))) << report;
    dos::HostDos reader(dos::mount_host_drives({{4, image_}}), 64);
    dos::FindData found;
    for (dos::DosStatus at = reader.find_first("E:\\*.*", 0x37, found); at.ok();
         at = reader.find_next(found)) {
      ::test::HostEntry& entry = tree[std::string("e/") + found.name];
      entry.directory = (found.attribute & dos::kAttrDirectory) != 0;
      entry.mode = found.attribute;
      if (entry.directory) continue;
      entry.mtime = (static_cast<std::time_t>(found.date) << 16) | found.time;
      const dos::DosResult<int> h =
          reader.open_file(std::string("E:\\") + found.name, dos::OpenMode::kRead);
      EXPECT_TRUE(h.ok()) << found.name;
      if (!h.ok()) continue;
      char block[4096];
      for (dos::DosResult<std::size_t> got;
           (got = reader.read_file(h.value, block, sizeof block)).ok() && got.value > 0;)
        entry.bytes.append(block, got.value);
      (void)reader.close_file(h.value);
    }
    return tree;
  }

  // Whether `path` is the same in both trees but for one field of the
  // entry (the member pointer names it).
  using Entry = ::test::HostEntry;
  template <class Field>
  static bool same_but(const ::test::HostTree& a, const ::test::HostTree& b,
                       const std::string& path, Field Entry::*field) {
    const ::test::HostEntry* x = find(a, path);
    const ::test::HostEntry* y = find(b, path);
    if (x == y || !x || !y) return x == y;
    ::test::HostEntry aligned = *x;
    aligned.*field = y->*field;
    return aligned == *y;
  }
  static bool same_but_protection(const ::test::HostTree& a, const ::test::HostTree& b,
                                  const std::string& path) {
    return same_but(a, b, path, &Entry::mode);
  }
  static bool same_but_date(const ::test::HostTree& a, const ::test::HostTree& b,
                            const std::string& path) {
    return same_but(a, b, path, &Entry::mtime);
  }
  static std::multiset<std::string> listing(const filewin::FileWindow& w) {
    std::multiset<std::string> out;
    for (int k = 0; k < w.entry_count; ++k) {
      const filewin::FileEntry& e = w.entries[k];
      if (filewin::entry_removed(e)) continue;
      // A directory's date is the host's modification time, which moves
      // with every entry made in it: a window shows it as last read.
      const bool directory = filewin::entry_is_directory(e);
      char line[96];
      std::snprintf(line, sizeof line, "%-12s %10llu %04x %04x %02x", e.name,
                    static_cast<unsigned long long>(e.size), directory ? 0 : e.date,
                    directory ? 0 : e.time, e.attributes & filewin::kAttrStoredMask);
      out.insert(line);
    }
    return out;
  }

  void run_command(char critical_answer) {
    ::test::BoxAnswers& answers = ::test::answer_boxes();
    answers.critical_answer = critical_answer;
    for (const std::string& input : scenario_.inputs) answers.inputs.push_back(input);
    try {
      scenario_.run();
    } catch (const ui::AbandonCommand&) {
    }
  }

  void build_files() {
    tmp.write_file("c/alpha.txt", std::string(100, 'a'));
    tmp.write_file("c/beta.txt", "beta, read-only");
    std::string big(150000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('0' + i % 43);
    tmp.write_file("c/big.dat", big);
    tmp.write_file("c/secret.sys", "hidden and system");
    tmp.write_file("c/sub/beta.txt", "an older beta");
    tmp.write_file("c/sub/inner.txt", "inner");
    tmp.write_file("d/alpha.txt", "an older alpha");
    tmp.write_file("d/big.dat", "a newer big");
    tmp.write_file("d/fm.cfg", "settings of an older run");
    tmp.make_dir("files");
    tmp.make_dir("config/folimare");
    for (const auto& [path, bytes] : scenario_.host_files) tmp.write_file(path, bytes);
  }

  // The program files' variables as the scenario has them; PATH holds
  // none of them.
  void set_program_files() {
    platform::Environment environment;
    environment.xdg_config_home = tmp / "config";
    switch (scenario_.program_files) {
      case ProgramFiles::kFilesDirectory: environment.fmfiles = tmp / "files"; break;
      case ProgramFiles::kNoDirectory: environment.fmfiles = ""; break;
      case ProgramFiles::kSettingsDirectory: break;
    }
    platform::set_environment(environment);
  }

  // Dates first: a read-only file can still be dated through its handle.
  static void stamp_files() {
    struct Stamp {
      const char* path;
      dos::DosDate date;
      dos::DosTime time;
      std::uint8_t attributes;
    };
    const Stamp stamps[] = {
        {"C:\\ALPHA.TXT", dos_date(2020, 1, 2), dos_time(3, 4, 6), 0x20},
        {"C:\\BETA.TXT", dos_date(2020, 5, 6), dos_time(7, 8, 10), 0x21},
        {"C:\\BIG.DAT", dos_date(2021, 2, 3), dos_time(4, 5, 6), 0x20},
        {"C:\\SECRET.SYS", dos_date(2019, 9, 9), dos_time(9, 9, 8), 0x26},
        {"C:\\SUB\\BETA.TXT", dos_date(2018, 1, 1), 0, 0x20},
        {"C:\\SUB\\INNER.TXT", dos_date(2018, 1, 1), 0, 0x20},
        {"D:\\ALPHA.TXT", dos_date(2010, 1, 1), 0, 0x20},
        {"D:\\BIG.DAT", dos_date(2025, 1, 1), 0, 0x20},
    };
    dos::Dos& d = dos::dos();
    for (const Stamp& s : stamps) {
      dos::DosResult<int> h = d.open_file(s.path, dos::OpenMode::kRead);
      ASSERT_TRUE(h.ok()) << s.path;
      ASSERT_TRUE(d.set_file_date_time(h.value, s.date, s.time).ok()) << s.path;
      ASSERT_TRUE(d.close_file(h.value).ok());
      ASSERT_TRUE(d.set_attributes(s.path, s.attributes).ok()) << s.path;
    }
  }

  void open_windows() {
    filewin::FileWindow& w = filewin::current_window();
    std::snprintf(w.path, sizeof w.path, "%s", "C:\\");
    w.selection_attributes = 0x77;
    w.sort_key = filewin::SortKey::kName;
    EXPECT_EQ(filewin::allocate_entry_storage(w, 200), 200);
    filewin::read_directory();
    if (scenario_.second_window) {
      filewin::open_window();
      EXPECT_TRUE(dos::dos().select_drive(scenario_.second_window[0] - 'A').ok());
      EXPECT_TRUE(dos::dos().change_directory(scenario_.second_window).ok());
      filewin::reread_current_window();
      EXPECT_STREQ(filewin::current_window().path, scenario_.second_window);
      filewin::switch_to_window(0, false);
    }
    scenario_.prepare();
  }

  const Scenario& scenario_;
  std::string saved_cwd_;
  std::unique_ptr<dos::HostDos> host_;
  std::unique_ptr<StillClock> clock_;
  std::string image_;
  bool killed_ = false;
};

}  // namespace fileops::testing
