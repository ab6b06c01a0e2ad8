// Copy speed against cp on the same machine in the same run: one large
// file (1 GiB, FM_COPY_BENCH_MB sets another size; three rounds) and 2,000
// small files (seven rounds, FM_COPY_BENCH_ROUNDS sets another number),
// each copied through copy_one_file with the command's buffer, cp and ours
// taking turns to go first.  Medians are reported, and for the small files
// the ratio of each round's pair too.
//
// `copy_bench --files SOURCE TARGET` instead copies every file of the host
// directory SOURCE (8.3 names) into the directory TARGET the same way and
// ends, so the whole process can be timed against `cp SOURCE/* TARGET`
// from outside.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fileops/copy.h"
#include "platform/host_dos.h"
#include "bench/no_keys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor time (user + system) so far, of this process or of its
// finished children: steadier than the wall clock on a shared machine.
double cpu_seconds(int who) {
  struct rusage usage {};
  ::getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Sample {
  double wall = 0;
  double cpu = 0;
};

Sample run_cp(const std::string& command) {
  const auto start = Clock::now();
  const double cpu = cpu_seconds(RUSAGE_CHILDREN);
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return {seconds_since(start), cpu_seconds(RUSAGE_CHILDREN) - cpu};
}

std::string small_name(const char* prefix, int number, const char* suffix) {
  std::string name(prefix);
  name += std::to_string(number);
  name += suffix;
  return name;
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

Sample median(const std::vector<Sample>& samples) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (const Sample& sample : samples) {
    wall.push_back(sample.wall);
    cpu.push_back(sample.cpu);
  }
  return {median(wall), median(cpu)};
}

void report(const char* what, Sample ours, Sample cp) {
  std::printf("%-34s copy_one_file %7.3f s   cp %7.3f s   ratio %.3f   (cpu %.3f / %.3f s: %.3f)\n",
              what, ours.wall, cp.wall, cp.wall > 0 ? ours.wall / cp.wall : 0.0, ours.cpu, cp.cpu,
              cp.cpu > 0 ? ours.cpu / cp.cpu : 0.0);
}

// Every file of `source` into `target`, as the copy command does them.
// The names are listed as a shell lists them for `cp SOURCE/*` (readdir,
// sorted), since the command takes them from a window already read.
int copy_directory_files(const char* source, const char* target) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(source))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  dos::HostDos host(dos::mount_host_drives({{2, source}, {3, target}}), 8192);
  dos::set_dos(&host);
  app::settings().overwrite_check = 0;
  app::settings().dos_verify = 0;
  fileops::CopyBuffer buffer = fileops::allocate_copy_buffer();
  int failures = 0;
  for (std::string& name : names) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!fileops::copy_one_file("D:\\" + name, "C:\\" + name, buffer.memory, buffer.size,
                                0x5821, 0x6000, 0x20))
      ++failures;
  }
  fileops::free_copy_buffer(buffer);
  dos::set_dos(nullptr);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::read_no_keys();
  if (argc == 4 && std::string(argv[1]) == "--files") return copy_directory_files(argv[2], argv[3]);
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
    std::ofstream(root / "src/small" / small_name("f", k, ".dat")) << std::string(1000 + k, 's');

  if (::chdir(root.c_str()) != 0) return 1;
  dos::HostDos host(dos::mount_host_drives({{2, root.string()}}), 8192);
  dos::set_dos(&host);
  app::settings().overwrite_check = 0;
  app::settings().dos_verify = 0;
  fileops::CopyBuffer buffer = fileops::allocate_copy_buffer();

  // Both read the source once beforehand, so neither pays for a cold cache.
  run_cp("cat '" + (root / "src/big.dat").string() + "' > /dev/null");

  // The large file: three rounds taking turns, each copy made after the
  // last one is removed and every dirty page written out, so neither side
  // meets the other's write-back.
  std::vector<Sample> cp_big_times;
  std::vector<Sample> our_big_times;
  auto start = Clock::now();
  double cpu = 0;
  for (int round = 0; round < 3; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      fs::remove(root / "cp/big.dat");
      fs::remove(root / "ours/big.dat");
      ::sync();
      if ((turn == 0) == (round % 2 == 0)) {
        cp_big_times.push_back(run_cp("cp --preserve=timestamps,mode '" +
                                      (root / "src/big.dat").string() + "' '" +
                                      (root / "cp/big.dat").string() + "'"));
        continue;
      }
      start = Clock::now();
      cpu = cpu_seconds(RUSAGE_SELF);
      if (!fileops::copy_one_file("C:\\OURS\\BIG.DAT", "C:\\SRC\\BIG.DAT", buffer.memory,
                                  buffer.size, 0x5821, 0x6000, 0x20))
        std::fprintf(stderr, "copy of BIG.DAT failed\n");
      our_big_times.push_back({seconds_since(start), cpu_seconds(RUSAGE_SELF) - cpu});
    }
  }
  fs::remove(root / "cp/big.dat");
  fs::remove(root / "ours/big.dat");
  const Sample cp_big = median(cp_big_times);
  const Sample ours_big = median(our_big_times);

  // Small files: several rounds, cp and ours taking turns to go first, so
  // neither always meets a warmer cache; the medians are compared.
  const char* rounds_text = std::getenv("FM_COPY_BENCH_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 7;
  std::vector<Sample> cp_times;
  std::vector<Sample> our_times;
  for (int round = 0; round < rounds; ++round) {
    for (const char* dir : {"ours/small", "cp/small"}) {
      fs::remove_all(root / dir);
      fs::create_directories(root / dir);
    }
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (round % 2 == 0)) {
        cp_times.push_back(run_cp("cp --preserve=timestamps,mode '" +
                                  (root / "src/small").string() + "'/* '" +
                                  (root / "cp/small").string() + "'"));
        continue;
      }
      start = Clock::now();
      cpu = cpu_seconds(RUSAGE_SELF);
      for (int k = 0; k < 2000; ++k) {
        const std::string name = small_name("F", k, ".DAT");
        if (!fileops::copy_one_file("C:\\OURS\\SMALL\\" + name, "C:\\SRC\\SMALL\\" + name,
                                    buffer.memory, buffer.size, 0x5821, 0x6000, 0x20))
          std::fprintf(stderr, "copy of %s failed\n", name.c_str());
      }
      our_times.push_back({seconds_since(start), cpu_seconds(RUSAGE_SELF) - cpu});
    }
  }
  const Sample cp_small = median(cp_times);
  const Sample ours_small = median(our_times);

  report((std::to_string(mb) + " MiB file, median of 3").c_str(), ours_big, cp_big);
  report(("2000 small files, median of " + std::to_string(rounds)).c_str(), ours_small, cp_small);
  // Each round's own ratio: a round's two runs meet the same machine.
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round)
    ratios.push_back(our_times[round].wall / cp_times[round].wall);
  std::printf("%-34s ratio round by round: median %.3f, %.3f to %.3f\n", "", median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  fileops::free_copy_buffer(buffer);
  dos::set_dos(nullptr);
  fs::remove_all(root);
  return 0;
}
