/*
 * Keeps DOS attributes and the volume label on a Linux file system. Read-only lives in the owner's
 * write bit and the directory flag in the file type; the extended bits come from a user extended
 * attribute, or from defaults when none can be read. The label is another extended attribute, on
 * the drive's root directory. Setters write an attribute before they take write permission away,
 * because a user attribute cannot be set on a read-only file.
 */
#include "platform/host_attributes.h"

#include <cerrno>
#include <cstdio>
#include <sys/xattr.h>

#include "platform/dos_names.h"
#include "platform/host_errors.h"

namespace dos {
namespace {

constexpr const char* kAttrXattr = "user.DOSATTRIB";
constexpr const char* kLabelXattr = "user.DOSLABEL";
constexpr std::size_t kLabelLength = 11;
// Characters DOS refuses in a volume label.
constexpr std::string_view kLabelRefused = "*?/\\|.,;:+=<>[]\"";

// Only the owner's bit counts: mode 0464 is read-only to DOS although the group may write.
bool read_only_mode(mode_t mode) { return (mode & S_IWUSR) == 0; }

// Parses "0x" + hex digits; Samba may follow them with a NUL and more.
bool parse_attribute_text(const char* text, std::size_t size, std::uint8_t& out) {
  // The text comes straight from getxattr and has no terminator, so each access stays within size.
  // At least one digit must follow the prefix.
  if (size < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  unsigned value = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i < size; ++i) {
    const char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else break;
    // The mask keeps a long digit string from overflowing; the result is then cut to its low byte,
    // so "0x120" yields 0x20.
    value = (value * 16 + d) & 0xffffu;
    ++digits;
  }
  if (digits == 0) return false;
  out = static_cast<std::uint8_t>(value);
  return true;
}

// The stored attribute byte, or false when there is none to be read.
bool read_stored(const std::string& path, std::uint8_t& out) {
  char text[64];
  const ssize_t n = ::getxattr(path.c_str(), kAttrXattr, text, sizeof text);
  // An error, an empty value, one longer than the buffer and one that does not parse all count as
  // nothing stored, and the caller falls back to the defaults.
  return n > 0 && parse_attribute_text(text, static_cast<std::size_t>(n), out);
}

std::string attribute_text(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(byte));
  return text;
}

}  // namespace

std::uint8_t default_extended_attributes(std::string_view host_name, const struct stat& st) {
  std::uint8_t bits = 0;
  if (S_ISREG(st.st_mode)) bits |= kAttrArchive;
  if (is_dot_file(host_name)) bits |= kAttrHidden;
  return bits;
}

std::uint8_t host_attributes(const std::string& path, std::string_view host_name,
                             const struct stat& st) {
  std::uint8_t stored = 0;
  std::uint8_t bits = read_stored(path, stored) ? (stored & kAttrExtended)
                                                : default_extended_attributes(host_name, st);
  if (S_ISDIR(st.st_mode)) bits |= kAttrDirectory;
  if (read_only_mode(st.st_mode)) bits |= kAttrReadOnly;
  return bits;
}

int set_host_attributes(const std::string& path, std::string_view host_name,
                        std::uint8_t attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return host_error(errno, HostOp::kRead);
  const bool want_read_only = (attributes & kAttrReadOnly) != 0;
  const std::uint8_t want_extended = attributes & kAttrExtended;
  // The stored byte repeats the read-only and directory flags, though host_attributes takes both
  // from the live mode.
  const std::uint8_t byte = static_cast<std::uint8_t>(
      want_extended | (want_read_only ? kAttrReadOnly : 0) |
      (S_ISDIR(st.st_mode) ? kAttrDirectory : 0));
  const mode_t mode = st.st_mode & 07777;

  // A user attribute can only be written while the file is writable, so
  // the write bit goes first when it is being given back.
  mode_t now = mode;
  if (read_only_mode(now) && !want_read_only) {
    now = mode | S_IWUSR;
    if (::chmod(path.c_str(), now) != 0) return host_error(errno, HostOp::kWrite);
  }

  std::uint8_t stored = 0;
  const bool has_stored = read_stored(path, stored);
  // With nothing stored, an attribute is written only if the wanted bits differ from the defaults,
  // so ordinary files carry none. With one stored, the whole byte is compared, so a change of
  // read-only alone rewrites it too.
  const bool write_stored = has_stored
                                ? stored != byte
                                : want_extended != default_extended_attributes(host_name, st);
  if (write_stored) {
    const std::string text = attribute_text(byte);
    int result = ::setxattr(path.c_str(), kAttrXattr, text.data(), text.size(), 0);
    // Reached when the file is read-only and is to stay so: mode 0444 becomes 0644 for the second
    // try and then goes back to 0444.
    if (result != 0 && errno == EACCES && read_only_mode(now) &&
        ::chmod(path.c_str(), now | S_IWUSR) == 0) {
      result = ::setxattr(path.c_str(), kAttrXattr, text.data(), text.size(), 0);
      // The chmod that restores the mode may overwrite errno, which the error mapping below still
      // needs.
      const int saved = errno;
      ::chmod(path.c_str(), now);
      errno = saved;
    }
    if (result != 0) {
      const int error = host_error(errno, HostOp::kWrite);
      // Undoes the write bit given back above, so a failed call leaves the mode as it found it.
      if (now != mode) ::chmod(path.c_str(), mode);
      return error;
    }
  }

  if (want_read_only && !read_only_mode(now)) {
    // Drops the write bits of owner, group and others together: 0664 becomes 0444.
    if (::chmod(path.c_str(), now & ~mode_t{0222}) != 0) return host_error(errno, HostOp::kWrite);
  }
  return kErrNone;
}

