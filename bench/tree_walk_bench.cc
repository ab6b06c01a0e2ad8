// Alt-T to the drawn tree in build/fm, in an 80x25 pseudo-terminal, on a
// tree shaped like a user's: 5 levels, fan-out 10, 5-11, 4-10, 3-9, 0-10
// (about 20,000 directories), 0-4 small files in every directory, some
// long and UTF-8 names.  Each round starts fm afresh (no tree file), times
// Alt-T to the tree window, and beside it `find DIR -type d | wc -l` on the
// same tree, warm cache; the table gives the medians and the median of the
// per-round ratios.
//
//   tree_walk_bench [rounds]       default 11
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

namespace {

using bench::Random;

// Names as users give them: short ones, long ones with spaces, some in
// UTF-8, now and then upper case.
std::string directory_name(Random& r, int k) {
  static const char* const kShort[] = {"src", "docs", "bin", "lib", "test", "old", "tmp", "data"};
  static const char* const kLong[] = {"Project documents", "Holiday photos",
                                      "Backup of the old disk", "Invoices and receipts",
                                      "Music collection"};
  static const char* const kUtf8[] = {
      "Fotos \xc3\x9c"
      "berblick",
      "r\xc3\xa9sum\xc3\xa9s",
      "\xd0\xb4\xd0\xbe\xd0\xba\xd1\x83\xd0\xbc\xd0\xb5\xd0\xbd\xd1\x82\xd1\x8b",
      "Se\xc3\xb1or Garc\xc3\xad"
      "a"};
  const unsigned kind = r.below(10);
  std::string name;
  if (kind < 6)
    name = kShort[r.below(8)];
  else if (kind < 9)
    name = kLong[r.below(5)];
  else
    name = kUtf8[r.below(4)];
  if (r.below(5) == 0)
    for (char& c : name) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return name + " " + std::to_string(k);
}

int make_tree(Random& r, const std::string& dir, int level) {
  static const unsigned kLow[] = {10, 5, 4, 3, 0};
  static const unsigned kHigh[] = {10, 11, 10, 9, 10};
  const unsigned files = r.below(5);
  for (unsigned k = 0; k < files; ++k) {
    const std::string file = dir + "/file" + std::to_string(k) + (k % 2 ? ".txt" : ".dat");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      (void)::write(fd, "some text\n", 10);
      ::close(fd);
    }
  }
  if (level == 5) return 0;
  int made = 0;
  const unsigned n = kLow[level] + r.below(kHigh[level] - kLow[level] + 1);
  for (unsigned k = 0; k < n; ++k) {
    const std::string child = dir + "/" + directory_name(r, static_cast<int>(k));
    if (::mkdir(child.c_str(), 0755) != 0) continue;
    made += 1 + make_tree(r, child, level + 1);
  }
  return made;
}

bool tree_drawn(const e2e::Terminal& t) {
  return t.row(0).find("Login  Mkdir") != std::string::npos;
}

// One round of fm: the time from Alt-T to the drawn tree, in ms.
double run_fm(const bench::PtyFixture& fixture) {
  e2e::Terminal t(bench::launch(fixture));
  if (!t.wait_for([&] { return t.row(24).find("Ready!") != std::string::npos; }, 30000)) return -1;
  const auto start = std::chrono::steady_clock::now();
  t.send(e2e::keys::alt('t'));
  if (!t.wait_for([&] { return tree_drawn(t); }, 60000)) {
    std::fprintf(stderr, "fm: no tree:\n%s", t.screen_text().c_str());
    return -1;
  }
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  t.send(e2e::keys::alt('q'));
  t.wait_exit(30000);
  std::error_code ignored;
  for (const char* name : {"/fm.dir", "/FM.DIR"})
    std::filesystem::remove(fixture.drive + name, ignored);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 0)) return 1;
  Random r{0x243F6A8885A308D3ull};
  const int made = make_tree(r, fixture.drive, 0);
  const std::vector<std::string> find = {"sh", "-c",
                                         "find '" + fixture.drive + "' -type d | wc -l"};
  bench::time_command(find);  // warm the cache
  std::vector<double> fm, peer, ratio;
  for (int round = 0; round < rounds; ++round) {
    const double before = round % 2 == 0 ? bench::time_command(find) : -1;
    const double ours = run_fm(fixture);
    const double theirs = round % 2 == 0 ? before : bench::time_command(find);
    if (ours < 0 || theirs <= 0) return 1;
    fm.push_back(ours);
    peer.push_back(theirs * 1000);
    ratio.push_back(ours / (theirs * 1000));
  }
  std::printf("tree scan: %d directories, %d rounds, %u cores\n", made, rounds,
              bench::usable_cores());
  bench::print_header("find");
  bench::print_row("Alt-T to the drawn tree (find -type d | wc -l)", fm, peer, ratio, "ms", 1.0);
  return 0;
}
