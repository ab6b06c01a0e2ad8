// The emulated expanded memory manager (the driver behind interrupt 67h).
//
// A pool of 16 KB logical pages handed out to handles, and a page frame of
// four physical pages.  Only what is mapped is addressable through the
// frame: a physical page shows the memory of the logical page mapped onto
// it, with nothing copied (a page that shows nothing shows 16 KB of the
// frame's own).  A logical page keeps its place in memory while its handle
// lives, so the consecutive pages of one handle mapped in order onto
// consecutive physical pages lie one after the other, as in a real frame.
// Built with AddressSanitizer, every logical page not mapped is poisoned:
// a touch of one is reported.  A logical page is shown in at most one
// physical page at a time; mapping it elsewhere moves it.
//
// The pool size comes from `FMEMSPAGES` (pages, default 256, at most 2048);
// 0 means no manager is installed, and `ems_driver_present` is then false
// (it stands in for the "EMMXXXX0" device name at the interrupt vector).
//
// Calls use the register convention of the driver: function number in AH,
// status back in AH (0 = success, else one of the codes below).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

inline constexpr std::size_t kEmsPageSize = 16384;
inline constexpr int kEmsPhysicalPages = 4;
inline constexpr std::uint16_t kEmsFrameSegment = 0xE000;
inline constexpr int kEmsDefaultPages = 256;
inline constexpr int kEmsMaxPages = 2048;
inline constexpr int kEmsMaxHandles = 255;  // handles 1..254; 0 is the system's

// Driver functions.
enum : std::uint8_t {
  kEmsGetStatus = 0x40,
  kEmsGetPageFrame = 0x41,
  kEmsGetUnallocatedPages = 0x42,
  kEmsAllocatePages = 0x43,
  kEmsMapPage = 0x44,
  kEmsFreePages = 0x45,
};

// Status codes in AH.
enum : std::uint8_t {
  kEmsOk = 0x00,
  kEmsBadHandle = 0x83,
  kEmsBadFunction = 0x84,
  kEmsNoHandles = 0x85,
  kEmsMoreThanTotal = 0x87,
  kEmsMoreThanFree = 0x88,
  kEmsZeroPages = 0x89,
  kEmsBadLogicalPage = 0x8A,
  kEmsBadPhysicalPage = 0x8B,
};

struct EmsRegisters {
  std::uint8_t ah = 0;
  std::uint8_t al = 0;
  std::uint16_t bx = 0;
  std::uint16_t dx = 0;
};

// Whether a manager is installed (the pool has at least one page).
bool ems_driver_present();

// One driver call (INT 67h).  Inputs and outputs per function:
//   40h: -                          -> AH status
//   41h: -                          -> BX frame segment
//   42h: -                          -> BX free pages, DX total pages
//   43h: BX pages                   -> DX handle
//   44h: AL physical, BX logical, DX handle
//   45h: DX handle
// Without a manager every call gives kEmsBadFunction.
void ems_interrupt(EmsRegisters& registers);

// The memory physical page `physical` (0 to 3) shows now: the logical page
// mapped onto it, else the frame's own; null without a manager or for a
// physical page past the frame.
std::uint8_t* ems_physical_page(int physical);

// Number of driver calls since the last reset, so tests can tell that a
// caller did not reach the driver.
int ems_driver_calls();

// Empties the pool and gives it `pages` pages (negative: read FMEMSPAGES).
void ems_driver_reset(int pages = -1);

// The pool size FMEMSPAGES asks for: a plain decimal number up to
// kEmsMaxPages (larger is cut), else the default.
int ems_pages_from_environment();

}  // namespace dos
