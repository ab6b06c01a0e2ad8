// The character devices DOS knows by name: the one list every layer asks.
//
// CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to LPT3 and CLOCK$.  A path whose
// last component is a device name (in any case, with any extension, in any
// directory: "PRN", "\TMP\nul.txt") means the device.  PRN and LPT1 to
// LPT3 feed the standard input of the print command ($FMPRINT, default
// "lp", split at blanks and started without a shell); AUX and COM1 are
// /dev/ttyS0, COM2 to COM4 /dev/ttyS1 to /dev/ttyS3, CON /dev/tty, NUL
// /dev/null.  CLOCK$ (the DOS clock's binary record) has no host
// counterpart and refuses to open (13).  A device that cannot be opened
// fails like a file.
//
// CON is the terminal the screen is drawn on: bytes written to it raw
// would reach the terminal as its own controls (a new title, a reset, a
// request whose answer comes back as typed keys).  It opens for reading
// only; opening or creating it to write fails with 13.
#pragma once

#include <memory>
#include <string_view>

#include "platform/drive.h"

namespace dos {

enum class DeviceKind : std::uint8_t { kHostFile, kPrinter, kConsole, kNoHostDevice };

struct DeviceInfo {
  std::string_view name;
  DeviceKind kind;
  const char* host_path;  // for kHostFile and kConsole
};

// The device a name means ("nul", "CON.TXT", "CLOCK$"; any case, any
// extension), or null.  The name is one component: no drive, no directory.
const DeviceInfo* device_named(std::string_view name);
// The device the last component of a DOS path names, or null.
const DeviceInfo* find_device(std::string_view dos_path);

// Opens a device as a file.  Seeks on a device go nowhere (position 0) and
// its date and time are the present ones.  Closing a printer waits for the
// print command; a command that failed makes the close fail (37).
DosResult<std::unique_ptr<DriveFile>> open_device(const DeviceInfo& device, OpenMode mode);

}  // namespace dos
