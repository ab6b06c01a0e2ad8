// Bytes build/fm writes to an 80x25 terminal: its whole first frame over
// 2,500 files on the terminal descriptions users run it under (each
// renderer shortcut is used only where the description has it), then
// single cursor movements after the first frame, which is what the diffing
// screen flush costs on a slow line.  Beside it, the same movements in mc
// (`mc -u`, when it is installed) over the same directory.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

#include "bench/fm_pty_bench.h"

namespace {

// Whether the cursor entry (black on green, the whole 15-cell slot)
// starts at the cell.
bool cursor_at(const e2e::Terminal& t, int row, int column) {
  return t.cell(row, column).background == 2 && t.cell(row, column - 1).background != 2;
}

// The terminal descriptions of the first-frame figures.
struct FrameCase {
  const char* term;
  const char* lang;
};
constexpr FrameCase kFrameCases[] = {
    {"xterm-256color", "C.UTF-8"}, {"tmux-256color", "C.UTF-8"}, {"screen-256color", "C.UTF-8"},
    {"xterm-256color", "C"},       {"tmux-256color", "C"},       {"linux", "C"},
};

// Every byte written from the start until the first frame has settled.
long first_frame_bytes(const bench::PtyFixture& fixture, const FrameCase& c) {
  e2e::LaunchOptions options = bench::launch(fixture);
  options.term = c.term;
  options.lang = c.lang;
  e2e::Terminal t(options);
  if (!t.wait_for([&] { return bench::first_frame(t); }, 30000)) return -1;
  long bytes = bench::bytes_for_key(t, "", [] { return true; });
  if (bytes < 0) return -1;
  long total = static_cast<long>(t.output().size());
  t.send(e2e::keys::alt('q'));
  t.wait_exit(30000);
  return total;
}

struct Move {
  const char* name;
  std::string_view key;
  int row, column;           // where the cursor entry then starts
  const char* first_shown;   // the entry then at the top left
};

}  // namespace

int main() {
  bench::PtyFixture fixture;
  if (!bench::prepare(fixture, 2500)) {
    std::fprintf(stderr, "cannot prepare the files\n");
    return 1;
  }
  int status = 0;
  for (const FrameCase& c : kFrameCases) {
    long bytes = first_frame_bytes(fixture, c);
    if (bytes < 0) status = 1;
    std::printf("bytes of the first frame, TERM=%s LANG=%s: %ld\n", c.term, c.lang, bytes);
  }

  e2e::Terminal t(bench::launch(fixture));
  if (!t.wait_for([&] { return bench::first_frame(t); }, 30000)) {
    std::fprintf(stderr, "no first frame:\n%s", t.screen_text().c_str());
    return 1;
  }
  namespace k = e2e::keys;
  const Move moves[] = {
      {"Right", k::kRight, 7, 16, "FILE0000.DAT"},
      {"Down", k::kDown, 8, 16, "FILE0000.DAT"},
      {"Left", k::kLeft, 8, 1, "FILE0000.DAT"},
      {"Up", k::kUp, 7, 1, "FILE0000.DAT"},
  };
  for (const Move& m : moves) {
    long bytes = bench::bytes_for_key(t, m.key, [&] {
      return cursor_at(t, m.row, m.column) && t.text(7, 3, 12) == m.first_shown;
    });
    if (bytes < 0) status = 1;
    std::printf("bytes written for one %s: %ld\n", m.name, bytes);
  }
  t.send(k::alt('q'));
  t.wait_exit(30000);

  if (::access("/usr/bin/mc", X_OK) != 0) return status;
  e2e::LaunchOptions options;
  options.program = "/usr/bin/mc";
  options.args = {"-u", fixture.drive, fixture.drive};
  e2e::Terminal mc(options);
  if (!mc.wait_for([&] { return mc.row(24).find("10Quit") != std::string::npos &&
                                mc.row(4).find("FILE0000.DAT") != std::string::npos; },
                   30000)) {
    std::fprintf(stderr, "mc: no first frame:\n%s", mc.screen_text().c_str());
    return 1;
  }
  bench::bytes_for_key(mc, "", [] { return true; });  // let the first frame settle
  // mc turns on application cursor keys (SS3 arrows); Left and Right do
  // nothing in its panels, so Down and Up are compared.
  const std::pair<const char*, std::string_view> mc_moves[] = {{"Down", "\x1bOB"}, {"Up", "\x1bOA"}};
  for (const auto& [name, key] : mc_moves) {
    std::size_t before = mc.output().size();
    long bytes = bench::bytes_for_key(mc, key, [&] { return mc.output().size() != before; });
    std::printf("mc: bytes written for one %s: %ld\n", name, bytes);
  }
  mc.kill_with(SIGTERM);
  mc.wait_exit(30000);
  return status;
}