// Works on the descriptor of a file just created, so no path is looked up again. When the wanted
// bits equal the defaults and read-only is not asked for, it makes no system call.
int set_new_file_attributes(int fd, std::string_view host_name, std::uint8_t attributes) {
  const std::uint8_t want_extended = attributes & kAttrExtended;
  const bool want_read_only = (attributes & kAttrReadOnly) != 0;
  // A file just created is a regular file: its defaults need no fstat.
  const std::uint8_t plain =
      static_cast<std::uint8_t>(kAttrArchive | (is_dot_file(host_name) ? kAttrHidden : 0));
  if (want_extended != plain) {
    const std::string text = attribute_text(
        static_cast<std::uint8_t>(want_extended | (want_read_only ? kAttrReadOnly : 0)));
    if (::fsetxattr(fd, kAttrXattr, text.data(), text.size(), 0) != 0) {
      return host_error(errno, HostOp::kWrite);
    }
  }
  if (!want_read_only) return kErrNone;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return host_error(errno, HostOp::kRead);
  // Permission is checked when a file is opened, so the caller can go on writing through this
  // descriptor after the mode turns read-only.
  if (::fchmod(fd, st.st_mode & 07777 & ~mode_t{0222}) != 0) return host_error(errno, HostOp::kWrite);
  return kErrNone;
}

DosResult<std::string> read_volume_label(const std::string& root) {
  // The spare byte leaves room for a full label stored with a trailing NUL.
  char text[kLabelLength + 1];
  const ssize_t n = ::getxattr(root.c_str(), kLabelXattr, text, sizeof text);
  if (n < 0) {
    // No such attribute, or a file system without extended attributes, means the drive has no
    // label; it is not a failure of the medium.
    if (errno == ENODATA || errno == ENOTSUP) return {{}, kErrNoEntry};
    // A stored label longer than a label can be is cut, not refused.
    if (errno != ERANGE) return {{}, host_error(errno, HostOp::kRead)};
    char big[256];
    const ssize_t m = ::getxattr(root.c_str(), kLabelXattr, big, sizeof big);
    if (m < 0) return {{}, host_error(errno, HostOp::kRead)};
    return {std::string(big, kLabelLength), kErrNone};
  }
  // The value has no terminator, so its length comes from n. Trailing padding is taken off, and a
  // label of nothing but padding counts as none.
  std::string label(text, static_cast<std::size_t>(n));
  while (!label.empty() && (label.back() == '\0' || label.back() == ' ')) label.pop_back();
  if (label.empty()) return {{}, kErrNoEntry};
  return {label, kErrNone};
}

DosStatus write_volume_label(const std::string& root, std::string_view label) {
  std::string text(label);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // Measured after the trailing spaces are gone, so a short name padded past 11 characters is
  // accepted.
  if (text.size() > kLabelLength) return {kErrInvalid};
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || kLabelRefused.find(c) != std::string_view::npos) {
      return {kErrInvalid};
    }
  }
  if (text.empty()) {
    // Removing a label that is not there counts as success, so clearing twice is harmless.
    if (::removexattr(root.c_str(), kLabelXattr) != 0 && errno != ENODATA) {
      return {host_error(errno, HostOp::kWrite)};
    }
    return {};
  }
  if (::setxattr(root.c_str(), kLabelXattr, text.data(), text.size(), 0) != 0) {
    return {host_error(errno, HostOp::kWrite)};
  }
  return {};
}

}  // namespace dos
