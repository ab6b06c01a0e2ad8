/*
 * Keeps a stack of open directories in step with a walk: parent_of closes and drops links from the
 * end, and fd opens a kept link on demand, through its parent where possible.
 */
#include "platform/host_walk_chain.h"

#include <fcntl.h>
#include <unistd.h>

namespace dos {

namespace {

constexpr int kOpenDirectory = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

// "\A\B" gives "\A" and "\A" gives "\". The result views the argument's characters, so it must not
// outlive them.
std::string_view dos_parent(std::string_view dos_path) {
  if (dos_path.size() <= 1) return {};
  const std::size_t slash = dos_path.rfind('\\');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? dos_path.substr(0, 1) : dos_path.substr(0, slash);
}

void HostWalkChain::clear() {
  for (Link& link : links_)
    if (link.fd >= 0) ::close(link.fd);
  links_.clear();
}

HostWalkChain::Link* HostWalkChain::parent_of(std::string_view dos_path) {
  const std::string_view parent = dos_parent(dos_path);
  while (!links_.empty() && (parent.empty() || links_.back().dos_path != parent)) {
    // An ancestor of the parent stays: the parent may come next.
    const std::string& have = links_.back().dos_path;
    // The separator test keeps "\A" from passing as an ancestor of "\AB"; the root already ends in
    // its separator.
    if (!parent.empty() && parent.size() > have.size() &&
        parent.compare(0, have.size(), have) == 0 && (have == "\\" || parent[have.size()] == '\\'))
      break;
    if (links_.back().fd >= 0) ::close(links_.back().fd);
    links_.pop_back();
  }
  if (links_.empty() || links_.back().dos_path != parent) return nullptr;
  return &links_.back();
}

int HostWalkChain::fd(Link& link) {
  if (link.fd >= 0) return link.fd;
  // The link above this one, if the chain holds its parent there.
  Link* above = nullptr;
  // An ancestor may stay without the levels between, so the link before is used only if its path
  // is the exact parent.
  for (std::size_t k = 1; k < links_.size(); ++k)
    if (&links_[k] == &link && links_[k - 1].dos_path == dos_parent(link.dos_path))
      above = &links_[k - 1];
  if (above != nullptr && fd(*above) >= 0)
    link.fd = ::openat(above->fd, link.host_name.c_str(), kOpenDirectory);
  else
    link.fd = ::open(link.host_path.c_str(), kOpenDirectory);
  return link.fd;
}

}  // namespace dos
