// Start-up of build/fm beside mc (Debian's Midnight Commander, `mc -u`,
// when it is installed) in an 80x25 pseudo-terminal over one directory:
// the time from the start to the first full frame, the bytes of that
// frame, and the peak resident memory of the process.  Each round runs
// both programs, in alternating order, and the figures are given as
// per-round ratios (fm / mc), median and range, so that the load of the
// machine weighs on both alike.
//
//   startup_bench [files [rounds]]     default: 2,500 files, 21 rounds,
//                                      then 100,000 files, 5 rounds
//
// fm starts with its start-up screen bypassed.  With more names than a
// window holds, its first frame is the "Max # files per window reached"
// box over the drawn screen: the directory has been read by then.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

namespace {

constexpr const char* kMc = "/usr/bin/mc";

struct Sample {
  double ms = 0;
  long bytes = 0;
  long rss_kb = 0;
};

bool fm_first_frame(const e2e::Terminal& t, int files) {
  if (files > 2515) return t.screen_text().find("Max # files per window reached") != std::string::npos;
  return bench::first_frame(t);
}

// Both panels list their first names, and the key bar is drawn.
bool mc_first_frame(const e2e::Terminal& t) {
  return t.row(24).find("10Quit") != std::string::npos && t.row(4).find("FILE0000.DAT") != std::string::npos &&
         t.row(18).find("FILE0014.DAT") != std::string::npos;
}

// Bytes written until the output has settled for 200 ms.
long settled_bytes(e2e::Terminal& t) {
  for (;;) {
    std::size_t seen = t.output().size();
    t.wait_for([&] { return t.output().size() != seen; }, 200);
    if (t.output().size() == seen) return static_cast<long>(seen);
  }
}

bool run_fm(const bench::PtyFixture& fixture, int files, Sample& sample) {
  auto start = std::chrono::steady_clock::now();
  e2e::Terminal t(bench::launch(fixture));
  if (!t.wait_for([&] { return fm_first_frame(t, files); }, 60000)) {
    std::fprintf(stderr, "fm: no first frame:\n%s", t.screen_text().c_str());
    return false;
  }
  sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  sample.bytes = settled_bytes(t);
  if (files > 2515) {
    t.send(e2e::keys::kEsc);
    t.wait_for([&] { return t.row(24).find("Ready!") != std::string::npos; }, 30000);
  }
  t.send(e2e::keys::alt('q'));
  e2e::ExitStatus status = t.wait_exit(30000);
  if (!status.finished || status.code != 0) {
    std::fprintf(stderr, "fm did not end with 0: %s\n", status.describe().c_str());
    return false;
  }
  sample.rss_kb = status.max_rss_kb;
  return true;
}

bool run_mc(const bench::PtyFixture& fixture, Sample& sample) {
  e2e::LaunchOptions options;
  options.program = kMc;
  options.args = {"-u", fixture.drive, fixture.drive};
  auto start = std::chrono::steady_clock::now();
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return mc_first_frame(t); }, 60000)) {
    std::fprintf(stderr, "mc: no first frame:\n%s", t.screen_text().c_str());
    return false;
  }
  sample.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  sample.bytes = settled_bytes(t);
  t.send(e2e::keys::kF10);
  e2e::ExitStatus status = t.wait_exit(30000);
  if (!status.finished) {
    t.kill_with(SIGTERM);
    status = t.wait_exit(30000);
  }
  sample.rss_kb = status.max_rss_kb;
  return true;
}

struct Spread {
  double median = 0, low = 0, high = 0;
};

Spread spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

void print(const char* what, const std::vector<double>& values, const char* unit) {
  Spread s = spread(values);
  std::printf("  %-22s median %9.2f %s (min %.2f, max %.2f)\n", what, s.median, unit, s.low, s.high);
}

bool measure(int files, int rounds) {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, files)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return false;
  }
  const bool with_mc = ::access(kMc, X_OK) == 0;
  std::vector<double> fm_ms, fm_bytes, fm_rss, mc_ms, mc_bytes, mc_rss, r_ms, r_bytes, r_rss;
  for (int round = 0; round < rounds; ++round) {
    Sample fm, mc;
    bool mc_first = with_mc && round % 2 == 1;
    if (mc_first && !run_mc(fixture, mc)) return false;
    if (!run_fm(fixture, files, fm)) return false;
    if (with_mc && !mc_first && !run_mc(fixture, mc)) return false;
    fm_ms.push_back(fm.ms);
    fm_bytes.push_back(static_cast<double>(fm.bytes));
    fm_rss.push_back(static_cast<double>(fm.rss_kb));
    if (!with_mc) continue;
    mc_ms.push_back(mc.ms);
    mc_bytes.push_back(static_cast<double>(mc.bytes));
    mc_rss.push_back(static_cast<double>(mc.rss_kb));
    r_ms.push_back(fm.ms / mc.ms);
    r_bytes.push_back(static_cast<double>(fm.bytes) / static_cast<double>(mc.bytes));
    r_rss.push_back(static_cast<double>(fm.rss_kb) / static_cast<double>(mc.rss_kb));
  }
  std::printf("start to first frame, %d files, 80x25, %d rounds\n", files, rounds);
  print("fm time", fm_ms, "ms");
  print("fm bytes", fm_bytes, "B");
  print("fm peak memory", fm_rss, "KB");
  if (!with_mc) {
    std::printf("  (mc is not installed: no side-by-side figures)\n");
    return true;
  }
  print("mc time", mc_ms, "ms");
  print("mc bytes", mc_bytes, "B");
  print("mc peak memory", mc_rss, "KB");
  print("ratio fm/mc time", r_ms, "");
  print("ratio fm/mc bytes", r_bytes, "");
  print("ratio fm/mc memory", r_rss, "");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    int files = std::atoi(argv[1]);
    int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
    return measure(files, rounds) ? 0 : 1;
  }
  bool ok = measure(2500, 21) && measure(100000, 5);
  return ok ? 0 : 1;
}
