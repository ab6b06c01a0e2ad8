// Image drive speed, against the tools of the same run:
//
// 1. Copying 1 MB of small files (200 of 5,000 bytes) from a host
//    directory into a fresh 1.44 MB image through copy_one_file with the
//    command's buffer, against `mcopy -i IMAGE SOURCE/* ::/` doing the
//    same; seven rounds (FM_FAT_BENCH_ROUNDS sets another number), taking
//    turns to go first, medians and each round's ratio reported.
// 2. Listing the root of a 32 MB FAT16 image holding 512 entries, against
//    listing a host directory of 512 files, both through find first /
//    find next of the DOS layer as a window reads them.
// 3. The first copy into an image after the drive is opened, which walks
//    every directory to check the disk before it writes: a 32 MB FAT16
//    image holding 64 directories of 32 files each, against a copy that
//    follows it (no walk) and against `mcopy` of the same file, which
//    reads only the FAT and the target directory.
// FM_FAT_BENCH_PART=copy, =list or =check runs one part alone (for
// profiling).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "fileops/copy.h"
#include "platform/fat_drive.h"
#include "platform/host_dos.h"
#include "bench/no_keys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 200;
constexpr std::size_t kFileBytes = 5000;
constexpr int kRootEntries = 512;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool run(const std::string& command) {
  if (std::system(command.c_str()) == 0) return true;
  std::fprintf(stderr, "failed: %s\n", command.c_str());
  return false;
}

std::string mkfs() {
  for (const char* path : {"/usr/sbin/mkfs.fat", "/sbin/mkfs.fat"})
    if (::access(path, X_OK) == 0) return path;
  return "mkfs.fat";
}

std::string file_name(int k) { return "F" + std::to_string(k) + ".DAT"; }

// Every entry of a directory through find first / find next.
int list(const std::string& pattern) {
  dos::FindData data;
  int count = 0;
  for (dos::DosStatus s = dos::dos().find_first(pattern, 0x16, data); s.ok();
       s = dos::dos().find_next(data))
    ++count;
  return count;
}

// Bench 3: a populated FAT16 image, then per round a fresh drive whose
// first copy walks the disk, a second copy that does not, and mcopy.
bool first_copy_after_opening(const fs::path& root, int rounds) {
  constexpr int kDirectories = 64;
  constexpr int kFilesEach = 32;
  const std::string disk = (root / "full.img").string();
  if (!run(mkfs() + " -F 16 -C '" + disk + "' 32768 >/dev/null")) return false;
  {
    dos::FatImageDrive drive(disk);
    const std::string text(2000, 'f');
    for (int d = 0; d < kDirectories; ++d) {
      const std::string dir = "\\D" + std::to_string(d);
      if (!drive.make_directory(dir).ok()) return false;
      for (int k = 0; k < kFilesEach; ++k) {
        auto file = drive.create(dir + "\\" + file_name(k), 0, dos::CreateMode::kExclusive);
        if (!file.ok() || file.value->write(text.data(), text.size()).value != text.size())
          return false;
      }
    }
  }
  const std::string source = (root / "src" / file_name(0)).string();
  std::vector<double> first_times, next_times, mcopy_times;
  fileops::CopyBuffer buffer;
  for (int round = -1; round < rounds; ++round) {
    const std::string first = "A:\\FIRST" + std::to_string(round + 1) + ".DAT";
    const std::string next = "A:\\NEXT" + std::to_string(round + 1) + ".DAT";
    dos::HostDos host(dos::mount_host_drives({{0, disk}, {2, (root / "src").string()}}), 8192);
    dos::set_dos(&host);
    buffer = fileops::allocate_copy_buffer();
    auto start = Clock::now();
    bool copied = fileops::copy_one_file(first, "C:\\" + file_name(0), buffer.memory, buffer.size,
                                         0x5821, 0x6000, 0x20);
    const double first_time = seconds_since(start);
    start = Clock::now();
    copied = copied && fileops::copy_one_file(next, "C:\\" + file_name(0), buffer.memory,
                                              buffer.size, 0x5821, 0x6000, 0x20);
    const double next_time = seconds_since(start);
    fileops::free_copy_buffer(buffer);
    dos::set_dos(nullptr);
    if (!copied) {
      std::fprintf(stderr, "copy into the full image failed\n");
      return false;
    }
    start = Clock::now();
    run("mcopy -i '" + disk + "' '" + source + "' ::/M" + std::to_string(round + 1) + ".DAT");
    const double mcopy_time = seconds_since(start);
    if (round < 0) continue;
    first_times.push_back(first_time);
    next_times.push_back(next_time);
    mcopy_times.push_back(mcopy_time);
  }
  std::printf(
      "first copy into a 32 MB image of %d files   %7.1f us   next copy %7.1f us   "
      "mcopy %7.1f us\n",
      kDirectories * kFilesEach, median(first_times) * 1e6, median(next_times) * 1e6,
      median(mcopy_times) * 1e6);
  return true;
}

}  // namespace

