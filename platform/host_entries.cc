#include "platform/host_entries.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_time.h"
#include "platform/host_attributes.h"

namespace dos {

std::string join_host_path(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const EntryStat& st) {
  struct stat mode_only {};
  mode_only.st_mode = st.mode;
  const std::uint8_t attributes = host_attributes(path, host_name, mode_only);
  return make_host_entry(std::move(dos_name), std::move(host_name), attributes, st);
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, std::uint8_t attributes,
                         const EntryStat& st) {
  DirEntry entry;
  entry.attributes = attributes;
  const DosStamp stamp = host_to_dos_time(static_cast<time_t>(st.mtime));
  entry.date = stamp.date;
  entry.time = stamp.time;
  entry.size = S_ISREG(st.mode) ? st.size : 0;
  entry.dos_name = std::move(dos_name);
  entry.host_name = std::move(host_name);
  entry.identity = {true, st.device, st.inode};
  return entry;
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const struct stat& st) {
  return make_host_entry(std::move(dos_name), std::move(host_name), path,
                         EntryStat{st.st_mode, static_cast<std::uint64_t>(st.st_size),
                                   st.st_mtim.tv_sec, static_cast<std::uint64_t>(st.st_dev),
                                   static_cast<std::uint64_t>(st.st_ino)});
}

WorkingDirectory::WorkingDirectory(const std::string& path) {
  if (path.empty()) return;
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ >= 0 && ::chdir(path.c_str()) != 0) {
    ::close(previous_);
    previous_ = -1;
  }
}

WorkingDirectory::~WorkingDirectory() {
  if (previous_ < 0) return;
  (void)::fchdir(previous_);
  ::close(previous_);
}

}  // namespace dos
