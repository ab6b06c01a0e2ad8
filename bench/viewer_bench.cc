// The file viewer of build/fm on a 1 GiB text file, in an 80x25
// pseudo-terminal: a find of a rare string 1 MiB before the end, from the
// top, against `grep -c` of the same string on the same file (the two take
// turns, the file in the page cache); End, with the bytes it reads; and the
// peak memory of the process while viewing against that of the file window
// alone.  The cache is measured in expanded memory and in DOS memory.  For
// scale, mc's viewer (mcview) does the same find and End when it is
// installed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/fm_pty_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long long kFileSize = 1LL << 30;
constexpr long long kNeedleAt = kFileSize - (1LL << 20);
constexpr char kNeedle[] = "ZQXJ-rare-needle";
constexpr int kRounds = 5;

// The text of the file's last line number, set when the file is made.
std::string g_last_line;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Numbered lines of about 60 bytes; the needle on one line near the end.
bool make_big_file(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<char> buffer;
  buffer.reserve(1 << 20);
  long long written = 0;
  long long line = 1;
  bool needle_done = false;
  char text[128];
  while (written < kFileSize) {
    int n = 0;
    if (!needle_done && written >= kNeedleAt) {
      n = std::snprintf(text, sizeof text, "line %09lld holds the %s here\n", line, kNeedle);
      needle_done = true;
    } else {
      n = std::snprintf(text, sizeof text, "line %09lld of ordinary text, nothing to find.\n",
                        line);
    }
    ++line;
    buffer.insert(buffer.end(), text, text + n);
    written += n;
    if (buffer.size() > (1 << 20) - 128) {
      if (std::fwrite(buffer.data(), 1, buffer.size(), f) != buffer.size()) return false;
      buffer.clear();
    }
  }
  std::snprintf(text, sizeof text, "line %09lld ", line - 1);
  g_last_line = text;
  bool ok = std::fwrite(buffer.data(), 1, buffer.size(), f) == buffer.size();
  return std::fclose(f) == 0 && ok;
}

// A field of /proc/PID/<file> ("rchar:", "VmHWM:"), as a number; -1 if absent.
long long proc_field(pid_t pid, const char* file, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
  return -1;
}

bool needle_shown(const e2e::Terminal& t) {
  return t.screen_text().find(kNeedle) != std::string::npos;
}

struct Figures {
  std::vector<double> find, grep;
  double end_ms = -1;
  long long end_read = -1;
  long long hwm_window_kb = -1, hwm_viewer_kb = -1;
};

// Rounds of fm's find against grep; End and the memory peaks.
bool measure_fm(const bench::PtyFixture& f, const std::string& big, const char* ems_pages,
                Figures& out) {
  e2e::LaunchOptions o = bench::launch(f);
  o.env.emplace_back("FMEMSPAGES", ems_pages);
  e2e::Terminal t(o);
  if (!t.wait_for(
          [&] {
            return t.row(24).find("Ready!") != std::string::npos &&
                   t.screen_text().find("BIG.TXT") != std::string::npos;
          },
          30000))
    return false;
  out.hwm_window_kb = proc_field(t.pid(), "status", "VmHWM:");
  t.send(e2e::keys::alt('v'));
  if (!t.wait_for([&] { return t.row(2).rfind("line 000000001", 0) == 0; }, 30000)) return false;
  // The find string, stored with Enter.
  t.send("fs");
  if (!t.wait_for_text("Enter string to find:", 10000)) return false;
  t.send(std::string(kNeedle) + "\r");
  if (!t.wait_for(
          [&] {
            return t.unread_input() == 0 && !t.screen_text().empty() &&
                   t.screen_text().find("Enter string") == std::string::npos;
          },
          10000))
    return false;
  for (int round = 0; round < kRounds; ++round) {
    t.send(e2e::keys::kHome);
    if (!t.wait_for([&] { return t.row(2).rfind("line 000000001", 0) == 0 && !needle_shown(t); },
                    30000))
      return false;
    const double g1 = round % 2 == 0 ? bench::time_command({"grep", "-c", kNeedle, big}) : -2;
    const auto start = Clock::now();
    t.send(e2e::keys::kF5);
    if (!t.wait_for([&] { return needle_shown(t); }, 60000)) return false;
    out.find.push_back(seconds_since(start));
    out.grep.push_back(round % 2 == 0 ? g1 : bench::time_command({"grep", "-c", kNeedle, big}));
  }
  // End from the top: the time to the last line and the bytes read.
  t.send(e2e::keys::kHome);
  if (!t.wait_for([&] { return t.row(2).rfind("line 000000001", 0) == 0; }, 30000)) return false;
  if (!t.wait_for([&] { return t.unread_input() == 0; }, 10000)) return false;
  const long long read_before = proc_field(t.pid(), "io", "rchar:");
  const auto start = Clock::now();
  t.send(e2e::keys::kEnd);
  if (!t.wait_for([&] { return t.row(23).rfind(g_last_line, 0) == 0; }, 30000)) return false;
  out.end_ms = seconds_since(start) * 1000;
  out.end_read = proc_field(t.pid(), "io", "rchar:") - read_before;
  t.send(e2e::keys::kPageUp);
  t.wait_for([&] { return t.unread_input() == 0; }, 10000);
  out.hwm_viewer_kb = proc_field(t.pid(), "status", "VmHWM:");
  t.send(e2e::keys::kEsc);
  t.send(e2e::keys::alt('q'));
  t.wait_exit(10000);
  return true;
}

