// The Copy Tagged Files command of build/fm, run in an 80x25 pseudo-terminal
// on 2,000 small files, against cp on the same files in the same run: each
// round tags every file, copies them into a new directory of drive D: and
// waits for "Ready!" with all of them on disk; cp then copies the same
// files into a directory of its own (the two take turns going first).
// Start-up is not counted, the drawing of the command's messages is.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"
#include "e2e/fm_screen.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 2000;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long files_in(const fs::path& dir) {
  std::error_code ignored;
  return std::distance(fs::directory_iterator(dir, ignored), fs::directory_iterator());
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One run of the command into D:\<name>; a negative time when it failed.
double copy_by_command(e2e::Terminal& t, const fs::path& target, const std::string& name) {
  fs::create_directories(target / name);
  // Copies keep their tags: Untag All, then Invert tags every file.
  t.send("tu");
  if (!t.wait_for([&] { return e2e::tagged_count(t, 0) && e2e::ready(t); }, 30000)) {
    std::fprintf(stderr, "untagging failed\n");
    return -1;
  }
  t.send("ti");
  if (!t.wait_for([&] { return e2e::tagged_count(t, kFiles) && e2e::ready(t); }, 30000)) {
    std::fprintf(stderr, "tagging failed\n");
    return -1;
  }
  t.send(e2e::keys::alt('k'));
  if (!t.wait_for_text("Copy to which dir?", 30000)) {
    std::fprintf(stderr, "no prompt\n");
    return -1;
  }
  t.send("D:\\" + name);
  if (!t.wait_for([&] { return t.unread_input() == 0; }, 30000)) return -1;
  const auto start = Clock::now();
  t.send("\r");
  if (!t.wait_for([&] { return e2e::ready(t) && files_in(target / name) == kFiles; }, 120000))
    return -1;
  return seconds_since(start);
}

}  // namespace

int main() {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 0)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  for (int k = 0; k < kFiles; ++k)
    std::ofstream(fixture.drive + "/f" + std::to_string(k) + ".dat") << std::string(1000 + k, 's');
  const fs::path target = fixture.base + "/target";
  const fs::path by_cp = fixture.base + "/cp";
  fs::create_directories(target);
  fs::create_directories(by_cp);

  e2e::LaunchOptions options = bench::launch(fixture);
  options.drives += ";D=" + target.string();
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return e2e::ready(t); }, 30000)) {
    std::fprintf(stderr, "no first frame:\n%s", t.screen_text().c_str());
    return 1;
  }
  const char* rounds_text = std::getenv("FM_COPY_BENCH_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 7;
  std::vector<double> ours, cp, ratios;
  for (int round = 0; round < rounds; ++round) {
    std::string name = "R";
    name += std::to_string(round);
    double mine = 0, theirs = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (round % 2 == 0)) {
        fs::create_directories(by_cp / name);
        const std::string command =
            "cp -p '" + fixture.drive + "'/* '" + (by_cp / name).string() + "'";
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
        theirs = seconds_since(start);
        continue;
      }
      mine = copy_by_command(t, target, name);
      if (mine < 0) {
        std::fprintf(stderr, "the copy command did not finish:\n%s", t.screen_text().c_str());
        return 1;
      }
    }
    ours.push_back(mine);
    cp.push_back(theirs);
    ratios.push_back(mine / theirs);
  }
  t.send(e2e::keys::alt('q'));
  t.wait_exit(30000);
  std::printf("Copy Tagged Files, %d small files, median of %d: fm %.3f s   cp %.3f s   ratio %.3f\n",
              kFiles, rounds, median(ours), median(cp), median(ours) / median(cp));
  std::printf("ratio round by round: median %.3f, %.3f to %.3f\n", median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
