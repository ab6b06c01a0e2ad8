// The first frame of build/fm on one large directory beside the floor
// program (bench/listing_floor.cc: reads, lstats and sorts every name and
// draws one 80x25 screen), in an 80x25 pseudo-terminal: the time from the
// start to the first full frame and the peak resident memory.  Each round
// runs both, in alternating order; the table gives the medians and the
// median of the per-round ratios.
//
// A window keeps at most 2,515 entries (the bench's setting), so on
// 100,000 names fm's first frame is the "Max # files per window reached"
// box over the drawn window: every name has been read by then (aliases
// depend on all of them), but only the names kept need a stat.
//
//   large_directory_bench [files rounds]   default: 100,000 files, 11
//                                          rounds, then 2,500 files, 21
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

namespace {

struct Sample {
  double ms = 0;
  double rss_kb = 0;
};

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

bool run_fm(const bench::PtyFixture& fixture, int files, Sample& sample) {
  const auto start = std::chrono::steady_clock::now();
  e2e::Terminal t(bench::launch(fixture));
  const bool drawn = t.wait_for(
      [&] {
        if (files > 2515)
          return t.screen_text().find("Max # files per window reached") != std::string::npos;
        return bench::first_frame(t);
      },
      60000);
  if (!drawn) {
    std::fprintf(stderr, "fm: no first frame:\n%s", t.screen_text().c_str());
    return false;
  }
  sample.ms = ms_since(start);
  if (files > 2515) {
    t.send(e2e::keys::kEsc);
    t.wait_for([&] { return t.row(24).find("Ready!") != std::string::npos; }, 30000);
  }
  t.send(e2e::keys::alt('q'));
  const e2e::ExitStatus status = t.wait_exit(30000);
  if (!status.finished || status.code != 0) {
    std::fprintf(stderr, "fm did not end with 0: %s\n", status.describe().c_str());
    return false;
  }
  sample.rss_kb = static_cast<double>(status.max_rss_kb);
  return true;
}

bool run_floor(const bench::PtyFixture& fixture, Sample& sample) {
  e2e::LaunchOptions options;
  options.program = FLOOR_BINARY;
  options.args = {fixture.drive};
  const auto start = std::chrono::steady_clock::now();
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return t.row(24).find("floor ready") != std::string::npos; }, 60000)) {
    std::fprintf(stderr, "floor: no frame:\n%s", t.screen_text().c_str());
    return false;
  }
  sample.ms = ms_since(start);
  t.send("q\n");  // the terminal is left in line mode
  const e2e::ExitStatus status = t.wait_exit(30000);
  if (!status.finished) {
    std::fprintf(stderr, "floor did not end: %s\n", status.describe().c_str());
    return false;
  }
  sample.rss_kb = static_cast<double>(status.max_rss_kb);
  return true;
}

bool measure(int files, int rounds, double time_goal, bool memory_figure) {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, files)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return false;
  }
  std::vector<double> fm_ms, floor_ms, r_ms, fm_kb, floor_kb, r_kb;
  for (int round = 0; round < rounds; ++round) {
    Sample fm, floor;
    const bool floor_first = round % 2 == 1;
    if (floor_first && !run_floor(fixture, floor)) return false;
    if (!run_fm(fixture, files, fm)) return false;
    if (!floor_first && !run_floor(fixture, floor)) return false;
    fm_ms.push_back(fm.ms);
    floor_ms.push_back(floor.ms);
    r_ms.push_back(fm.ms / floor.ms);
    fm_kb.push_back(fm.rss_kb / 1024);
    floor_kb.push_back(floor.rss_kb / 1024);
    r_kb.push_back(fm.rss_kb / floor.rss_kb);
  }
  char figure[96];
  std::snprintf(figure, sizeof figure, "first frame, %d files", files);
  bench::print_row(figure, fm_ms, floor_ms, r_ms, "ms", time_goal);
  std::snprintf(figure, sizeof figure, "peak memory, %d files", files);
  if (memory_figure) bench::print_row(figure, fm_kb, floor_kb, r_kb, "MB", 1.5);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::printf("large directory: fm beside the floor program, 80x25, %u cores\n",
              bench::usable_cores());
  bench::print_header("floor");
  if (argc > 2) return measure(std::atoi(argv[1]), std::atoi(argv[2]), 1.0, true) ? 0 : 1;
  const bool ok = measure(100000, 11, 0.25, true) && measure(2500, 21, 1.2, false);
  return ok ? 0 : 1;
}
