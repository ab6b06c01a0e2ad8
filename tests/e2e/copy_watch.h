// Watching a copy of build/fm from outside: a source large enough that
// its copy takes a while (and the drive that holds it), and the file the
// program is writing, found
// through its open descriptors (a copy has no name until it is complete:
// on most file systems it is an unnamed file of the target directory).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness.h"

namespace e2e {

// A file of `size` bytes of data (no holes, which a copy would skip).
inline void write_dense_file(const std::string& path, std::uintmax_t size) {
  std::ofstream out(path, std::ios::binary);
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  for (std::uintmax_t left = size; left > 0;) {
    const std::size_t n = left < block.size() ? static_cast<std::size_t>(left) : block.size();
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
}

// The size of BIG.DAT of long_copy_options(): its copy is still being
// written when a test looks.
inline constexpr std::uintmax_t kLongCopySize = std::uintmax_t{512} << 20;

// Drive C: over {root}/work with BIG.DAT (kLongCopySize bytes) and the
// directory SUB, and in SUB an older BIG.DAT holding `older_copy` when one
// is given.
inline LaunchOptions long_copy_options(const char* older_copy = nullptr) {
  LaunchOptions options;
  options.drives = "C={root}/work";
  options.prepare = [older_copy](const std::string& root) {
    std::filesystem::create_directories(root + "/work/sub");
    write_dense_file(root + "/work/big.dat", kLongCopySize);
    if (older_copy) std::ofstream(root + "/work/sub/big.dat") << older_copy;
  };
  return options;
}

// The file the process `pid` holds open for writing in the host directory
// `dir` (named or not), as a /proc path to stat; "" when there is none.
inline std::string copy_being_written(pid_t pid, const std::string& dir) {
  namespace fs = std::filesystem;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code ignored;
  const std::string where = fs::weakly_canonical(dir, ignored).string();
  for (const auto& entry : fs::directory_iterator(fds, ignored)) {
    char target[4096];
    const ssize_t n = ::readlink(entry.path().c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    const std::string link(target, static_cast<std::size_t>(n));
    if (link.rfind(where + "/", 0) != 0) continue;
    // Only what was opened for writing: the line "flags:" of fdinfo.
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry.path().filename().string());
    std::string word;
    unsigned long flags = 0;
    while (info >> word)
      if (word == "flags:" && (info >> std::oct >> flags)) break;
    if ((flags & 3) != 0) return entry.path().string();
  }
  return {};
}

// The size of a file found by copy_being_written; -1 when it is gone.
inline long long size_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

}  // namespace e2e
