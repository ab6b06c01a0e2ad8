/*
 * Turns the stat of a host name into the DOS entry shown for it. listed_stat settles what a name
 * is, entry_stat_of reduces the result to the kept fields, and the make_host_entry overloads pass
 * it on until the one taking an attribute byte fills the entry. A mode of S_IFLNK surviving this
 * path marks a link with no target, since other links are followed.
 */
#include "platform/host_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include "platform/dos_time.h"
#include "platform/host_attributes.h"

namespace dos {

// An empty `dir` counts as the root: "" and "a" give "/a", as "/" and "a" do, while "/x" gives
// "/x/a".
std::string join_host_path(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

bool target_missing(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

int listed_stat(int at, const char* name, unsigned char type, struct stat& st, bool& link) {
  link = type == DT_LNK;
  struct stat own {};
  bool have_own = false;
  if (type == DT_UNKNOWN) {
    if (::fstatat(at, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISLNK(own.st_mode)) {
      st = own;
      return 0;
    }
    // The link's own stat is in hand now, so a missing target costs two calls here, not three.
    link = have_own = true;
  }
  if (::fstatat(at, name, &st, 0) == 0) return 0;
  // Kept because the next fstatat may overwrite errno.
  const int error = errno;
  if (!link || !target_missing(error)) return error;
  // The link itself, whose target is missing.
  if (!have_own && ::fstatat(at, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  // The name may have stopped being a link between the calls; the first error then stands.
  if (!S_ISLNK(own.st_mode)) return error;
  st = own;
  return 0;
}

// A return of 0 does not mean listed: a link to a socket gives 0 with `listed` false.
int listed_kind_of(int at, const char* name, unsigned char type, bool& listed, bool& link,
                   bool& dangling) {
  struct stat st {};
  listed = dangling = false;
  if (type == DT_LNK) {
    link = true;
    if (::fstatat(at, name, &st, 0) != 0) {
      listed = dangling = target_missing(errno);
      return listed ? 0 : errno;
    }
  } else if (const int error = listed_stat(at, name, type, st, link)) {
    return error;
  }
  listed = listed_kind(st);
  dangling = S_ISLNK(st.st_mode);
  return 0;
}

int stat_entry(const std::string& path, struct stat& st, bool& link) {
  return listed_stat(AT_FDCWD, path.c_str(), DT_UNKNOWN, st, link);
}

int link_aware_error(const std::string& path, int error) {
  if (error != kErrNoEntry && error != kErrUnknown) return error;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return error;
  // A target that is there after all, or merely out of reach, leaves the caller's error unchanged.
  if (::stat(path.c_str(), &st) == 0 || !target_missing(errno)) return error;
  return kErrLinkTarget;
}

EntryStat entry_stat_of(const struct stat& st, bool link) {
  return EntryStat{st.st_mode,
                   static_cast<std::uint64_t>(st.st_size),
                   st.st_mtim.tv_sec,
                   static_cast<std::uint64_t>(st.st_dev),
                   static_cast<std::uint64_t>(st.st_ino),
                   link};
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const EntryStat& st) {
  struct stat mode_only {};
  mode_only.st_mode = st.mode;
  std::uint8_t attributes = 0;
  if (S_ISLNK(st.mode)) {
    // Attributes would be read through the link: it has the plain ones.
    mode_only.st_mode = S_IFREG | (st.mode & 07777);
    attributes = default_extended_attributes(host_name, mode_only);
  } else {
    attributes = host_attributes(path, host_name, mode_only);
  }
  DirEntry entry = make_host_entry(std::move(dos_name), std::move(host_name), attributes, st);
  if (st.link) {
    // readlink adds no terminating zero, so the length comes from `n`. On failure the text stays
    // empty.
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n > 0) entry.link_target.assign(target, static_cast<std::size_t>(n));
  }
  return entry;
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, std::uint8_t attributes,
                         const EntryStat& st) {
  DirEntry entry;
  entry.attributes = attributes;
  const DosStamp stamp = host_to_dos_time(static_cast<time_t>(st.mtime));
  entry.date = stamp.date;
  entry.time = stamp.time;
  // Directories and dangling links show size 0, whatever the host reports.
  entry.size = S_ISREG(st.mode) ? st.size : 0;
  entry.dos_name = std::move(dos_name);
  entry.host_name = std::move(host_name);
  entry.identity = {true, st.device, st.inode};
  entry.dangling = S_ISLNK(st.mode);
  return entry;
}

DirEntry make_host_entry(std::string dos_name, std::string host_name, const std::string& path,
                         const struct stat& st) {
  return make_host_entry(std::move(dos_name), std::move(host_name), path, entry_stat_of(st, false));
}

WorkingDirectory::WorkingDirectory(const std::string& path) {
  if (path.empty()) return;
  // The old directory is opened before chdir, so that the destructor can return by descriptor. The
  // working directory is process-wide: relative paths in other threads follow it too.
  previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (previous_ >= 0 && ::chdir(path.c_str()) != 0) {
    ::close(previous_);
    // Marks the object as not engaged, so the destructor neither changes directory nor closes the
    // descriptor twice.
    previous_ = -1;
  }
}

WorkingDirectory::~WorkingDirectory() {
  if (previous_ < 0) return;
  (void)::fchdir(previous_);
  ::close(previous_);
}

}  // namespace dos