int main() {
  bench::read_no_keys();
  std::string pattern = (fs::temp_directory_path() / "fm-fat-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const fs::path root = pattern;
  fs::create_directories(root / "src");
  fs::create_directories(root / "hostdir");
  for (int k = 0; k < kFiles; ++k)
    std::ofstream(root / "src" / file_name(k))
        << std::string(kFileBytes, static_cast<char>('a' + k % 26));
  const std::string blank = (root / "blank.img").string();
  const std::string ours = (root / "ours.img").string();
  const std::string theirs = (root / "theirs.img").string();
  if (!run(mkfs() + " -C '" + blank + "' 1440 >/dev/null")) return 1;
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);

  const char* part = std::getenv("FM_FAT_BENCH_PART");
  const std::string only = part ? part : "";
  const char* rounds_text = std::getenv("FM_FAT_BENCH_ROUNDS");
  const int rounds = rounds_text ? std::max(1, std::atoi(rounds_text)) : 7;
  app::settings().overwrite_check = 0;
  app::settings().dos_verify = 0;
  std::vector<double> our_times;
  std::vector<double> mcopy_times;
  // Round -1 warms both up (page cache, first allocations) and is not
  // counted.
  for (int round = -1; round < rounds && only != "list"; ++round) {
    fs::copy_file(blank, ours, fs::copy_options::overwrite_existing);
    fs::copy_file(blank, theirs, fs::copy_options::overwrite_existing);
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == (round % 2 == 0)) {
        const auto start = Clock::now();
        run("mcopy -i '" + theirs + "' '" + (root / "src").string() + "'/* ::/");
        if (round >= 0) mcopy_times.push_back(seconds_since(start));
        continue;
      }
      const auto start = Clock::now();
      dos::HostDos host(dos::mount_host_drives({{0, ours}, {2, (root / "src").string()}}), 8192);
      dos::set_dos(&host);
      fileops::CopyBuffer buffer = fileops::allocate_copy_buffer();
      for (int k = 0; k < kFiles; ++k) {
        const std::string name = file_name(k);
        if (!fileops::copy_one_file("A:\\" + name, "C:\\" + name, buffer.memory, buffer.size,
                                    0x5821, 0x6000, 0x20))
          std::fprintf(stderr, "copy of %s failed\n", name.c_str());
      }
      fileops::free_copy_buffer(buffer);
      dos::set_dos(nullptr);
      if (round >= 0) our_times.push_back(seconds_since(start));
    }
  }
  std::vector<double> ratios;
  for (std::size_t round = 0; round < our_times.size(); ++round)
    ratios.push_back(our_times[round] / mcopy_times[round]);
  if (!ratios.empty())
    std::printf(
        "1 MB in %d files into 1.44 MB image  copy_one_file %7.4f s   mcopy %7.4f s   "
        "ratio %.3f (rounds %.3f to %.3f)\n",
        kFiles, median(our_times), median(mcopy_times), median(ratios),
        *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));

  if (only == "copy") {
    fs::remove_all(root);
    return 0;
  }
  if (only != "list" && !first_copy_after_opening(root, rounds)) return 1;
  if (only == "check") {
    fs::remove_all(root);
    return 0;
  }
  // Listing: a 32 MB image whose root holds 512 entries, and a host
  // directory of 512 files.
  const std::string disk = (root / "disk.img").string();
  if (!run(mkfs() + " -F 16 -C '" + disk + "' 32768 >/dev/null")) return 1;
  {
    dos::FatImageDrive drive(disk);
    for (int k = 0; k < kRootEntries; ++k) {
      auto file = drive.create("\\" + file_name(k), 0, dos::CreateMode::kExclusive);
      if (!file.ok()) {
        std::fprintf(stderr, "image entry %d: error %d\n", k, file.error);
        return 1;
      }
    }
  }
  for (int k = 0; k < kRootEntries; ++k) std::ofstream(root / "hostdir" / file_name(k));
  dos::HostDos host(dos::mount_host_drives({{0, disk}, {2, (root / "hostdir").string()}}), 8192);
  dos::set_dos(&host);
  std::vector<double> image_times;
  std::vector<double> host_times;
  constexpr int kListings = 200;
  for (int round = 0; round < rounds; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool image = (turn == 0) == (round % 2 == 0);
      const auto start = Clock::now();
      for (int i = 0; i < kListings; ++i)
        if (list(image ? "A:\\*.*" : "C:\\*.*") != kRootEntries)
          std::fprintf(stderr, "short listing\n");
      (image ? image_times : host_times).push_back(seconds_since(start) / kListings);
    }
  }
  dos::set_dos(nullptr);
  std::printf(
      "listing a root of %d entries           image %7.1f us   host directory %7.1f us   "
      "ratio %.3f\n",
      kRootEntries, median(image_times) * 1e6, median(host_times) * 1e6,
      median(image_times) / median(host_times));
  fs::remove_all(root);
  return 0;
}
