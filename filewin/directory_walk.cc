#include "filewin/directory_walk.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace filewin {

namespace {

struct Scan {
  std::uint8_t attributes = 0;
  const TreeVisitor* visitor = nullptr;
  std::string buffer;  // the directory being searched, with a backslash
  std::set<std::pair<std::uint64_t, std::uint64_t>> visited;
  int accepted = 0;
};

// The buffer's path as the visitor sees it: no trailing backslash except
// at a root.
std::string_view directory_path(const std::string& buffer) {
  std::string_view path = buffer;
  if (path.size() > 3 || (path.size() > 1 && path[1] != ':')) path.remove_suffix(1);
  return path;
}

// False when the directory was met before or is not to be walked.
bool first_visit(Scan& scan, const dos::DirectoryIdentity& id, bool is_start) {
  if (!id.known) return true;
  if (id.pseudo && !is_start) return false;
  return scan.visited.insert({id.device, id.inode}).second;
}

bool directory_step(Scan& scan) {
  return scan.visitor->directory(scan.visitor->context, directory_path(scan.buffer));
}

void visit(Scan& scan, bool is_start) {
  dos::FindData found;
  dos::DosStatus status;
  if (scan.visitor->directories_only) {
    // The search tells what the directory is as it reads it.
    dos::DirectoryIdentity id;
    status = dos::dos().find_first_subdirectory(directory_path(scan.buffer), scan.attributes,
                                                is_start, found, id);
    if (!first_visit(scan, id, is_start) || !directory_step(scan)) {
      dos::dos().find_close(found);
      return;
    }
  } else {
    if (!first_visit(scan, dos::dos().identity(directory_path(scan.buffer)), is_start) ||
        !directory_step(scan))
      return;
    status = dos::dos().find_first(scan.buffer + "*.*", scan.attributes, found);
  }
  ++scan.accepted;

  std::vector<std::string> subdirectories;
  while (status.ok()) {
    scan.visitor->entry(scan.visitor->context, found);
    if ((found.attribute & dos::kAttrDirectory) != 0 && found.name[0] != '.')
      subdirectories.emplace_back(found.name);
    status = dos::dos().find_next(found);
  }
  dos::dos().find_close(found);

  const std::size_t length = scan.buffer.size();
  for (std::string& name : subdirectories) {
    if (length + name.size() <= kMaxScanPath) {
      scan.buffer.append(name).push_back('\\');
      visit(scan, false);
      scan.buffer.resize(length);
    }
    std::string().swap(name);  // freed as it is used
  }
}

}  // namespace

int scan_directory_tree(std::string_view start, std::uint8_t attributes,
                        const TreeVisitor& visitor) {
  Scan scan;
  scan.attributes = attributes;
  scan.visitor = &visitor;
  scan.buffer.assign(start);
  if (scan.buffer.empty() || scan.buffer.back() != '\\') scan.buffer.push_back('\\');
  visit(scan, true);
  return scan.accepted;
}

}  // namespace filewin
