// One drive letter's file system, behind one interface.
//
// The DOS layer (host_dos.h) keeps drive letters, current directories,
// handles and searches; everything that touches the medium goes through a
// `Drive`.  The host-directory kind (host_drive.h) serves a directory of the
// Linux file system, the disk-image kind (fat_drive.h) a FAT12 or FAT16
// image file; nothing here assumes that a drive has host paths.
//
// Paths given to a drive are absolute within it, already upper-cased and
// normalised by the DOS layer: "\" for the root, "\DIR\FILE.TXT" below it.
// Each name is a DOS name (direct or alias) of its directory.
//
// Errors: a DOS error number, or kCritical + a critical-error code when the
// medium itself failed (the DOS layer then asks the critical-error hook and
// repeats the call on Retry).
//
// Every member is pure virtual: a drive kind, or a wrapper around one,
// that leaves a call out does not compile.  What the DOS layer needs of a
// medium beyond files and directories is asked of the drive too:
//   - identity: a pair of numbers that two paths share exactly when they
//     reach the same file or directory (DirEntry::identity and identity()),
//     so that a copy can refuse a file onto itself and a window can tell
//     that a name now leads to another file than the one it listed;
//   - mark_unfinished: a file being written that must not outlive an
//     abnormal end of the program (Abort, a fatal error, a fatal signal).
// tests/platform/drive_contract.h is the suite every drive kind runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"

namespace dos {

// Critical-error codes carried in a drive error as kCritical + code.
enum : int {
  kCritical = 0x100,
  kCriticalWriteProtected = 0,
  kCriticalNotReady = 2,
  kCriticalWriteFault = 10,
  kCriticalReadError = 11,
};
inline bool is_critical(int error) { return error >= kCritical; }

// One entry of a directory as DOS sees it.
struct DirEntry {
  std::string dos_name;   // 8.3 name, upper case ("." and ".." too)
  std::string host_name;  // the name on the medium (empty for "." and "..")
  std::uint8_t attributes = 0;
  // A symbolic link whose target is missing: see link_target.
  bool dangling = false;
  DosDate date = 0;
  DosTime time = 0;
  std::uint64_t size = 0;
  // What the entry is on the medium: a host drive gives the device and
  // inode; a disk image gives numbers of its own that stay with the file
  // while it exists (the image's number and the entry's directory slot,
  // say).  `known` false when the drive cannot tell.
  FileIdentity identity;
  // For a symbolic link, what it points to (the text of the link, empty
  // for anything else).  A link is otherwise what it leads to; one whose
  // target is missing (`dangling`) is an empty file with the link's own
  // date, which only the link itself answers for (remove, rename).
  std::string link_target;
};

// One number for what a listing showed under a DOS name: its host name and
// identity together (0 when the identity is unknown).  The same number
// again means the name still leads to the same file by the same host name.
std::uint64_t listed_identity(const DirEntry& entry);

// The entries of one directory as a search goes through them: every DOS
// name at once (an alias depends on all the names of its directory), the
// rest of each entry (attributes, date, time, size, identity) read only
// when asked for, so that a reader that stops early asks the medium about
// no more names than it took.  What it holds does not change with later
// changes of the directory.
class DirListing {
 public:
  virtual ~DirListing() = default;
  // Entries in read_directory's order.
  virtual std::size_t size() const = 0;
  virtual std::string_view dos_name(std::size_t i) const = 0;
  // Appends the whole entry of each position; an entry gone since the
  // names were read comes with an empty dos_name.  Positions are read
  // together (a drive may spread them over threads).
  virtual void read_entries(const std::vector<std::size_t>& positions,
                            std::vector<DirEntry>& out) = 0;
};

// A listing of entries read whole before (for drives that read a
// directory at one go).
std::unique_ptr<DirListing> listing_of_entries(std::vector<DirEntry> entries);

// An open file of a drive.  Closing happens in close() or the destructor.
class DriveFile {
 public:
  virtual ~DriveFile() = default;
  virtual DosResult<std::size_t> read(void* buffer, std::size_t count) = 0;
  virtual DosResult<std::size_t> write(const void* buffer, std::size_t count) = 0;
  virtual DosResult<std::uint64_t> seek(std::int64_t offset, SeekFrom from) = 0;
  virtual DosStatus get_date_time(DosDate& date, DosTime& time) = 0;
  virtual DosStatus set_date_time(DosDate date, DosTime time) = 0;
  // See Dos::file_stamp.
  virtual DosResult<FileStamp> stamp() = 0;
  // Flushes what was written to the medium (used while verify is on).
  virtual DosStatus sync() = 0;
  // Copies up to `count` bytes from this file's position into `target` at
  // its position inside the medium, fewer only at the end of this file, and
  // keeps its holes; error 22 with nothing copied when the pair cannot be
  // copied so (a drive without the means returns just that).
  virtual DosResult<std::size_t> copy_to(DriveFile& target, std::size_t count) = 0;
  virtual DosStatus close() = 0;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // False when the medium is missing or unreadable ("not ready"); every
  // other call then fails with kCritical + kCriticalNotReady.
  virtual bool ready() = 0;

