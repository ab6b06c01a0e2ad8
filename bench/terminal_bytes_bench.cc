// Bytes build/fm writes to an 80x25 terminal for single cursor movements
// after its first frame over 2,500 files: what the diffing screen flush
// costs on a slow line.
#include <cstdio>
#include <string>

#include "bench/fm_pty_bench.h"

namespace {

// Whether the cursor entry (black on green, the whole 15-cell slot)
// starts at the cell.
bool cursor_at(const e2e::Terminal& t, int row, int column) {
  return t.cell(row, column).background == 2 && t.cell(row, column - 1).background != 2;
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
  int status = 0;
  for (const Move& m : moves) {
    long bytes = bench::bytes_for_key(t, m.key, [&] {
      return cursor_at(t, m.row, m.column) && t.text(7, 3, 12) == m.first_shown;
    });
    if (bytes < 0) status = 1;
    std::printf("bytes written for one %s: %ld\n", m.name, bytes);
  }
  t.send(k::alt('q'));
  t.wait_exit(30000);
  return status;
}
