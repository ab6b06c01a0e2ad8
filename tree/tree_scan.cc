#include "tree/tree_scan.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "filewin/status_line.h"
#include "filewin/directory_walk.h"
#include "platform/dos.h"
#include "tree/tree_file.h"
#include "tree/tree_model.h"

namespace tree {

namespace {

static_assert(kMaxTreePath == filewin::kMaxScanPath,
              "the tree holds exactly the directories the walk enters");

constexpr std::uint8_t kTreeAttributes = dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory;

// One directory being walked: its node, the length of its path, and the
// child the walk entered last (children are entered in the order the
// search listed them, which is the order they were linked in).
struct Frame {
  TreeNode* node = nullptr;
  std::size_t path_length = 0;
  bool root_path = false;  // the path ends in a backslash ("C:\")
  TreeNode* entered = nullptr;
  TreeNode* last_child = nullptr;  // the child linked last
};

struct Builder {
  std::vector<Frame> stack;
  bool started = false;
};

// A directory whose walk is over gets its children put in order; their
// subtrees are complete, so the nodes move with them.
void finish(Frame& frame) { tree_sort_children(frame.node->first_child); }

bool enter_directory(void* context, std::string_view path) {
  Builder& b = *static_cast<Builder*>(context);
  if (!b.started) {  // the start directory: its frame is there already
    b.started = true;
    return true;
  }
  const std::size_t slash = path.rfind('\\');
  if (slash == std::string_view::npos) return false;
  const std::size_t parent_length = slash == 2 ? 3 : slash;
  while (b.stack.size() > 1 && b.stack.back().path_length != parent_length) {
    finish(b.stack.back());
    b.stack.pop_back();
  }
  Frame& parent = b.stack.back();
  if (parent.path_length != parent_length) return false;
  const std::string_view name = path.substr(slash + 1);
  TreeNode* child = parent.entered ? parent.entered->next_sibling : parent.node->first_child;
  while (child && name != child->name) child = child->next_sibling;
  if (!child) return false;
  parent.entered = child;
  b.stack.push_back({child, path.size(), false, nullptr, nullptr});
  return true;
}

void add_entry(void* context, const dos::FindData& found) {
  if ((found.attribute & dos::kAttrDirectory) == 0 || found.name[0] == '.') return;
  Builder& b = *static_cast<Builder*>(context);
  Frame& frame = b.stack.back();
  const std::size_t length = frame.path_length + (frame.root_path ? 0 : 1) + std::strlen(found.name);
  if (length > kMaxTreePath) return;
  TreeNode* node = tree_new_node(found.name);
  tree_append_after(frame.node, frame.last_child, node);
  frame.last_child = node;
}

}  // namespace

void tree_scan(TreeNode* node) {
  const std::string start = tree_path_of(node);
  Builder builder;
  builder.stack.push_back({node, start.size(), start.back() == '\\', nullptr, nullptr});
  filewin::TreeVisitor visitor;
  visitor.context = &builder;
  visitor.directory = enter_directory;
  visitor.entry = add_entry;
  visitor.directories_only = true;
  filewin::scan_directory_tree(start, kTreeAttributes, visitor);
  while (!builder.stack.empty()) {
    finish(builder.stack.back());
    builder.stack.pop_back();
  }
}

void tree_prepare() {
  TreeState& t = tree_state();
  const char letter = static_cast<char>('A' + dos::dos().current_drive());
  if (letter == t.tree_drive) return;
  tree_clear();
  ++t.generation;
  t.tree_drive = letter;
  t.tree_root = TreeNode{};
  t.tree_root.name[0] = letter;
  t.tree_root.name[1] = ':';
  t.tree_root.name[2] = '\\';
  t.tree_path.assign(t.tree_root.name);
  t.tree_current = t.start = &t.tree_root;
  if (t.tree_rescan_pending || !tree_file_read()) {
    tree_scan(&t.tree_root);
    filewin::clear_status(filewin::StatusField::kLeft);
  }
  tree_number();
  t.tree_changed = t.tree_rescan_pending;
  t.tree_rescan_pending = false;
}

}  // namespace tree
