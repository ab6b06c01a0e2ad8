// Feeds arbitrary bytes to tree_file_read as the tree file "\FM.DIR" of a
// drive over a temporary directory, and checks that the tree it leaves is
// well formed: links agree, depths rise by one at most, every name is a
// valid 8.3 name, every path fits, and writing the tree back and reading
// it again gives the same tree.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filewin/filewin_state.h"
#include "platform/dos_names.h"
#include "platform/host_dos.h"
#include "tree/tree_file.h"
#include "tree/tree_model.h"
#include "tree/tree_state.h"
#include "ui/screen.h"

namespace {

std::string g_file;
std::unique_ptr<dos::HostDos> g_host;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// "depth name" of every node in preorder, checking the links on the way.
std::vector<std::string> walk() {
  std::vector<std::string> out;
  const tree::TreeNode* root = &tree::tree_state().tree_root;
  for (const tree::TreeNode* n = tree::tree_next(root); n; n = tree::tree_next(n)) {
    check(n->prev_sibling ? n->prev_sibling->next_sibling == n : n->parent->first_child == n);
    check(!n->next_sibling || n->next_sibling->prev_sibling == n);
    check(dos::is_valid_dos_name(n->name));
    check(tree::tree_path_of(n).size() <= tree::kMaxTreePath);
    out.push_back(std::to_string(n->level) + " " + n->name);
  }
  return out;
}

void empty_tree() {
  tree::tree_state_reset();
  tree::TreeState& t = tree::tree_state();
  std::strcpy(t.tree_root.name, "C:\\");
  t.tree_drive = 'C';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fm-tree-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  if (::chdir(dir) != 0) return 1;
  g_file = std::string(dir) + "/fm.dir";
  g_host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, dir}}), 1024);
  dos::set_dos(g_host.get());
  std::snprintf(filewin::current_window().path, filewin::kPathSize, "C:\\");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  empty_tree();
  const bool read = tree::tree_file_read();
  check(read == (size >= tree::kMagicSize && std::memcmp(data, tree::kTreeMagic, tree::kMagicSize) == 0));
  tree::tree_number();
  const std::vector<std::string> first = walk();
  int depth = 0;
  for (const std::string& line : first) {
    const int d = std::stoi(line);
    check(d >= 1 && d <= depth + 1);
    depth = d;
  }
  if (read) {
    // What was read writes back as a tree file that reads the same.
    ui::screen_reset();
    tree::tree_file_write();
    empty_tree();
    check(tree::tree_file_read());
    tree::tree_number();
    check(walk() == first);
  }
  tree::tree_state_reset();
  return 0;
}
