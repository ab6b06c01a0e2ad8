// An open file of a host-directory drive: a DriveFile over a descriptor.
#pragma once

#include <memory>

#include "platform/drive.h"

namespace dos {

// Takes ownership of `fd` (opened with O_CLOEXEC); the file closes it in
// close() or its destructor.
std::unique_ptr<DriveFile> make_host_file(int fd);

}  // namespace dos
