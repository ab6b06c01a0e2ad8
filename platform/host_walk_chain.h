// The directories a walk of the tree is in, from where it began down to
// the one it read last, each with a descriptor: the next directory the walk
// reads is a child of one of them, so it is opened relative to its parent
// (openat) rather than by a whole path that the kernel walks again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

// The DOS path of the directory holding `dos_path` ("\" for a child of the
// root); empty for the root itself.
std::string_view dos_parent(std::string_view dos_path);

class HostWalkChain {
 public:
  struct Link {
    std::string dos_path;   // as the walk names it ("\", "\A\B")
    std::string host_path;  // the whole host path
    std::string host_name;  // within its parent's directory
    int fd = -1;            // -1 until it is needed (a directory read ahead)
    std::uint64_t device = 0;
    bool pseudo = false;  // on a pseudo file system (read as the walk's start)
    std::shared_ptr<const DirIndex> index;
  };

  HostWalkChain() = default;
  ~HostWalkChain() { clear(); }
  HostWalkChain(const HostWalkChain&) = delete;
  HostWalkChain& operator=(const HostWalkChain&) = delete;

  // Closes every descriptor and forgets the chain.
  void clear();
  // Keeps the links down to the parent of `dos_path` and gives that link,
  // or null (the chain then empty) when it holds no such parent.
  Link* parent_of(std::string_view dos_path);
  void push(Link link) { links_.push_back(std::move(link)); }
  Link* top() { return links_.empty() ? nullptr : &links_.back(); }
  // The descriptor of the link, opened now if it was not: relative to the
  // link above it where that one can be opened, else by its whole path.
  // -1 with errno set when it cannot be opened.
  int fd(Link& link);

 private:
  std::vector<Link> links_;
};

}  // namespace dos
