// Time to read and sort a directory of 2515 files into a window, through
// the DOS layer on a real temporary directory.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "platform/host_dos.h"

int main() {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "fm-read-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  for (int k = 0; k < 2515; ++k) {
    // Mixed names: valid 8.3 ones and long ones that need aliases.
    std::string name = (k % 3 == 0) ? "Long file name number " + std::to_string(k) + ".text"
                                    : "f" + std::to_string(k) + ".dat";
    std::ofstream(root / name) << k;
  }
  if (::chdir(root.c_str()) != 0) return 1;
  dos::HostDos host(dos::mount_host_drives({{2, root.string()}}), 4096);
  dos::set_dos(&host);

  // A window a little larger than the directory, so it never fills.
  std::vector<filewin::FileEntry> storage(2600);
  filewin::FileWindow& w = filewin::current_window();
  std::snprintf(w.path, sizeof w.path, "C:\\");
  w.entries = storage.data();
  w.capacity = static_cast<std::uint16_t>(storage.size());
  w.selection_attributes = 0x77;

  constexpr int kRounds = 20;
  std::chrono::nanoseconds total{0};
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    filewin::read_directory();
    total += std::chrono::steady_clock::now() - start;
  }
  std::printf("read and sort %d files: %.3f ms per read\n", w.entry_count,
              std::chrono::duration<double, std::milli>(total).count() / kRounds);
  dos::set_dos(nullptr);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return w.entry_count == 2515 ? 0 : 1;
}
