/*
 * Records a host tree by walking down from its root and looking at links themselves, not at what
 * they point to, and words a single entry for failure messages. Each entry gets its mode and DOS
 * records first, then contents according to its kind, and is stored before its children are
 * walked. A path that fails lstat gets no entry, so a missing root gives an empty tree.
 */
#include "support/host_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace test {
namespace {

std::string read_xattr(const std::string& path, const char* name) {
  // A value longer than this buffer makes lgetxattr fail, so it reads as "", the same as a missing
  // or an empty record.
  char value[256];
  const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
  return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

std::string read_bytes(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // The marker keeps a file that cannot be opened distinct from an empty one.
  if (fd < 0) return "<unreadable>";
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

void walk(const std::string& root, const std::string& relative, HostTree& tree) {
  const std::string path = relative.empty() ? root : root + "/" + relative;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return;
  HostEntry entry;
  entry.mode = st.st_mode & 07777;
  entry.dos_attrib = read_xattr(path, "user.DOSATTRIB");
  entry.dos_label = read_xattr(path, "user.DOSLABEL");
  if (S_ISLNK(st.st_mode)) {
    entry.link = true;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n > 0) entry.bytes.assign(target, static_cast<std::size_t>(n));
  } else if (S_ISDIR(st.st_mode)) {
    entry.directory = true;
  } else {
    entry.bytes = read_bytes(path);
    entry.mtime = st.st_mtime;
  }
  tree[relative] = entry;
  if (!entry.directory) return;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return;
  // The names are gathered and the stream closed before descending, so only one directory stream
  // is open at a time, however deep the tree.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // The root's children get keys without a leading slash: "sub" at the root, then "sub/a.txt"
  // below it.
  for (const std::string& name : names)
    walk(root, relative.empty() ? name : relative + "/" + name, tree);
}

}  // namespace

HostTree snapshot_tree(const std::string& root) {
  HostTree tree;
  walk(root, "", tree);
  return tree;
}

std::string describe(const HostEntry* entry) {
  if (!entry) return "absent";
  char line[160];
  if (entry->directory) {
    std::snprintf(line, sizeof line, "directory mode %o attrib '%s' label '%s'", entry->mode,
                  entry->dos_attrib.c_str(), entry->dos_label.c_str());
  } else {
    std::snprintf(line, sizeof line, "%s of %zu bytes, mtime %lld, mode %o, attrib '%s'",
                  entry->link ? "link" : "file", entry->bytes.size(),
                  static_cast<long long>(entry->mtime), entry->mode, entry->dos_attrib.c_str());
  }
  return line;
}

}  // namespace test
