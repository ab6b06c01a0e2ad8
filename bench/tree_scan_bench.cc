// The directory tree against find: scanning a drive of 20,000 directories
// through the DOS layer, alternating with `find DIR -type d | wc -l` on the
// same tree, warm cache; opening the tree from a tree file of those 20,000
// directories; the bytes sent to the terminal for one move of the
// highlight; and a scan of 100,000 directories.  Exits with 1 when a move
// that stays on the screen costs more than 300 bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filewin/filewin_state.h"
#include "platform/host_dos.h"
#include "tree/tree_file.h"
#include "tree/tree_model.h"
#include "tree/tree_scan.h"
#include "tree/tree_state.h"
#include "tree/tree_window.h"
#include "app/app_state.h"
#include "app/settings.h"
#include "ui/screen.h"
#include "ui/terminal_display.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// 20 top directories of 20 each of 49 each: 20 + 400 + 19,600 = 20,020.
int make_tree(const std::string& root) {
  int made = 0;
  for (int a = 0; a < 20; ++a) {
    const std::string top = root + "/top" + std::to_string(a);
    made += ::mkdir(top.c_str(), 0755) == 0;
    for (int b = 0; b < 20; ++b) {
      const std::string middle = top + "/mid" + std::to_string(b);
      made += ::mkdir(middle.c_str(), 0755) == 0;
      for (int c = 0; c < 49; ++c)
        made += ::mkdir((middle + "/leaf" + std::to_string(c)).c_str(), 0755) == 0;
    }
  }
  return made;
}

std::size_t count_nodes() {
  std::size_t n = 0;
  for (const tree::TreeNode* node = &tree::tree_state().tree_root; node;
       node = tree::tree_next(node))
    ++n;
  return n;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

// The highlight moved by each key of a round trip that stays on the first
// screen; the most bytes any one move sent.
std::size_t most_bytes_per_move() {
  ui::screen_reset();
  app::settings().use_mouse = 0;
  tree::tree_open_window();
  ui::DisplayState display;
  ui::display_render(display, ui::screen());
  // Down to the first leaf, two leaves down and back, and up to the root.
  const ui::KeyCode keys[] = {ui::kKeyRight, ui::kKeyRight, ui::kKeyRight, ui::kKeyDown,
                              ui::kKeyDown,  ui::kKeyUp,    ui::kKeyUp,    ui::kKeyLeft,
                              ui::kKeyLeft,  ui::kKeyLeft};
  std::size_t most = 0;
  for (int round = 0; round < 20; ++round) {
    for (ui::KeyCode key : keys) {
      tree::tree_key(key);
      most = std::max(most, ui::display_render(display, ui::screen()).size());
    }
  }
  tree::tree_leave();
  return most;
}

// 100 directories of 999 each.
double scan_hundred_thousand(const std::string& root, std::size_t& nodes) {
  for (int a = 0; a < 100; ++a) {
    const std::string top = root + "/wide" + std::to_string(a);
    ::mkdir(top.c_str(), 0755);
    for (int b = 0; b < 999; ++b) ::mkdir((top + "/d" + std::to_string(b)).c_str(), 0755);
  }
  tree::tree_state_reset();
  tree::tree_state().tree_rescan_pending = true;
  const auto start = Clock::now();
  tree::tree_prepare();
  const double ms = ms_since(start);
  nodes = count_nodes();
  return ms;
}

int main() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "fm-tree-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string root = pattern;
  const int made = make_tree(root);
  if (::chdir(root.c_str()) != 0) return 1;
  dos::HostDos host(dos::mount_host_drives({{2, root}}), 4096);
  dos::set_dos(&host);
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");

  const std::string find = "find " + root + " -type d | wc -l >/dev/null";
  std::vector<double> scans, finds;
  std::size_t nodes = 0;
  (void)std::system(find.c_str());  // warm the cache
  constexpr int kRounds = 5;
  for (int round = 0; round < kRounds; ++round) {
    tree::tree_state_reset();
    tree::tree_state().tree_rescan_pending = true;
    auto start = Clock::now();
    tree::tree_prepare();
    scans.push_back(ms_since(start));
    nodes = count_nodes();
    start = Clock::now();
    if (std::system(find.c_str()) != 0) return 1;
    finds.push_back(ms_since(start));
  }
  std::vector<double> ratios;
  for (int round = 0; round < kRounds; ++round) ratios.push_back(scans[round] / finds[round]);
  std::printf("scan %zu directories: %.1f ms (median of %d); find -type d | wc -l: %.1f ms; ratio %.2f\n",
              nodes - 1, median(scans), kRounds, median(finds), median(scans) / median(finds));
  std::printf("  per round (scan/find):");
  for (int round = 0; round < kRounds; ++round)
    std::printf(" %.0f/%.0f=%.2f", scans[round], finds[round], ratios[round]);
  std::printf("; median ratio %.2f (goal <= 1.2)\n", median(ratios));

  tree::tree_file_write();
  std::vector<double> reads;
  for (int round = 0; round < kRounds; ++round) {
    tree::tree_state_reset();
    auto start = Clock::now();
    tree::tree_prepare();
    reads.push_back(ms_since(start));
    if (count_nodes() != nodes) return 1;
  }
  std::printf("open from the tree file of %zu directories: %.2f ms (median of %d)\n", nodes - 1,
              median(reads), kRounds);

  const std::size_t most = most_bytes_per_move();
  std::printf("one move of the highlight: at most %zu bytes to the terminal\n", most);

  std::size_t wide = 0;
  const double wide_ms = scan_hundred_thousand(root + "/top0", wide);
  std::printf("scan %zu directories: %.0f ms\n", wide - 1, wide_ms);

  tree::tree_state_reset();
  dos::set_dos(nullptr);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return nodes == static_cast<std::size_t>(made) + 1 && most <= 300 ? 0 : 1;
}