// mcview: F7 searches (from the top after Home), End goes to the end.
bool measure_mcview(const std::string& big, std::vector<double>& find, double& end_ms,
                    long long& end_read) {
  e2e::LaunchOptions o;
  o.program = "/usr/bin/mcview";
  o.args = {big};
  e2e::Terminal t(o);
  if (!t.wait_for([&] { return t.screen_text().find("line 000000001") != std::string::npos; },
                  30000))
    return false;
  for (int round = 0; round < kRounds; ++round) {
    t.send(e2e::keys::kHome);
    if (!t.wait_for([&] { return t.screen_text().find("line 000000001") != std::string::npos; },
                    30000))
      return false;
    t.send(e2e::keys::kF7);
    if (!t.wait_for_text("Enter search string", 10000)) return false;
    // The last string typed stays in the field: type it only once.
    if (round == 0) t.send(kNeedle);
    if (!t.wait_for([&] { return t.unread_input() == 0 && needle_shown(t); }, 10000)) return false;
    const auto start = Clock::now();
    t.send("\r");
    if (!t.wait_for(
            [&] {
              const std::string s = t.screen_text();
              return s.find("holds the") != std::string::npos &&
                     s.find("Enter search string") == std::string::npos;
            },
            60000))
      return false;
    find.push_back(seconds_since(start));
  }
  t.send(e2e::keys::kHome);
  if (!t.wait_for([&] { return t.screen_text().find("line 000000001") != std::string::npos; },
                  30000))
    return false;
  const long long read_before = proc_field(t.pid(), "io", "rchar:");
  const auto start = Clock::now();
  t.send(e2e::keys::kEnd);
  if (!t.wait_for([&] { return t.screen_text().find(g_last_line) != std::string::npos; }, 30000))
    return false;
  end_ms = seconds_since(start) * 1000;
  end_read = proc_field(t.pid(), "io", "rchar:") - read_before;
  t.send(e2e::keys::kF10);
  t.wait_exit(5000);
  return true;
}

void report(const char* what, const Figures& fig) {
  const double find = bench::median(fig.find), grep = bench::median(fig.grep);
  std::printf("fm, cache in %s:\n", what);
  std::printf("  find from the top: median %.3f s (rounds:", find);
  for (double v : fig.find) std::printf(" %.3f", v);
  std::printf("), grep -c median %.3f s, ratio %.2f (goal <= 1.5)\n", grep,
              grep > 0 ? find / grep : -1);
  std::printf("  End: %.2f ms (goal < 5 ms, through the terminal), %lld bytes read\n", fig.end_ms,
              fig.end_read);
  std::printf("  peak RSS: file window %lld KB, after viewing %lld KB, +%lld KB (goal < 1024)\n",
              fig.hwm_window_kb, fig.hwm_viewer_kb, fig.hwm_viewer_kb - fig.hwm_window_kb);
}

}  // namespace

int main() {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 0)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  const std::string big = fixture.drive + "/big.txt";
  if (!make_big_file(big)) {
    std::fprintf(stderr, "cannot write %s\n", big.c_str());
    return 1;
  }
  bench::warm_file(big);
  std::printf("1 GiB file, needle at %lld, %d rounds\n", kNeedleAt, kRounds);
  struct Config {
    const char* name;
    const char* ems_pages;
  } configs[] = {{"expanded memory", "256"}, {"DOS memory", "0"}};
  for (const Config& c : configs) {
    Figures fig;
    if (!measure_fm(fixture, big, c.ems_pages, fig)) {
      std::fprintf(stderr, "fm run failed (%s)\n", c.name);
      return 1;
    }
    report(c.name, fig);
  }
  if (::access("/usr/bin/mcview", X_OK) == 0) {
    std::vector<double> find;
    double end_ms = -1;
    long long end_read = -1;
    if (measure_mcview(big, find, end_ms, end_read)) {
      std::printf("mcview, for scale: find median %.3f s, End %.2f ms, %lld bytes read\n",
                  bench::median(find), end_ms, end_read);
    } else {
      std::printf("mcview run failed\n");
    }
  } else {
    std::printf("mcview not installed: no figures for scale\n");
  }
  return 0;
}
