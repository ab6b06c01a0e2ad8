/*
 * Emulates an expanded memory manager in ordinary heap memory. `ems_interrupt` looks up the
 * function number from AH in a table and runs a handler, which reads its inputs from the register
 * record and writes results and status back into it. The handlers share one state, built at first
 * use: the handle table, the free page count and a note of what each physical page shows. Mapping
 * copies a logical page into the frame, and its bytes go back to the handle when that physical
 * page is remapped or unmapped; until then the frame holds the current data.
 */
#include "platform/ems_driver.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include "platform/environment.h"

namespace dos {
namespace {

// Asks `map_page` to unmap. It must be let past the range check, as it lies above any page count a
// handle can have.
constexpr std::uint16_t kUnmapLogical = 0xFFFF;

struct EmsHandle {
  bool used = false;
  std::uint16_t page_count = 0;
  std::vector<std::uint8_t> pages;  // page_count * kEmsPageSize bytes
};

// What a physical page of the frame shows; handle 0 = nothing.
struct FrameSlot {
  std::uint16_t handle = 0;
  std::uint16_t logical = 0;
};

// The whole emulated manager.
struct EmsDriverState {
  bool initialised = false;
  int total_pages = 0;
  int free_pages = 0;
  int calls = 0;
  std::vector<EmsHandle> handles;  // index = handle number
  FrameSlot frame_slots[kEmsPhysicalPages];
  std::unique_ptr<std::uint8_t[]> frame;
};

// Replaces the whole state, so handles, mappings, the call count and the old frame buffer all go.
// Counts above the maximum are cut (3000 gives 2048), and with no pages the frame stays null.
void configure(EmsDriverState& s, int pages) {
  s = EmsDriverState{};
  s.initialised = true;
  s.total_pages = pages > kEmsMaxPages ? kEmsMaxPages : pages;
  s.free_pages = s.total_pages;
  s.handles.assign(kEmsMaxHandles, EmsHandle{});
  if (s.total_pages > 0) s.frame = std::make_unique<std::uint8_t[]>(kEmsPhysicalPages * kEmsPageSize);
}

// `ems_driver_reset` comes through here too, so a reset as the very first call configures twice
// and its own page count wins.
EmsDriverState& state() {
  static EmsDriverState s;
  if (!s.initialised) configure(s, ems_pages_from_environment());
  return s;
}

std::uint8_t* frame_page(EmsDriverState& s, int physical) {
  return s.frame.get() + static_cast<std::size_t>(physical) * kEmsPageSize;
}

std::uint8_t* logical_page(EmsHandle& h, std::uint16_t logical) {
  return h.pages.data() + static_cast<std::size_t>(logical) * kEmsPageSize;
}

// Copies what physical page p shows back to its logical page and leaves p
// showing nothing.
void write_back(EmsDriverState& s, int physical) {
  FrameSlot& slot = s.frame_slots[physical];
  if (slot.handle == 0) return;
  std::memcpy(logical_page(s.handles[slot.handle], slot.logical), frame_page(s, physical),
              kEmsPageSize);
  slot = FrameSlot{};
}

// Handle 0 marks an empty frame slot, so it must never pass as a caller's handle.
bool valid_handle(const EmsDriverState& s, std::uint16_t handle) {
  return handle > 0 && handle < s.handles.size() && s.handles[handle].used;
}

void get_status(EmsDriverState&, EmsRegisters& r) { r.ah = kEmsOk; }

void get_page_frame(EmsDriverState&, EmsRegisters& r) {
  r.bx = kEmsFrameSegment;
  r.ah = kEmsOk;
}

void get_unallocated_pages(EmsDriverState& s, EmsRegisters& r) {
  r.bx = static_cast<std::uint16_t>(s.free_pages);
  r.dx = static_cast<std::uint16_t>(s.total_pages);
  r.ah = kEmsOk;
}

// The total is checked before the free count: with 256 pages in all and 100 free, asking for 300
// gives kEmsMoreThanTotal and 200 gives kEmsMoreThanFree. The lowest unused handle is taken, and a
// refused request leaves the pool as it was.
void allocate_pages(EmsDriverState& s, EmsRegisters& r) {
  if (r.bx == 0) { r.ah = kEmsZeroPages; return; }
  if (r.bx > s.total_pages) { r.ah = kEmsMoreThanTotal; return; }
  if (r.bx > s.free_pages) { r.ah = kEmsMoreThanFree; return; }
  for (std::size_t handle = 1; handle < s.handles.size(); ++handle) {
    EmsHandle& h = s.handles[handle];
    if (h.used) continue;
    h.used = true;
    h.page_count = r.bx;
    h.pages.assign(static_cast<std::size_t>(r.bx) * kEmsPageSize, 0);
    s.free_pages -= r.bx;
    r.dx = static_cast<std::uint16_t>(handle);
    r.ah = kEmsOk;
    return;
  }
  r.ah = kEmsNoHandles;
}

void map_page(EmsDriverState& s, EmsRegisters& r) {
  if (!valid_handle(s, r.dx)) { r.ah = kEmsBadHandle; return; }
  if (r.al >= kEmsPhysicalPages) { r.ah = kEmsBadPhysicalPage; return; }
  EmsHandle& h = s.handles[r.dx];
  if (r.bx != kUnmapLogical && r.bx >= h.page_count) { r.ah = kEmsBadLogicalPage; return; }
  // Mapping the page the frame already shows there changes nothing.
  const FrameSlot& shown = s.frame_slots[r.al];
  if (r.bx != kUnmapLogical && shown.handle == r.dx && shown.logical == r.bx) {
    r.ah = kEmsOk;
    return;
  }
  // A logical page lives in one physical page at a time: take it out of
  // any other one first so its data is not split between two copies.
  for (int p = 0; p < kEmsPhysicalPages; ++p) {
    // An unmap request matches no slot here, since a shown logical number is below its handle's
    // page count.
    const FrameSlot& slot = s.frame_slots[p];
    // Must come before the copy below, which reads from the handle's memory. When page 5 moves
    // from physical 0 to physical 2, its bytes go from frame page 0 to the handle, then to frame
    // page 2.
    if (p != r.al && slot.handle == r.dx && slot.logical == r.bx) write_back(s, p);
  }
  // Saves the page shown so far before its bytes are overwritten; for an unmap this is the whole
  // job.
  write_back(s, r.al);
  if (r.bx != kUnmapLogical) {
    std::memcpy(frame_page(s, r.al), logical_page(h, r.bx), kEmsPageSize);
    s.frame_slots[r.al] = FrameSlot{r.dx, r.bx};
  }
  r.ah = kEmsOk;
}

// Slots are cleared without writing back, as the handle's memory is about to go. A slot left
// behind would make a later `write_back` copy into an empty vector or into the next owner of the
// same number.
void free_pages(EmsDriverState& s, EmsRegisters& r) {
  if (!valid_handle(s, r.dx)) { r.ah = kEmsBadHandle; return; }
  // The frame keeps its bytes, but they no longer belong to anything.
  for (FrameSlot& slot : s.frame_slots)
    if (slot.handle == r.dx) slot = FrameSlot{};
  EmsHandle& h = s.handles[r.dx];
  // The count has to be given back before the handle is cleared, which sets it to 0.
  s.free_pages += h.page_count;
  h = EmsHandle{};
  r.ah = kEmsOk;
}

using DriverFunction = void (*)(EmsDriverState&, EmsRegisters&);
struct DriverEntry {
  std::uint8_t function;
  DriverFunction run;
};
constexpr DriverEntry kFunctions[] = {
    {kEmsGetStatus, get_status},         {kEmsGetPageFrame, get_page_frame},
    {kEmsGetUnallocatedPages, get_unallocated_pages}, {kEmsAllocatePages, allocate_pages},
    {kEmsMapPage, map_page},             {kEmsFreePages, free_pages},
};

}  // namespace

int ems_pages_from_environment() {
  const std::optional<std::string>& variable = platform::environment().fmemspages;
  if (!variable || variable->empty()) return kEmsDefaultPages;
  const char* text = variable->c_str();
  long value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return kEmsDefaultPages;
    // Stops growing once past the maximum, so a long number cannot overflow while its remaining
    // characters are still checked: "99999" stays at 9999 and is then cut to 2048.
    if (value <= kEmsMaxPages) value = value * 10 + (*p - '0');
  }
  return value > kEmsMaxPages ? kEmsMaxPages : static_cast<int>(value);
}

bool ems_driver_present() { return state().total_pages > 0; }

void ems_interrupt(EmsRegisters& registers) {
  EmsDriverState& s = state();
  // Counted before the lookup, so unknown functions and calls without a manager count too.
  ++s.calls;
  if (s.total_pages > 0) {
    for (const DriverEntry& entry : kFunctions) {
      if (entry.function == registers.ah) {
        entry.run(s, registers);
        return;
      }
    }
  }
  registers.ah = kEmsBadFunction;
}

std::uint8_t* ems_frame_memory() { return state().frame.get(); }

int ems_driver_calls() { return state().calls; }

// A negative count goes by the record `platform::environment()` keeps, so a changed process
// variable is seen only after that record is reset.
void ems_driver_reset(int pages) {
  configure(state(), pages < 0 ? ems_pages_from_environment() : pages);
}

}  // namespace dos
