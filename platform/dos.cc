#include "platform/dos.h"

#include <cstdio>
#include <cstdlib>

namespace dos {
namespace {

// What the seam keeps for the whole process: the instance in use, the last
// error and the critical-error hook.
struct DosState {
  Dos* services = nullptr;
  int last_error = kErrNone;
  CriticalErrorHook hook = nullptr;
};

DosState& state() {
  static DosState s;
  return s;
}

}  // namespace

Dos& dos() {
  Dos* services = state().services;
  if (!services) {
    // Using the DOS layer before start-up set it is a programming error.
    std::fputs("dos(): no DOS services installed\n", stderr);
    std::abort();
  }
  return *services;
}

void set_dos(Dos* services) { state().services = services; }

bool dos_installed() { return state().services != nullptr; }

int dos_last_error() { return state().last_error; }
void set_dos_last_error(int error) { state().last_error = error; }

void set_critical_error_hook(CriticalErrorHook hook) { state().hook = hook; }
CriticalErrorHook critical_error_hook() { return state().hook; }

}  // namespace dos
