/*
 * Makes a uniquely named directory, fills it through helpers that put relative names under path_,
 * and deletes the tree when the object dies. The building helpers stop the whole binary through
 * fail, while read_file records a failure in the running test and returns an empty string.
 * remove_tree calls itself for each entry, so a directory is empty by the time its own rmdir runs.
 */
#include "support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace test {
namespace {

// Prints errno, so it must be called before another library call can change it.
[[noreturn]] void fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "TempDir: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::abort();
}

// Makes a directory for each prefix that ends before a slash, skipping the leading one:
// "/t/a/b.txt" makes "/t" and "/t/a" but leaves "b.txt" alone.
void make_parents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    std::string prefix = path.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) fail("mkdir", prefix);
  }
}

}  // namespace

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fmtest.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a closing
  // zero.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!::mkdtemp(buffer.data())) fail("mkdtemp", pattern);
  path_ = buffer.data();
}

TempDir::~TempDir() {
  // A test may have removed the write bit of a directory it made.
  remove_tree(path_);
}

std::string TempDir::operator/(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

std::string TempDir::make_dir(std::string_view relative) const {
  std::string full = *this / relative;
  // The added slash turns the last component into a parent too, so it is made as well.
  make_parents(full + "/");
  return full;
}

std::string TempDir::write_file(std::string_view relative, std::string_view content) const {
  std::string full = *this / relative;
  make_parents(full);
  int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("create", full);
  std::size_t done = 0;
  // write may take only part of the data; done marks where the next call goes on.
  while (done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("write", full);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return full;
}

std::string TempDir::read_file(std::string_view relative) const {
  std::string full = *this / relative;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "TempDir: cannot open " << full << ": " << std::strerror(errno);
    return {};
  }
  std::string content;
  char chunk[4096];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ADD_FAILURE() << "TempDir: cannot read " << full << ": " << std::strerror(errno);
      ::close(fd);
      return {};
    }
    if (n == 0) break;
    content.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

bool remove_tree(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) {
    // Restore the owner's bits so a read-only directory can be emptied.
    ::chmod(path.c_str(), info.st_mode | S_IRWXU);
    if (DIR* dir = ::opendir(path.c_str())) {
      // Names are gathered and the directory closed before descending, so nothing is deleted
      // during the listing and no descriptor stays open per level.
      std::vector<std::string> names;
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(dir);
      // Results are ignored here because an entry left behind makes the rmdir below fail, which
      // carries false upwards.
      for (const std::string& name : names) remove_tree(path + "/" + name);
    }
    return ::rmdir(path.c_str()) == 0;
  }
  return ::unlink(path.c_str()) == 0;
}

}  // namespace test
