#include "tree/tree_file.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "filewin/window_update.h"
#include "platform/dos.h"
#include "platform/handle_reader.h"
#include "platform/dos_case.h"
#include "platform/dos_names.h"
#include "tree/tree_model.h"
#include "tree/tree_state.h"
#include "ui/prompts.h"

namespace tree {

namespace {

constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::size_t kBufferSize = 64 * 1024;

// Reads records until the end byte, the end of the file or the first
// record that is not well formed.  Each record's parent is the last node
// read one depth above it, and its previous sibling the last node read at
// its own depth since then; the path length of each open depth is kept so
// that no node gets a path longer than a window can hold.
void read_records(dos::HandleReader& in) {
  TreeNode* const root = &tree_state().tree_root;
  std::vector<TreeNode*> last{root};            // last node per depth
  std::vector<std::size_t> path_length{3};      // its path length
  std::size_t count = 0;
  std::array<std::uint8_t, kRecordSize - 1> field{};
  for (;;) {
    const int depth = in.get();
    if (depth <= 0 || static_cast<std::size_t>(depth) > last.size()) return;
    if (count == kMaxFileDirectories || !in.take(field.data(), field.size())) return;
    const void* zero = std::memchr(field.data(), 0, field.size());
    if (!zero) return;
    const std::string_view name(reinterpret_cast<const char*>(field.data()),
                                static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) -
                                                         field.data()));
    if (!dos::is_valid_dos_name(name)) return;
    const auto d = static_cast<std::size_t>(depth);
    const std::size_t length = path_length[d - 1] + (d == 1 ? 0 : 1) + name.size();
    if (length > kMaxTreePath) return;
    TreeNode* node = tree_new_node(name);
    tree_append_after(last[d - 1], last.size() > d ? last[d] : nullptr, node);
    last.resize(d + 1);
    path_length.resize(d + 1);
    last[d] = node;
    path_length[d] = length;
    ++count;
  }
}
// Buffered writing to an open DOS handle; the first failure is kept and
// nothing more is written after it.
class HandleWriter {
 public:
  explicit HandleWriter(int handle) : handle_(handle) { buffer_.reserve(kBufferSize); }

  void put(const void* data, std::size_t n) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + n);
    if (buffer_.size() >= kBufferSize) flush();
  }
  void put(std::uint8_t byte) { put(&byte, 1); }
  // Writes what is buffered; true while no write has failed.
  bool flush() {
    if (error_ == dos::kErrNone && !buffer_.empty()) {
      dos::DosResult<std::size_t> done = dos::dos().write_file(handle_, buffer_.data(), buffer_.size());
      if (!done.ok()) error_ = done.error;
      else if (done.value != buffer_.size()) error_ = dos::kErrNoSpace;  // a full disk
    }
    buffer_.clear();
    return error_ == dos::kErrNone;
  }
  int error() const { return error_; }

 private:
  int handle_;
  std::vector<std::uint8_t> buffer_;
  int error_ = dos::kErrNone;
};

// Every node below the root in preorder, each with its depth.
void write_records(HandleWriter& out) {
  const TreeNode* node = &tree_state().tree_root;
  int depth = 0;
  bool went_down = false;
  int climbed = 0;
  while ((node = tree_next(node, went_down, climbed)) != nullptr) {
    depth = went_down ? depth + 1 : depth - climbed;
    out.put(static_cast<std::uint8_t>(depth));
    out.put(node->name, kNameSize);
    if (out.error() != dos::kErrNone) return;
  }
}

}  // namespace

std::optional<TreeFile> tree_file_open(TreeFileMode mode) {
  dos::Dos& d = dos::dos();
  dos::DosResult<int> existing = d.open_file(kTreeFileName, dos::OpenMode::kRead);
  if (!existing.ok() && mode == TreeFileMode::kRead) return std::nullopt;
  if (existing.ok()) {
    std::array<char, kMagicSize> magic{};
    dos::DosResult<std::size_t> got = d.read_file(existing.value, magic.data(), magic.size());
    const bool is_tree_file = got.ok() && got.value == kMagicSize &&
                              std::memcmp(magic.data(), kTreeMagic, kMagicSize) == 0;
    if (mode == TreeFileMode::kRead && is_tree_file) return TreeFile{existing.value, {}};
    (void)d.close_file(existing.value);
    if (!is_tree_file) return std::nullopt;
  }
  TreeFile file;
  file.beside = dos::begin_write_beside(dos::FileSpace::kDrive, kTreeFileName);
  if (file.beside.handle < 0) return std::nullopt;
  file.handle = file.beside.handle;
  return file;
}

bool tree_file_read() {
  std::optional<TreeFile> file = tree_file_open(TreeFileMode::kRead);
  if (!file) return false;
  {
    dos::HandleReader in(file->handle, kBufferSize);
    (void)in.get();  // 0x1A
    read_records(in);
  }
  (void)dos::dos().close_file(file->handle);
  return true;
}

}  // namespace tree

namespace tree {

void tree_file_write() {
  const dos::CriticalErrorsPlain plain;
  std::optional<TreeFile> file = tree_file_open(TreeFileMode::kWrite);
  if (!file) {
    ui::message_box(0, 0, {"Cannot open ", kTreeFileName, " for writing--tree not written"});
    return;
  }
  HandleWriter out(file->handle);
  out.put(kTreeMagic, kMagicSize);
  out.put(kEndOfText);
  write_records(out);
  out.put(std::uint8_t{0});
  out.flush();
  int error = out.error();
  if (error == dos::kErrNone)
    error = dos::finish_write_beside(file->beside, kTreeFileName, kTreeFileName).error;
  else
    dos::abandon_write_beside(file->beside);
  if (error != dos::kErrNone) {
    dos::set_dos_last_error(error);
    ui::message_box(ui::kMessageSystemError, 0, {"Error writing ", kTreeFileName, ": "});
    return;
  }
  tree_state().tree_changed = false;
  // A window on the root lists the tree file as it now is.
  const std::string root = std::string(1, dos::drive_letter(dos::dos().current_drive())) + ":\\";
  filewin::add_found_file_to_windows(root, kTreeFileName + 1, root + (kTreeFileName + 1));
}

}  // namespace tree
