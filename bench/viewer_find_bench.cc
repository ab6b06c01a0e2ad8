// The viewer's find on the file a user searches: 1 GiB of ordinary text
// (words of letters in English frequencies, some numbers, spaces, lines of
// 64 bytes on average), the string FMBENCH_NEEDLE_4242 once in it.  Its
// first letter is common (F and f occur tens of millions of times), so a
// find that scans for the first character pays for every one of them.
//
// Forward: from the top (Home, F5) to the string 1 MiB before the end.
// Backward: from the end (End, F6) to the string 1 MiB after the start.
// Require Case Match off and on; each round of fm's find alternates with
// `grep -c` (`grep -ci` with the case off) of the same string on the same
// file, the file in the page cache.  The table gives the medians and the
// median of the per-round ratios.
//
//   viewer_find_bench [rounds]       default 7
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

namespace {

constexpr long long kFileSize = 1LL << 30;
constexpr long long kMiB = 1LL << 20;
constexpr char kNeedle[] = "FMBENCH_NEEDLE_4242";

using bench::Random;

// Letters weighted as in English text (per 10,000 letters).
constexpr struct {
  char letter;
  int weight;
} kLetters[] = {
    {'e', 1270}, {'t', 906}, {'a', 817}, {'o', 751}, {'i', 697}, {'n', 675}, {'s', 633},
    {'h', 609},  {'r', 599}, {'d', 425}, {'l', 403}, {'c', 278}, {'u', 276}, {'m', 241},
    {'w', 236},  {'f', 223}, {'g', 202}, {'y', 197}, {'p', 193}, {'b', 129}, {'v', 98},
    {'k', 77},   {'j', 15},  {'x', 15},  {'q', 10},  {'z', 7},
};

struct LetterTable {
  char by_weight[10000];
  LetterTable() {
    int at = 0;
    for (const auto& l : kLetters)
      for (int k = 0; k < l.weight && at < 10000; ++k) by_weight[at++] = l.letter;
    while (at < 10000) by_weight[at++] = 'e';
  }
};

// One line: words of 1 to 10 letters, a number now and then, a capital at
// the start and after some words; 32 to 96 bytes, the line feed included.
void append_line(Random& r, const LetterTable& letters, std::string& out) {
  const std::size_t start = out.size();
  const std::size_t length = 32 + r.below(65);
  bool capital = true;
  while (out.size() - start + 2 < length) {
    if (out.size() != start) out.push_back(' ');
    const unsigned kind = r.below(100);
    const unsigned word = 1 + r.below(10);
    for (unsigned k = 0; k < word && out.size() - start + 1 < length; ++k) {
      char c = kind < 4 ? static_cast<char>('0' + r.below(10)) : letters.by_weight[r.below(10000)];
      if (capital && k == 0 && c >= 'a') c = static_cast<char>(c - 32);
      out.push_back(c);
    }
    capital = kind >= 92;
  }
  out.push_back('\n');
}

bool write_text(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  Random r{0x9E3779B97F4A7C15ull};
  LetterTable letters;
  std::string chunk;
  long long written = 0;
  while (written < kFileSize) {
    chunk.clear();
    while (chunk.size() < kMiB) append_line(r, letters, chunk);
    const std::size_t n =
        static_cast<std::size_t>(std::min<long long>(chunk.size(), kFileSize - written));
    if (::write(fd, chunk.data(), n) != static_cast<ssize_t>(n)) {
      ::close(fd);
      return false;
    }
    written += static_cast<long long>(n);
  }
  return ::close(fd) == 0;
}

// The string goes at the start of the first line at or after `near`; the
// bytes it covered are kept so that it can be taken out again.
struct Placed {
  long long at = -1;
  std::string covered;
};

bool place_needle(const std::string& path, long long near, Placed& placed) {
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return false;
  char look[256];
  bool ok = ::pread(fd, look, sizeof look, near) == static_cast<ssize_t>(sizeof look);
  long long at = near;
  for (std::size_t k = 0; ok && k < sizeof look; ++k) {
    if (look[k] == '\n') {
      at = near + static_cast<long long>(k) + 1;
      break;
    }
  }
  placed.at = at;
  placed.covered.assign(sizeof kNeedle - 1, '\0');
  ok = ok && ::pread(fd, placed.covered.data(), placed.covered.size(), at) ==
                 static_cast<ssize_t>(placed.covered.size());
  ok = ok &&
       ::pwrite(fd, kNeedle, sizeof kNeedle - 1, at) == static_cast<ssize_t>(sizeof kNeedle - 1);
  return ::close(fd) == 0 && ok;
}

bool remove_needle(const std::string& path, const Placed& placed) {
  const int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0) return false;
  const bool ok = ::pwrite(fd, placed.covered.data(), placed.covered.size(), placed.at) ==
                  static_cast<ssize_t>(placed.covered.size());
  return ::close(fd) == 0 && ok;
}

