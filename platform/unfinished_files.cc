#include "platform/unfinished_files.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <unistd.h>

namespace dos {
namespace {

// A copy writes one file at a time; a few more slots leave room for nesting.
constexpr int kSlots = 4;

struct Slot {
  // Set after the path is written and cleared before it is reused, so a
  // handler never sees half a path.
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};

Slot g_slots[kSlots];

}  // namespace

int mark_unfinished_path(std::string_view host_path) {
  if (host_path.empty() || host_path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = g_slots[i];
    if (slot.used) continue;
    std::memcpy(slot.path, host_path.data(), host_path.size());
    slot.path[host_path.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return i;
  }
  return -1;
}

void clear_unfinished(int mark) {
  if (mark >= 0 && mark < kSlots) g_slots[mark].used = 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal_number : {SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal_number);
  pthread_sigmask(SIG_BLOCK, &ending, &saved_);
}

// A signal that came meanwhile is delivered here, with the file marked.
EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void remove_unfinished_files() {
  for (Slot& slot : g_slots) {
    if (!slot.used) continue;
    slot.used = 0;
    ::unlink(slot.path);
  }
}

}  // namespace dos
