#include "platform/dos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

void put16(std::uint8_t* out, std::uint16_t value) {
  out[0] = static_cast<std::uint8_t>(value & 0xFF);
  out[1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

void find_data_to_bytes(const FindData& data, std::uint8_t out[43]) {
  std::memset(out, 0, 43);
  out[21] = data.attribute;
  put16(out + 22, data.time);
  put16(out + 24, data.date);
  put16(out + 26, static_cast<std::uint16_t>(data.size & 0xFFFF));
  put16(out + 28, static_cast<std::uint16_t>(data.size >> 16));
  // The name field is 13 bytes; the last one stays zero whatever the
  // record holds, so the copy is always terminated.
  std::size_t length = strnlen(data.name, sizeof data.name - 1);
  std::memcpy(out + 30, data.name, length);
}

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
