// An open file of a host-directory drive: a DriveFile over a descriptor.
#pragma once

#include <sys/stat.h>

#include <memory>

#include "platform/drive.h"

namespace dos {

// Takes ownership of `fd` (opened with O_CLOEXEC); the file closes it in
// close() or its destructor.  `opened` is the file's stat as it was
// opened, for a source of copies inside the medium: they end at its size
// then, and keep its holes when it has any; without it (a new file) the
// file is taken to be empty.
std::unique_ptr<DriveFile> make_host_file(int fd, const struct stat* opened = nullptr);

// A descriptor two owners keep open (an unnamed file and the drive that
// is to give it a name): closed with the last of them.
struct SharedDescriptor {
  int fd = -1;
  explicit SharedDescriptor(int descriptor) : fd(descriptor) {}
  ~SharedDescriptor();
  SharedDescriptor(const SharedDescriptor&) = delete;
  SharedDescriptor& operator=(const SharedDescriptor&) = delete;
};
// A new file over a shared descriptor: its close() gives up its share,
// and closes the descriptor only when it holds the last one.
std::unique_ptr<DriveFile> make_shared_host_file(std::shared_ptr<SharedDescriptor> descriptor);

}  // namespace dos
