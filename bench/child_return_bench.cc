// The round trip of a trivial child program: a user-defined key running
// `true` (no pause, no re-read) in build/fm in an 80x25 pseudo-terminal,
// from the key to the last byte of the redrawn screen, against the time
// of `/bin/sh -c true` started and waited for by this process alone.
// Reports the medians of 40 runs, the overhead of the file manager (the
// difference), and the bytes written for the whole trip and for the
// return (from taking the terminal back to the end of the redraw).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The child alone: /bin/sh -c true, started and waited for.
double shell_alone() {
  char sh[] = "/bin/sh", c[] = "-c", t[] = "true";
  char* argv[] = {sh, c, t, nullptr};
  auto start = Clock::now();
  pid_t pid = -1;
  if (::posix_spawn(&pid, sh, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ms(Clock::now() - start);
}

// Alt-F1 runs `true`.
bool add_key(const bench::PtyFixture& f) {
  const std::string path = f.files + "/" + app::kSettingsFileName;
  app::Settings s{};
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return false;
  bool ok = std::fread(&s, 1, sizeof s, in) == sizeof s;
  std::fclose(in);
  std::snprintf(s.udk_table[0].prototype, sizeof s.udk_table[0].prototype, "true");
  s.udk_table[0].defined = 1;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  ok = ok && std::fwrite(&s, 1, sizeof s, out) == sizeof s;
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main() {
  constexpr int kRuns = 40;
  constexpr int kFiles = 500;
  constexpr int kQuietMs = 100;
  const std::string alt_f1 = "\x1b[1;3P";
  const std::string resume = "\x1b[?1049h";
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, kFiles) || !add_key(fixture)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  e2e::LaunchOptions options = bench::launch(fixture);
  options.env.push_back({"COMSPEC", "/bin/sh"});
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return bench::first_frame(t); }, 30000)) {
    std::fprintf(stderr, "no first frame:\n%s", t.screen_text().c_str());
    return 1;
  }

  std::vector<double> trips, alone, trip_bytes, return_bytes;
  for (int run = 0; run < kRuns; ++run) {
    alone.push_back(shell_alone());
    const std::size_t before = t.output().size();
    std::size_t seen = before;
    auto start = Clock::now();
    auto last_byte = start;
    t.send(alt_f1);
    bool done = t.wait_for([&] {
      auto now = Clock::now();
      if (t.output().size() != seen) {
        seen = t.output().size();
        last_byte = now;
      }
      std::size_t back = t.output().find(resume, before);
      if (back == std::string::npos || t.output().find("Ready!", back) == std::string::npos) return false;
      return now - last_byte >= std::chrono::milliseconds(kQuietMs);
    }, 10000);
    if (!done || !bench::first_frame(t)) {
      std::fprintf(stderr, "the screen did not come back:\n%s", t.screen_text().c_str());
      return 1;
    }
    trips.push_back(ms(last_byte - start));
    trip_bytes.push_back(static_cast<double>(t.output().size() - before));
    return_bytes.push_back(static_cast<double>(t.output().size() - t.output().find(resume, before)));
  }
  t.send(e2e::keys::alt('q'));
  if (t.wait_exit(30000).code != 0) {
    std::fprintf(stderr, "fm did not end with 0\n");
    return 1;
  }

  const double trip = median(trips), child = median(alone);
  std::printf("child round trip of `true`, 80x25, %d runs: median %.2f ms (min %.2f, max %.2f)\n", kRuns, trip,
              *std::min_element(trips.begin(), trips.end()), *std::max_element(trips.begin(), trips.end()));
  std::printf("/bin/sh -c true alone: median %.2f ms\n", child);
  std::printf("file manager's share of the trip: %.2f ms (budget 20 ms)\n", trip - child);
  std::printf("bytes written: %.0f for the trip, %.0f for the return and redraw\n", median(trip_bytes),
              median(return_bytes));
  return 0;
}
