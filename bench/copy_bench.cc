// Copy speed against cp on the same machine in the same run: one large
// file (1 GiB, FM_COPY_BENCH_MB sets another size) and 2,000 small files,
// each copied through copy_one_file with the command's buffer.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "fileops/copy.h"
#include "platform/host_dos.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double run_cp(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return seconds_since(start);
}

void report(const char* what, double ours, double cp) {
  std::printf("%-18s copy_one_file %8.3f s   cp %8.3f s   ratio %.3f\n", what, ours, cp,
              cp > 0 ? ours / cp : 0.0);
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "fm-copy-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  const char* mb_text = std::getenv("FM_COPY_BENCH_MB");
  const long mb = mb_text ? std::atol(mb_text) : 1024;
  fs::create_directories(root / "src/small");
  for (const char* dir : {"ours", "ours/small", "cp", "cp/small"}) fs::create_directories(root / dir);
  {
    std::ofstream big(root / "src/big.dat", std::ios::binary);
    std::vector<char> block(1 << 20);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    for (long k = 0; k < mb; ++k) big.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
  for (int k = 0; k < 2000; ++k)
    std::ofstream(root / "src/small" / ("f" + std::to_string(k) + ".dat")) << std::string(1000 + k, 's');

  if (::chdir(root.c_str()) != 0) return 1;
  dos::HostDos host(dos::mount_host_drives({{2, root.string()}}), 8192);
  dos::set_dos(&host);
  core::settings().overwrite_check = 0;
  core::settings().dos_verify = 0;
  fileops::CopyBuffer buffer = fileops::allocate_copy_buffer();

  // Both read the source once beforehand, so neither pays for a cold cache.
  run_cp("cat '" + (root / "src/big.dat").string() + "' > /dev/null");

  const double cp_big = run_cp("cp --preserve=timestamps,mode '" + (root / "src/big.dat").string() +
                               "' '" + (root / "cp/big.dat").string() + "'");
  auto start = Clock::now();
  if (!fileops::copy_one_file("C:\\OURS\\BIG.DAT", "C:\\SRC\\BIG.DAT", buffer.memory, buffer.size,
                              0x5821, 0x6000, 0x20))
    std::fprintf(stderr, "copy of BIG.DAT failed\n");
  const double ours_big = seconds_since(start);

  const double cp_small = run_cp("cp --preserve=timestamps,mode '" + (root / "src/small").string() +
                                 "'/* '" + (root / "cp/small").string() + "'");
  start = Clock::now();
  for (int k = 0; k < 2000; ++k) {
    const std::string name = "F" + std::to_string(k) + ".DAT";
    if (!fileops::copy_one_file("C:\\OURS\\SMALL\\" + name, "C:\\SRC\\SMALL\\" + name, buffer.memory,
                                buffer.size, 0x5821, 0x6000, 0x20))
      std::fprintf(stderr, "copy of %s failed\n", name.c_str());
  }
  const double ours_small = seconds_since(start);

  report((std::to_string(mb) + " MiB file").c_str(), ours_big, cp_big);
  report("2000 small files", ours_small, cp_small);
  fileops::free_copy_buffer(buffer);
  dos::set_dos(nullptr);
  fs::remove_all(root);
  return 0;
}
