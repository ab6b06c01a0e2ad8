// Host errno values as DOS error numbers: the one place where an errno
// becomes a number of the message table or a critical error.
//
// Media faults (a write-protected file system, an I/O error, a missing
// device) are not ordinary errors: DOS hands them to the critical-error
// handler, so they come back as kCritical + the critical-error code of
// drive.h.  Everything else becomes the DOS error number of its table
// entry, 37 when the errno has none.
#pragma once

namespace dos {

// What the failing host call was doing; EIO means a different critical
// error for a read and for a write.
enum class HostOp { kOther, kRead, kWrite };

// The DOS error number of a host errno, without critical classification.
int errno_to_dos(int host_errno);

// The drive error for a failed host call: kCritical + code for media
// faults, otherwise errno_to_dos.  A host_errno of 0 (no error recorded)
// gives 37 so that a failure is never reported as success.
int host_error(int host_errno, HostOp op = HostOp::kOther);

// The drive error of a drive whose host root has gone or cannot be read.
int not_ready_error();

}  // namespace dos
