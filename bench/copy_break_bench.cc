// How soon a break stops one large copy in build/fm: Copy Current File of
// a 2 GiB file of data (a second or more of copying) to another drive on
// the same disk, in an 80x25 pseudo-terminal; once the copy is being
// written, Ctrl-C is typed (or SIGINT sent, in turn) and the time until
// "Interrupt? (Y/n): " shows is taken.  Y ends the copy; each round checks
// that no partial file is left.  FM_BREAK_BENCH_VERIFY=1 copies with Use
// DOS Verify on, so the bytes go through the 64 KB buffer instead of being
// copied inside the medium.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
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

constexpr std::uintmax_t kSize = std::uintmax_t{2} << 30;

long entries(const fs::path& dir) {
  std::error_code ignored;
  return std::distance(fs::directory_iterator(dir, ignored), fs::directory_iterator());
}

}  // namespace

int main() {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 0)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  const fs::path source = fixture.drive + "/big.dat";
  {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream out(source, std::ios::binary);
    for (std::uintmax_t written = 0; written < kSize; written += block.size())
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write the source\n");
      return 1;
    }
  }
  const bool verify = std::getenv("FM_BREAK_BENCH_VERIFY") != nullptr;
  if (verify) {
    // Use DOS Verify on in the settings file the fixture wrote.
    std::FILE* cfg = std::fopen((fixture.files + "/" + app::kSettingsFileName).c_str(), "r+b");
    if (!cfg || std::fseek(cfg, offsetof(app::Settings, dos_verify), SEEK_SET) != 0 ||
        std::fputc(1, cfg) == EOF || std::fclose(cfg) != 0) {
      std::fprintf(stderr, "cannot set Use DOS Verify\n");
      return 1;
    }
  }
  const fs::path target = fixture.base + "/target";
  fs::create_directories(target);

  e2e::LaunchOptions options = bench::launch(fixture);
  options.drives += ";D=" + target.string();
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return e2e::ready(t); }, 30000)) {
    std::fprintf(stderr, "no first frame:\n%s", t.screen_text().c_str());
    return 1;
  }
  const char* rounds_text = std::getenv("FM_BREAK_BENCH_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 10;
  std::vector<double> typed, signalled;
  for (int round = 0; round < rounds; ++round) {
    t.send(e2e::keys::alt('c'));
    if (!t.wait_for([&] { return e2e::shown(t, "Copy to where?"); })) return 1;
    t.send("D:\\\r");
    if (!t.wait_for([&] { return entries(target) > 0; }, 30000)) {
      std::fprintf(stderr, "the copy did not start:\n%s", t.screen_text().c_str());
      return 1;
    }
    const auto start = Clock::now();
    if (round % 2 == 0)
      t.send(e2e::keys::ctrl('c'));
    else
      t.kill_with(SIGINT);
    if (!t.wait_for([&] { return e2e::shown(t, "Interrupt? (Y/n):"); }, 60000)) {
      std::fprintf(stderr, "no question:\n%s", t.screen_text().c_str());
      return 1;
    }
    (round % 2 == 0 ? typed : signalled)
        .push_back(std::chrono::duration<double>(Clock::now() - start).count());
    t.send("y");
    if (!t.wait_for([&] { return e2e::ready(t) && entries(target) == 0; }, 30000)) {
      std::fprintf(stderr, "a partial copy was left:\n%s", t.screen_text().c_str());
      return 1;
    }
  }
  t.send(e2e::keys::alt('q'));
  t.wait_exit(30000);
  for (auto* times : {&typed, &signalled}) {
    if (times->empty()) continue;
    std::sort(times->begin(), times->end());
    std::printf(
        "break (%s) during a copy of %llu GiB%s, %zu rounds: question after median "
        "%.1f ms, at most %.1f ms; no partial file left\n",
        times == &typed ? "Ctrl-C typed" : "SIGINT", static_cast<unsigned long long>(kSize >> 30),
        verify ? " with verify" : "", times->size(), (*times)[times->size() / 2] * 1000,
        times->back() * 1000);
  }
  return 0;
}
