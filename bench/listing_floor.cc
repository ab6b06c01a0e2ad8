// The floor of a file manager's first frame on one directory, for the
// large-directory bench to measure build/fm beside: reads every name of
// the directory, lstats each one, sorts them and draws one 80x25 screen of
// names, then waits for a key.  Nothing more than that can be done with
// less work: it keeps no more than a name, size, time and mode a file.
//
//   listing_floor DIR
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string name;
  off_t size;
  time_t mtime;
  mode_t mode;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  DIR* dir = ::opendir(argv[1]);
  if (!dir) return 1;
  const int fd = ::dirfd(dir);
  std::vector<Entry> entries;
  while (const dirent* d = ::readdir(dir)) {
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    struct stat st {};
    if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({d->d_name, st.st_size, st.st_mtime, st.st_mode});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });

  // One screen: a title, 23 rows of five columns (column-major), a status line.
  std::string screen = "\x1b[H\x1b[2J";
  char line[96];
  std::snprintf(line, sizeof line, " %s: %zu files\r\n", argv[1], entries.size());
  screen += std::string(line).substr(0, 80);
  constexpr int kRows = 23, kColumns = 5;
  for (int row = 0; row < kRows; ++row) {
    std::string text;
    for (int column = 0; column < kColumns; ++column) {
      const std::size_t k = static_cast<std::size_t>(column * kRows + row);
      if (k >= entries.size()) break;
      std::snprintf(line, sizeof line, " %-14.14s", entries[k].name.c_str());
      text += line;
    }
    screen += text + "\r\n";
  }
  screen += " floor ready";
  if (::write(1, screen.data(), screen.size()) != static_cast<ssize_t>(screen.size())) return 1;
  char key = 0;
  return ::read(0, &key, 1) >= 0 ? 0 : 1;
}
