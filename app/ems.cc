/*
 * Talks to the expanded memory manager: a function fills a register record, issues it through
 * call() and reads the answer back from the same record. ems_detect has to succeed first, because
 * the page frame it stores in g_ems is what the allocating, mapping and single-handle freeing
 * calls test. ems_allocate and ems_free keep the handle table in step with the manager, so that
 * ems_free_all can release what is left.
 */
#include "app/ems.h"

#include "platform/ems_driver.h"

namespace app {
namespace {

EmsState g_ems;

// One driver call; true when the manager answered status 0.
bool call(dos::EmsRegisters& registers) {
  dos::ems_interrupt(registers);
  return registers.ah == dos::kEmsOk;
}

}  // namespace

EmsState& ems_state() { return g_ems; }

void ems_reset() { g_ems = EmsState{}; }

std::uint16_t ems_detect() {
  // Only a found frame is remembered; after a failed detection the next call asks again.
  if (g_ems.page_frame != 0) return g_ems.page_frame;
  // Stands in for looking for "EMMXXXX0" at the interrupt 67h vector.
  if (!dos::ems_driver_present()) return 0;
  dos::EmsRegisters status{.ah = dos::kEmsGetStatus};
  if (!call(status)) return 0;
  dos::EmsRegisters frame{.ah = dos::kEmsGetPageFrame};
  if (!call(frame)) return 0;
  g_ems.page_frame = frame.bx;
  return g_ems.page_frame;
}

std::uint16_t ems_unallocated_pages() {
  if (g_ems.page_frame == 0) return 0;
  dos::EmsRegisters r{.ah = dos::kEmsGetUnallocatedPages};
  return call(r) ? r.bx : 0;
}

bool ems_allocate(std::uint16_t pages, std::uint16_t& handle) {
  if (g_ems.page_frame == 0) return false;
  dos::EmsRegisters r{.ah = dos::kEmsAllocatePages, .bx = pages};
  if (!call(r)) return false;
  // Written only after success, so a failed call leaves the caller's variable as it was.
  handle = r.dx;
  for (std::uint16_t& slot : g_ems.ems_handles) {
    if (slot == 0) {
      slot = r.dx;
      break;
    }
  }
  return true;
}

bool ems_map_page(std::uint16_t handle, std::uint16_t logical_page, std::uint8_t physical_page) {
  if (g_ems.page_frame == 0) return false;
  dos::EmsRegisters r{.ah = dos::kEmsMapPage, .al = physical_page, .bx = logical_page, .dx = handle};
  return call(r);
}

bool ems_free(std::uint16_t handle) {
  if (g_ems.page_frame == 0) return false;
  dos::EmsRegisters r{.ah = dos::kEmsFreePages, .dx = handle};
  if (!call(r)) return false;
  // A handle that found no free slot when allocated matches nothing here and is still reported as
  // freed.
  for (std::uint16_t& slot : g_ems.ems_handles) {
    if (slot == handle) {
      slot = 0;
      break;
    }
  }
  return true;
}

void ems_free_all() {
  for (std::uint16_t& slot : g_ems.ems_handles) {
    if (slot == 0) continue;
    dos::EmsRegisters r{.ah = dos::kEmsFreePages, .dx = slot};
    call(r);
    // Cleared even when the manager refuses: the handle is of no further use.
    slot = 0;
  }
}

std::uint8_t* ems_page(std::uint8_t physical_page) {
  return g_ems.page_frame ? dos::ems_physical_page(physical_page) : nullptr;
}

}  // namespace app
