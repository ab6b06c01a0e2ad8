// The program's expanded memory service: detection, allocation, mapping and
// release over the expanded memory manager, and the table of the handles the
// program holds so that shutdown can release every one of them.
//
// Every call other than ems_detect and ems_free_all does nothing and fails
// while no page frame is known.  A failing call changes nothing; callers
// then fall back to conventional memory.  Data in a logical page can be
// touched only while it is mapped, through `ems_page`.
#pragma once

#include <cstdint>

namespace app {

inline constexpr int kEmsHandleSlots = 20;

struct EmsState {
  std::uint16_t page_frame = 0;  // segment of the frame, 0 while none is known
  std::uint16_t ems_handles[kEmsHandleSlots] = {};  // 0 marks a free slot
};

EmsState& ems_state();
// Forgets the frame and the handles (the manager itself is not touched).
void ems_reset();

// The frame segment, found once and then kept; 0 without a manager.
std::uint16_t ems_detect();
// Free 16 KB pages; 0 on failure.
std::uint16_t ems_unallocated_pages();
// Records the new handle in the first free slot; when all slots are in use
// the handle is still returned but will not be released by ems_free_all.
bool ems_allocate(std::uint16_t pages, std::uint16_t& handle);
bool ems_map_page(std::uint16_t handle, std::uint16_t logical_page, std::uint8_t physical_page);
// Clears the handle's slot on success.
bool ems_free(std::uint16_t handle);
// Frees every recorded handle; called when the program ends.
void ems_free_all();

// The memory of physical page p (0 to 3) of the frame: what is mapped
// there.  A logical page mapped again is where it was before, so a user
// may keep the address of its pages, to be used only while they are
// mapped; consecutive pages of one handle mapped in order onto consecutive
// physical pages lie one after the other.  Null while no frame is known.
std::uint8_t* ems_page(std::uint8_t physical_page);

}  // namespace app
