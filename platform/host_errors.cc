/*
 * Sorts a failed host call's errno into one of two kinds of result. host_error tests for media
 * faults first and passes the remaining values to errno_to_dos, which scans a fixed table.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include "platform/drive.h"

namespace dos {
namespace {

struct ErrnoMapping {
  int host;
  int dos;
};

// Several host values share one DOS error, so the mapping cannot be reversed: EMFILE and ENFILE
// both give kErrTooManyOpen. The scan stops at the first match.
constexpr ErrnoMapping kErrnoTable[] = {
    {ENOENT, kErrNoEntry},       {ENOTDIR, kErrNoEntry},     {E2BIG, kErrArgList},
    {ENOEXEC, kErrExecFormat},   {EBADF, kErrBadHandle},     {ENOMEM, kErrNoMemory},
    {EACCES, kErrAccess},        {EPERM, kErrAccess},        {ENOTEMPTY, kErrAccess},
    {EBUSY, kErrAccess},         {EEXIST, kErrExists},       {EXDEV, kErrCrossDevice},
    {EINVAL, kErrInvalid},       {ENAMETOOLONG, kErrInvalid}, {EMFILE, kErrTooManyOpen},
    {ENFILE, kErrTooManyOpen},   {ENOSPC, kErrNoSpace},      {EDQUOT, kErrNoSpace},
    {EFBIG, kErrNoSpace},  // past the file-size limit (ulimit -f): as a full disk
    {EDOM, kErrMath},            {ERANGE, kErrRange},
};

}  // namespace

int errno_to_dos(int host_errno) {
  for (const ErrnoMapping& m : kErrnoTable) {
    if (m.host == host_errno) return m.dos;
  }
  return kErrUnknown;
}

int not_ready_error() { return kCritical + kCriticalNotReady; }

int host_error(int host_errno, HostOp op) {
  // The errno values named in these cases have no row in kErrnoTable; errno_to_dos alone would
  // turn them into kErrUnknown.
  switch (host_errno) {
    case EROFS:
      return kCritical + kCriticalWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return not_ready_error();
    case EIO:
      // Anything that is not a write only reads the medium.
      return kCritical + (op == HostOp::kWrite ? kCriticalWriteFault : kCriticalReadError);
    default:
      return errno_to_dos(host_errno);
  }
}

}  // namespace dos