bool needle_shown(const e2e::Terminal& t) {
  return t.screen_text().find(kNeedle) != std::string::npos;
}

struct Series {
  std::vector<double> fm, peer, ratio;
};

// Rounds of one find in fm (forward from Home or backward from End), each
// beside a grep of the same file.
bool measure(const bench::PtyFixture& f, const std::string& file, bool forward, bool case_match,
             int rounds, Series& out) {
  app::Settings settings = bench::bench_settings();
  settings.find_case_match = case_match ? 1 : 0;
  if (!bench::write_settings(f, settings)) return false;
  e2e::Terminal t(bench::launch(f));
  if (!t.wait_for(
          [&] {
            return t.row(24).find("Ready!") != std::string::npos &&
                   t.screen_text().find("TEXT.TXT") != std::string::npos;
          },
          30000))
    return false;
  t.send(e2e::keys::alt('v'));
  if (!t.wait_for(
          [&] {
            return t.screen_text().find("C:\\TEXT.TXT") != std::string::npos &&
                   t.row(0).find("Find") != std::string::npos;
          },
          30000))
    return false;
  t.send("fs");
  if (!t.wait_for_text("Enter string to find:", 10000)) return false;
  t.send(std::string(kNeedle) + "\r");
  if (!t.wait_for(
          [&] {
            return t.unread_input() == 0 &&
                   t.screen_text().find("Enter string") == std::string::npos;
          },
          10000))
    return false;
  const std::vector<std::string> grep = {"grep", case_match ? "-c" : "-ci", kNeedle, file};
  for (int round = 0; round < rounds; ++round) {
    t.send(forward ? e2e::keys::kHome : e2e::keys::kEnd);
    if (!t.wait_for([&] { return t.unread_input() == 0 && !needle_shown(t); }, 30000)) return false;
    // The peer goes first in every other round.
    const double before = round % 2 == 0 ? bench::time_command(grep) : -1;
    const auto start = std::chrono::steady_clock::now();
    t.send(forward ? e2e::keys::kF5 : e2e::keys::kF6);
    if (!t.wait_for([&] { return needle_shown(t); }, 60000)) return false;
    const double ours =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peer = round % 2 == 0 ? before : bench::time_command(grep);
    if (peer <= 0) return false;
    out.fm.push_back(ours * 1000);
    out.peer.push_back(peer * 1000);
    out.ratio.push_back(ours / peer);
  }
  t.send(e2e::keys::kEsc);
  t.send(e2e::keys::alt('q'));
  t.wait_exit(10000);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 0)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  const std::string file = fixture.drive + "/text.txt";
  if (!write_text(file)) {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }
  bench::warm_file(file);
  std::printf("viewer find, 1 GiB of ordinary text, \"%s\" once, %d rounds, %u cores\n", kNeedle,
              rounds, bench::usable_cores());
  bench::print_header("peer");
  struct Run {
    const char* figure;
    bool forward, case_match;
  } runs[] = {
      {"find forward, case off (grep -ci)", true, false},
      {"find forward, case on (grep -c)", true, true},
      {"find backward, case off (grep -ci)", false, false},
      {"find backward, case on (grep -c)", false, true},
  };
  for (const Run& run : runs) {
    Placed placed;
    const long long near = run.forward ? kFileSize - kMiB : kMiB;
    if (!place_needle(file, near, placed)) return 1;
    Series s;
    if (!measure(fixture, file, run.forward, run.case_match, rounds, s)) {
      std::fprintf(stderr, "fm run failed: %s\n", run.figure);
      return 1;
    }
    if (!remove_needle(file, placed)) return 1;
    bench::print_row(run.figure, s.fm, s.peer, s.ratio, "ms", 1.0);
  }
  return 0;
}
