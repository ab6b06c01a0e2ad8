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
// A mark is the slot's index plus kSlots times the slot's round of use.
constexpr int kRounds = 1 << 24;

enum SlotKind : int { kUnlink = 0, kUndo = 1 };

struct Slot {
  // Set after the record is written and cleared before it is reused, so a
  // handler never sees half a record.
  volatile std::sig_atomic_t used = 0;
  int mark = -1;
  int round = 0;
  int kind = kUnlink;
  char path[PATH_MAX] = {};
  UnfinishedUndo undo = nullptr;
  const void* record = nullptr;
};

Slot g_slots[kSlots];

// A free slot, or null.
Slot* free_slot() {
  for (Slot& slot : g_slots)
    if (!slot.used) return &slot;
  return nullptr;
}

int publish(Slot& slot) {
  const int index = static_cast<int>(&slot - g_slots);
  slot.round = (slot.round + 1) % kRounds;
  slot.mark = index + kSlots * slot.round;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slot.used = 1;
  return slot.mark;
}

Slot* slot_of(int mark) {
  if (mark < 0) return nullptr;
  Slot& slot = g_slots[mark % kSlots];
  return slot.used && slot.mark == mark ? &slot : nullptr;
}

}  // namespace

int mark_unfinished_path(std::string_view host_path) {
  if (host_path.empty() || host_path.size() >= PATH_MAX) return -1;
  Slot* slot = free_slot();
  if (slot == nullptr) return -1;
  slot->kind = kUnlink;
  std::memcpy(slot->path, host_path.data(), host_path.size());
  slot->path[host_path.size()] = '\0';
  return publish(*slot);
}

int mark_unfinished_undo(UnfinishedUndo undo, const void* record) {
  if (undo == nullptr) return -1;
  Slot* slot = free_slot();
  if (slot == nullptr) return -1;
  slot->kind = kUndo;
  slot->undo = undo;
  slot->record = record;
  return publish(*slot);
}

void clear_unfinished(int mark) {
  if (Slot* slot = slot_of(mark)) slot->used = 0;
}

bool unfinished_mark_live(int mark) { return slot_of(mark) != nullptr; }

namespace {

// The holds open now, and the first ending signal that came during them
// (0: none).  Only the program's own thread takes signals and holds.
volatile std::sig_atomic_t g_holds = 0;
volatile std::sig_atomic_t g_deferred = 0;

}  // namespace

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
    if (slot.kind == kUnlink)
      ::unlink(slot.path);
    else
      slot.undo(slot.record);
  }
}

void unfinished_files_reset() {
  for (Slot& slot : g_slots) slot.used = 0;
}

}  // namespace dos
