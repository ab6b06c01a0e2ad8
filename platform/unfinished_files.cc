#include "platform/unfinished_files.h"

#include <unistd.h>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/ending_signals.h"

namespace dos {
namespace {

// A copy writes one file at a time; a few more slots leave room for nesting.
constexpr int kSlots = 4;

enum SlotKind : int { kUnlink = 0, kPatch = 1 };

struct Slot {
  // Set after the record is written and cleared before it is reused, so a
  // handler never sees half a record.
  volatile std::sig_atomic_t used = 0;
  int kind = kUnlink;
  char path[PATH_MAX] = {};
  int fd = -1;
  std::uint64_t offset = 0;
  std::size_t count = 0;
  unsigned char bytes[kMaxUnfinishedPatch] = {};
};

Slot g_slots[kSlots];

// A free slot, or null.
Slot* free_slot(int& index) {
  for (index = 0; index < kSlots; ++index)
    if (!g_slots[index].used) return &g_slots[index];
  index = -1;
  return nullptr;
}

int publish(Slot& slot, int index) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.used = 1;
  return index;
}

}  // namespace

int mark_unfinished_path(std::string_view host_path) {
  if (host_path.empty() || host_path.size() >= PATH_MAX) return -1;
  int index = -1;
  Slot* slot = free_slot(index);
  if (slot == nullptr) return -1;
  slot->kind = kUnlink;
  std::memcpy(slot->path, host_path.data(), host_path.size());
  slot->path[host_path.size()] = '\0';
  return publish(*slot, index);
}

int mark_unfinished_patch(int fd, std::uint64_t offset, const void* bytes, std::size_t count) {
  if (fd < 0 || count > kMaxUnfinishedPatch) return -1;
  int index = -1;
  Slot* slot = free_slot(index);
  if (slot == nullptr) return -1;
  slot->kind = kPatch;
  slot->fd = fd;
  slot->offset = offset;
  slot->count = count;
  if (count != 0) std::memcpy(slot->bytes, bytes, count);
  return publish(*slot, index);
}

void clear_unfinished(int mark) {
  if (mark >= 0 && mark < kSlots) g_slots[mark].used = 0;
}

// The holds open now, and the first ending signal that came during them
// (0: none).  Only the program's own thread takes signals and holds.
volatile std::sig_atomic_t g_holds = 0;
volatile std::sig_atomic_t g_deferred = 0;

EndingSignalsHeld::EndingSignalsHeld() {
  g_holds = g_holds + 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// A signal that came meanwhile is delivered here, with the file marked.
EndingSignalsHeld::~EndingSignalsHeld() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_holds = g_holds - 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (g_holds != 0 || g_deferred == 0) return;
  const int signal_number = g_deferred;
  g_deferred = 0;
  ::raise(signal_number);
}

bool defer_ending_signal(int signal_number) {
  if (g_holds == 0 || is_fault_signal(signal_number)) return false;
  if (g_deferred == 0) g_deferred = signal_number;
  return true;
}

void remove_unfinished_files() {
  for (Slot& slot : g_slots) {
    if (!slot.used) continue;
    slot.used = 0;
    if (slot.kind == kUnlink) {
      ::unlink(slot.path);
      continue;
    }
    if (::pwrite(slot.fd, slot.bytes, slot.count, static_cast<off_t>(slot.offset)) ==
        static_cast<ssize_t>(slot.count))
      ::fdatasync(slot.fd);
  }
}

void unfinished_files_reset() {
  for (Slot& slot : g_slots) slot.used = 0;
}

}  // namespace dos
