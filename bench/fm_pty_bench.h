// What the benchmarks that run build/fm in a pseudo-terminal share: a
// drive of numbered files and an FM.CFG that skips the start-up screen.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings.h"
#include "e2e/harness.h"

extern char** environ;

namespace bench {

struct PtyFixture {
  std::string base, drive, files;
  ~PtyFixture() {
    std::error_code ignored;
    if (!base.empty()) std::filesystem::remove_all(base, ignored);
  }
};

// The settings a bench starts fm with: the start-up wait bypassed and room
// for 2,515 files, so no capacity message covers the first frame.
inline app::Settings bench_settings() {
  app::Settings s = app::settings_defaults();
  s.skip_startup_wait = 1;
  s.files_per_window = 2515;
  return s;
}

// FM.CFG in the fixture's program directory; false when it cannot be written.
inline bool write_settings(const PtyFixture& f, const app::Settings& s) {
  std::FILE* file = std::fopen((f.files + "/" + app::kSettingsFileName).c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(&s, 1, sizeof s, file) == sizeof s;
  return std::fclose(file) == 0 && ok;
}

// FILE0000.DAT ... in `drive`, FM.CFG with bench_settings(); false when
// something cannot be made.
inline bool prepare(PtyFixture& f, int count) {
  char pattern[] = "/tmp/fm-pty-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  f.base = pattern;
  f.drive = f.base + "/drive";
  f.files = f.base + "/files";
  std::filesystem::create_directories(f.drive);
  std::filesystem::create_directories(f.files);
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/FILE%04d.DAT", i);
    int fd = ::open((f.drive + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    ::close(fd);
  }
  return write_settings(f, bench_settings());
}

inline e2e::LaunchOptions launch(const PtyFixture& f) {
  e2e::LaunchOptions o;
  o.drives = "C=" + f.drive;
  o.env = {{"FMFILES", f.files}};
  return o;
}

// "Ready!" on the status line and the first and last entry rows drawn.
inline bool first_frame(const e2e::Terminal& t) {
  return t.row(24).find("Ready!") != std::string::npos &&
         t.row(7).find("FILE0000.DAT") != std::string::npos &&
         t.row(23).find(".DAT") != std::string::npos;
}

// Bytes the program writes after `key` until the screen has settled: the
// condition holds, the input is read, and nothing comes for 200 ms.
template <typename Done>
long bytes_for_key(e2e::Terminal& t, std::string_view key, Done done) {
  std::size_t before = t.output().size();
  t.send(key);
  if (!t.wait_for([&] { return done() && t.unread_input() == 0; })) return -1;
  for (;;) {
    std::size_t seen = t.output().size();
    t.wait_for([&] { return t.output().size() != seen; }, 200);
    if (t.output().size() == seen) break;
  }
  return static_cast<long>(t.output().size() - before);
}

// A small generator of its own (xorshift), so that a fixture made from a
// seed is the same on every machine.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  unsigned below(unsigned n) { return static_cast<unsigned>((next() >> 33) % n); }
};

// Reads a file once, so that the rounds after find it in the page cache.
inline void warm_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 20);
  while (::read(fd, buffer.data(), buffer.size()) > 0) {
  }
  ::close(fd);
}

// The cores this process may run on (fewer under taskset).
inline unsigned usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<unsigned>(CPU_COUNT(&set)) : 1;
}

inline double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The wall time of a peer command (argv[0] looked up in PATH) with its
// output thrown away, in seconds; -1 when it cannot start or fails.  The
// output goes to a file without a name, not to /dev/null, which GNU grep
// takes for -q and stops at the first match.
inline double time_command(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int out = ::open("/tmp", O_TMPFILE | O_RDWR, 0600);
  if (out >= 0)
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (out >= 0) ::close(out);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

// The head of a side-by-side table of print_row lines, the peer's column
// named `peer`.
inline void print_header(const char* peer) {
  std::printf("| %-44s | %12s | %12s | %-17s | %-12s |\n", "figure", "fm", peer, "ratio", "goal");
}

// One line of a side-by-side table: the figure, fm's and the peer's
// medians, the median of the per-round ratios, and the goal.
inline void print_row(const char* figure, const std::vector<double>& fm,
                      const std::vector<double>& peer, const std::vector<double>& ratios,
                      const char* unit, double goal) {
  const double r = median(ratios);
  std::printf("| %-44s | %9.1f %s | %9.1f %s | %5.2f (%.2f-%.2f) | <= %.2f %s |\n", figure,
              median(fm), unit, median(peer), unit, r,
              ratios.empty() ? -1 : *std::min_element(ratios.begin(), ratios.end()),
              ratios.empty() ? -1 : *std::max_element(ratios.begin(), ratios.end()), goal,
              r <= goal ? "met" : "MISSED");
}

}  // namespace bench