  // Every entry of a directory in a stable order ("." and ".." first below
  // the root).  Hidden and system entries are included; the caller filters.
  virtual DosResult<std::vector<DirEntry>> read_directory(std::string_view directory) = 0;
  // The same entries as a listing read on demand (see DirListing).
  virtual DosResult<std::unique_ptr<DirListing>> list_directory(std::string_view directory) = 0;
  // For a walk of the tree: the directories below `directory`, with the
  // DOS and host names read_directory gives them, in its order, without "."
  // and ".." and without the entries that are not directories (which the
  // drive need not look at beyond their names).  Each has the directory
  // bit; its other attributes, date, time and identity need not be read
  // (a host drive reads none of them).  In `identity` what the directory is, as
  // identity() tells, taken from the directory as it is read.  A directory
  // of a pseudo file system is read only when `enter_pseudo`: otherwise
  // the list is empty.  A directory that cannot be read still gets its
  // identity where the drive can tell it.
  virtual DosResult<std::vector<DirEntry>> read_subdirectories(std::string_view directory,
                                                               bool enter_pseudo,
                                                               DirectoryIdentity& identity) = 0;
  // The entry a path names (the root gives a directory entry named "\").
  virtual DosResult<DirEntry> stat(std::string_view path) = 0;
  // The host name of the entry a path names ("" when none): its stat
  // without the attributes and times.
  virtual std::string host_name(std::string_view path) = 0;
  // Whether the drive keeps names of its own beside the DOS names (a host
  // directory does; a disk image holds DOS names only, and gives each
  // entry its DOS name as host name).
  virtual bool keeps_host_names() = 0;
  // Gives the entry at `path` the host name `host_name` in its directory,
  // never replacing another entry (17), and returns the DOS name it shows
  // under now.  22 for a name that cannot be one (empty, ".", "..", a "/"
  // or NUL in it, longer than the medium takes); kErrDosNamesOnly on a
  // drive that keeps no host names.
  virtual DosResult<std::string> rename_host(std::string_view path, std::string_view host_name) = 0;
  // The identity of the file or directory a path names (see DirEntry), and
  // for a directory whether it belongs to a pseudo file system that is
  // never to be scanned (proc, sysfs, ...; never so on a disk image).
  // Unknown when nothing has that name or the drive cannot tell.
  virtual DirectoryIdentity identity(std::string_view path) = 0;

  virtual DosResult<std::unique_ptr<DriveFile>> open(std::string_view path, OpenMode mode) = 0;
  // A new file gets the lower-case host name of its DOS name, or
  // `host_name` when given (a copy or move that keeps a file's DOS name
  // keeps its host name).
  virtual DosResult<std::unique_ptr<DriveFile>> create(std::string_view path,
                                                       std::uint8_t attributes, CreateMode mode,
                                                       std::string_view host_name = {}) = 0;
  virtual DosStatus remove(std::string_view path) = 0;
  // Never replaces an existing entry (17).
  virtual DosStatus rename(std::string_view from, std::string_view to,
                           std::string_view host_name = {}) = 0;
  // Puts `from` in the place of `to` in one step, replacing an existing
  // file (which keeps its host name); a new `to` gets `host_name` as
  // create() does.  `to` may not be a directory or read-only (13).
  virtual DosStatus replace(std::string_view from, std::string_view to,
                            std::string_view host_name = {}) = 0;
  virtual DosStatus make_directory(std::string_view path, std::string_view host_name = {}) = 0;
  virtual DosStatus remove_directory(std::string_view path) = 0;
  virtual DosStatus set_attributes(std::string_view path, std::uint8_t attributes) = 0;

  // The volume label: error 2 when the drive has none.
  virtual DosResult<std::string> label() = 0;
  virtual DosStatus set_label(std::string_view label) = 0;

  virtual DiskSpace space() = 0;

  // The host path of a DOS path, for drives served by host files; nullopt
  // for the others (a disk image) and for names that do not exist.
  virtual std::optional<std::string> host_path(std::string_view path) = 0;

  // See Dos::hold_paths; the drive's holds do not nest (the DOS layer counts).
  // A drive with nothing to keep between lookups does nothing.
  virtual void hold_paths(bool on) = 0;

  // Marks the file at `path`, just created by this drive, unfinished: should
  // the program end before the DOS layer clears the mark (clear_unfinished in
  // unfinished_files.h), the file is undone.  The mark is one of the shared
  // registry's: a host drive registers the host path (mark_unfinished_path,
  // removed with unlink(2)); a drive that has no host path for it registers
  // the bytes that take the new entry out of its medium
  // (mark_unfinished_patch), which the registry writes at the end.  Either
  // must be safe in a signal handler, so everything is prepared here.
  // -1 when no mark could be kept (the file is then not undone).
  virtual int mark_unfinished(std::string_view path) = 0;
};

}  // namespace dos
