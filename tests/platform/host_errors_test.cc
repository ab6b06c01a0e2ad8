/*
 * Checks how host errno values become DOS error numbers: ordinary errors give the same plain
 * number through errno_to_dos and host_error, while media faults come out of host_error as
 * kCritical plus a code that can depend on the operation.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/drive.h"

namespace dos {
namespace {

TEST(HostErrors, ErrnoBecomesTheMessageTableNumber) {
  struct Case {
    int host;
    int dos;
  };
  // Several host errors may share one number: EACCES, EPERM, ENOTEMPTY and EBUSY all give 13, and
  // 0 gives 37 like ENOTSUP.
  const Case cases[] = {
      {ENOENT, 2},  {ENOTDIR, 2},   {E2BIG, 7},         {ENOEXEC, 8},  {EBADF, 9},
      {ENOMEM, 12}, {EACCES, 13},   {EPERM, 13},        {ENOTEMPTY, 13}, {EBUSY, 13},
      {EEXIST, 17}, {EXDEV, 18},    {EINVAL, 22},       {ENAMETOOLONG, 22}, {EMFILE, 24},
      {ENFILE, 24}, {ENOSPC, 28},   {EDQUOT, 28},       {EFBIG, 28},   {EDOM, 33},
      {ERANGE, 34},
      {ENOTSUP, 37}, {ELOOP, 37},   {0, 37},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errno_to_dos(c.host), c.dos) << c.host;
    // A write must not turn these errors critical, as it does EIO below.
    EXPECT_EQ(host_error(c.host, HostOp::kWrite), c.dos) << c.host;
  }
}

TEST(HostErrors, MediaFaultsAreCritical) {
  struct Case {
    int host;
    HostOp op;
    int error;
  };
  // EIO appears twice because the operation picks its code: a write fault for kWrite, a read error
  // for kRead.
  const Case cases[] = {
      {EROFS, HostOp::kWrite, kCritical + kCriticalWriteProtected},
      {EIO, HostOp::kWrite, kCritical + kCriticalWriteFault},
      {EIO, HostOp::kRead, kCritical + kCriticalReadError},
      {ENXIO, HostOp::kRead, kCritical + kCriticalNotReady},
      {ENODEV, HostOp::kOther, kCritical + kCriticalNotReady},
      {ENOMEDIUM, HostOp::kWrite, kCritical + kCriticalNotReady},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_error(c.host, c.op), c.error) << c.host;
    EXPECT_TRUE(is_critical(host_error(c.host, c.op)));
  }
  EXPECT_EQ(not_ready_error(), kCritical + kCriticalNotReady);
}

}  // namespace
}  // namespace dos
