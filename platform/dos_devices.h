// The character devices DOS knows by name.
//
// A path whose last component is a device name (with any extension, in any
// directory: "PRN", "\TMP\NUL.TXT") means the device.  PRN, LPT1 and LPT2
// feed the standard input of the print command ($FMPRINT, default "lp",
// split at blanks and started without a shell); AUX and COM1 are
// /dev/ttyS0, COM2 /dev/ttyS1, CON /dev/tty, NUL /dev/null.  A device that
// cannot be opened fails like a file.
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

enum class DeviceKind : std::uint8_t { kHostFile, kPrinter, kConsole };

struct DeviceInfo {
  std::string_view name;
  DeviceKind kind;
  const char* host_path;  // for kHostFile and kConsole
};

// The device a normalised DOS path names, or null.
const DeviceInfo* find_device(std::string_view dos_path);

// Opens a device as a file.  Seeks on a device go nowhere (position 0) and
// its date and time are the present ones.  Closing a printer waits for the
// print command; a command that failed makes the close fail (37).
DosResult<std::unique_ptr<DriveFile>> open_device(const DeviceInfo& device, OpenMode mode);

}  // namespace dos
