// Start-up of build/fm in an 80x25 pseudo-terminal over a directory of
// 2,500 files, with the start-up screen's wait bypassed: the time from the
// start to the first full frame (median of 20 runs) and the peak resident
// memory of the process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/fm_pty_bench.h"

int main() {
  constexpr int kRuns = 20;
  constexpr int kFiles = 2500;
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, kFiles)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  std::vector<double> times;
  long peak_kb = 0;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    e2e::Terminal t(bench::launch(fixture));
    if (!t.wait_for([&] { return bench::first_frame(t); }, 30000)) {
      std::fprintf(stderr, "no first frame:\n%s", t.screen_text().c_str());
      return 1;
    }
    auto took = std::chrono::steady_clock::now() - start;
    times.push_back(std::chrono::duration<double, std::milli>(took).count());
    t.send(e2e::keys::alt('q'));
    e2e::ExitStatus status = t.wait_exit(30000);
    if (!status.finished || status.code != 0) {
      std::fprintf(stderr, "fm did not end with 0: %s\n", status.describe().c_str());
      return 1;
    }
    peak_kb = std::max(peak_kb, status.max_rss_kb);
  }
  std::sort(times.begin(), times.end());
  double median = (times[kRuns / 2 - 1] + times[kRuns / 2]) / 2;
  std::printf("start to first frame, %d files, 80x25: median %.1f ms (min %.1f, max %.1f), %d runs\n",
              kFiles, median, times.front(), times.back(), kRuns);
  std::printf("peak resident memory of fm: %ld KB\n", peak_kb);
  return 0;
}
