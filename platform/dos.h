// The DOS services as the rest of the program sees them.
//
// Everything above platform/ reaches files, directories, drives, memory
// blocks, the clock and the verify flag only through the `Dos` interface
// below.  The host implementation (host_dos.h) maps it onto the Linux file
// system as docs/platform.md describes; tests wrap it (dos_wrapper.h) to
// inject faults.  Paths are DOS paths: an optional drive letter and colon,
// backslashes (a forward slash counts as one), names matched against the
// 8.3 names of their directory, case-insensitive.
//
// Errors are values: every call that can fail returns a `DosStatus` or a
// `DosResult<T>` carrying the error number of the message table (2 "No such
// file or directory", 13 "Permission denied", ...).  A failing call also
// stores its number as the last error (`dos_last_error`), which message
// boxes with the "append system message" flag read.
//
// Critical errors (write-protected medium, I/O error, drive not ready) are
// first offered to the critical-error hook (set by the interrupt handlers of
// the user interface): Retry repeats the host call, Abort never returns.
// With no hook installed the call fails with its error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

using DosDate = std::uint16_t;  // (year - 1980) * 512 + month * 32 + day
using DosTime = std::uint16_t;  // hour * 2048 + minute * 32 + seconds / 2

// Attribute bits of a directory entry.
enum : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  // Not a DOS bit: in a selection of attributes, the files that have none
  // of read-only, hidden, system and archive.
  kAttrNormal = 0x40,
  // What a copy takes over from its source (before it adds the archive bit).
  kAttrCopied = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive,
  // A search that finds every file and directory, hidden and system ones too.
  kAttrSearchAll = kAttrHidden | kAttrSystem | kAttrDirectory,
};

// Error numbers of the message table.
enum : int {
  kErrNone = 0,
  kErrNoEntry = 2,        // ENOENT, ENOTDIR
  kErrArgList = 7,        // E2BIG
  kErrExecFormat = 8,     // ENOEXEC
  kErrBadHandle = 9,      // EBADF
  kErrNoMemory = 12,      // ENOMEM
  kErrAccess = 13,        // EACCES, EPERM, ENOTEMPTY, EBUSY
  kErrExists = 17,        // EEXIST
  kErrCrossDevice = 18,   // EXDEV
  kErrInvalid = 22,       // EINVAL, ENAMETOOLONG
  kErrTooManyOpen = 24,   // EMFILE, ENFILE
  kErrNoSpace = 28,       // ENOSPC, EDQUOT
  kErrMath = 33,          // EDOM
  kErrRange = 34,         // ERANGE
  kErrUnknown = 37,       // anything else
};

// Error numbers of this layer's own, beside the message table: a reason the
// host tells exactly where DOS would give a number of the table that says
// less.  Each has a system message of its own (ui::error_message); code
// that asks only whether a call failed takes them as any other error.
enum : int {
  kErrNotEmpty = 64,  // remove_directory: the directory still holds entries
  // A disk image whose own structure is damaged (a FAT chain that loops or
  // joins another, a zeroed FAT, an image cut inside its data): every
  // change is refused with it, and a read that meets the damage fails.
  kErrDamaged = 65,
  // open, create: the name is a symbolic link whose target is missing
  kErrLinkTarget = 66,
  // rename_host_name: the drive keeps DOS names only (a disk image)
  kErrDosNamesOnly = 67,
  // A directory that exists but whose DOS path would pass the 66
  // characters DOS keeps for a current directory.
  kErrPathTooLong = 68,
  // A host directory that lies under no drive's root, so it has no DOS
  // path at all.
  kErrOutsideDrives = 69,
};

struct [[nodiscard]] DosStatus {
  int error = kErrNone;
  bool ok() const { return error == kErrNone; }
};

template <class T>
struct [[nodiscard]] DosResult {
  T value{};
  int error = kErrNone;
  bool ok() const { return error == kErrNone; }
};

// The 43-byte find record (the DTA of find first / find next).  The named
// fields are the ones the program relies on; `search` is the layer's own
// state of the search and must be left alone by callers.
struct FindData {
  std::uint8_t attribute = 0;  // DTA offset 21
  DosTime time = 0;            // offset 22
  DosDate date = 0;            // offset 24
  std::uint32_t size = 0;      // offset 26: the size, saturated at 4 GiB - 1
  char name[13] = {};          // offset 30: the 8.3 name, zero-terminated
  std::uint64_t full_size = 0; // the true 64-bit size (host extension)
  // What the entry found is on its medium, by host name and identity as
  // one number (host extension, see Dos::entry_identity); 0 when the
  // drive cannot tell.
  std::uint64_t identity = 0;
  std::uint64_t search = 0;    // search handle; 0 = none
  // The entry's name on its medium (host extension): a host drive's own
  // name, which may be long, lower case or any bytes but "/" and NUL; the
  // DOS name on a drive that keeps no other (a disk image).
  std::string host_name;
  // For a symbolic link, the text of the link (empty for anything else);
  // `dangling_link` when its target is missing: the entry is then an
  // empty file with the link's own date.
  std::string link_target;
  bool dangling_link = false;
};

// What a reader of a search will take of it (Dos::find_first_limited): at
// most `most` results, and only names `accept` allows (tested on the DOS
// name alone, before the medium is asked anything else about the entry).
struct FindLimit {
  std::size_t most = static_cast<std::size_t>(-1);
  bool (*accept)(void* context, std::string_view dos_name) = nullptr;
  void* context = nullptr;
};

enum class OpenMode : std::uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };
enum class CreateMode : std::uint8_t {
  kReplace,    // 3Ch: create or truncate
  kExclusive,  // 5Bh: fail with 17 when the name exists
  // As 5Bh, for a file that is to take another name when it is complete
  // (replace_file, place_file): where the medium can (a host drive whose
  // file system makes unnamed files), it has no directory entry until then
  // and is reached only by the path it was made under, so no listing shows
  // it and nothing of it outlives the program, even SIGKILL; elsewhere it
  // is an ordinary new file of that name.
  kTemporary,
};
enum class SeekFrom : std::uint8_t { kStart = 0, kCurrent = 1, kEnd = 2 };

// Disk free space (36h) in bytes, 64-bit; all 0 for an invalid drive.
struct DiskSpace {
  bool valid = false;
  std::uint32_t bytes_per_cluster = 0;
  std::uint64_t free_bytes = 0;
  std::uint64_t total_bytes = 0;
};

// A DOS memory block (48h): `memory` is null on failure, when `largest`
// holds the largest free block in paragraphs.
struct DosBlock {
  std::uint8_t* memory = nullptr;
  std::uint32_t paragraphs = 0;
  std::uint32_t largest = 0;
  int error = kErrNone;
};

// What the critical-error hook is told: the DOS device error word (bit 15
// clear for a disk error, low byte the drive, 0 = A), the error code (0
// write protected, 2 drive not ready, 10 write fault, 11 read error) and,
// for a character device, its name.
struct CriticalError {
  std::uint16_t device_word = 0;
  std::uint8_t code = 0;
  std::string device_name;
};
enum class CriticalAnswer { kRetry, kAbort };

// What a directory is on its medium (host extension), so that a tree scan
// can tell when two paths reach the same directory.  `known` is false when
// the drive cannot tell.
struct DirectoryIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool pseudo = false;  // a pseudo file system (proc, sysfs, ...): never scanned
};
using CriticalErrorHook = CriticalAnswer (*)(const CriticalError&);

// What an open file is now (host extension): its size and the times of its
// last changes, so that whoever keeps bytes read from it can tell when they
// may no longer be the file's.  The times count in the drive's own units
// (a host drive: nanoseconds since the epoch).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // the last change of the data
  std::int64_t changed = 0;   // the last change of the data or of the entry
  // False while the last change is so recent that a further one could
  // leave the same times (platform/change_times.h): the stamp cannot then
  // vouch for the bytes.
  bool settled = false;
  bool same_as(const FileStamp& other) const {
    return size == other.size && modified == other.modified && changed == other.changed;
  }
};

// What a file is on its medium (host extension), so that a copy can tell
// when source and destination are one file under two names (links,
// aliases, ".."); `known` is false when the drive cannot tell.
struct FileIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

// What Dos::entry_name tells of an entry (host extension).
struct EntryName {
  std::string host_name;  // as FindData::host_name
  std::string link_target;
  bool dangling_link = false;
  std::uint64_t identity = 0;  // as FindData::identity
  bool host_names = false;     // the drive keeps host names beside DOS names
};

class Dos {
 public:
  virtual ~Dos() = default;

  // 09h: text to the console, before the screen is taken (up to "$").
  virtual void print_string(std::string_view text) = 0;
  // 4Ch: end the process with the code.
  [[noreturn]] virtual void terminate(int code) = 0;

  // 19h / 0Eh: drives count from 0 = A.
  virtual int current_drive() = 0;
  virtual DosStatus select_drive(int drive) = 0;
  // 1Ch: whether the drive (1 = A, 0 = current) exists and is ready.
  virtual bool drive_valid(int drive) = 0;
  // 47h: the current directory of a drive (0 = current, 1 = A), without
  // drive or leading backslash ("" at the root).
  virtual DosResult<std::string> current_directory(int drive) = 0;
  virtual DosStatus change_directory(std::string_view path) = 0;  // 3Bh
  virtual DosStatus make_directory(std::string_view path) = 0;    // 39h
  // 3Ah: kErrNotEmpty for a directory that holds entries, 13 for the root,
  // a drive's current directory or one the medium refuses to remove.
  virtual DosStatus remove_directory(std::string_view path) = 0;

  // 4Eh / 4Fh.  The pattern's last component may hold * and ?.  Entries
  // with hidden, system or directory bits are found only when the mask
  // holds them; the volume bit asks for the label.  Error 2 (18 in DOS)
  // ends the search; find_close releases a search not run to its end.
  virtual DosStatus find_first(std::string_view pattern, std::uint8_t attributes,
                               FindData& data) = 0;
  // find_first for a reader that stops early: names `limit` refuses are
  // passed over as if the pattern had not matched them, and the layer asks
  // the medium about no more entries than the reader can still take
  // (attributes, times and sizes of the rest are never read).  find_next
  // goes on counting against `limit.most`; a search taken further than
  // that still gives every entry, reading the rest as it goes.
  virtual DosStatus find_first_limited(std::string_view pattern, std::uint8_t attributes,
                                       const FindLimit& limit, FindData& data) = 0;
  virtual DosStatus find_next(FindData& data) = 0;
  virtual void find_close(FindData& data) = 0;

  // 3Ch / 5Bh, 3Dh, 3Eh, 3Fh, 40h, 42h.  Devices (PRN, AUX, CON, ...) open
  // by name like files.
  virtual DosResult<int> create_file(std::string_view path, std::uint8_t attributes,
                                     CreateMode mode) = 0;
  virtual DosResult<int> open_file(std::string_view path, OpenMode mode) = 0;
  virtual DosStatus close_file(int handle) = 0;
  virtual DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) = 0;
  virtual DosResult<std::size_t> write_file(int handle, const void* buffer,
                                            std::size_t count) = 0;
  virtual DosResult<std::uint64_t> seek_file(int handle, std::int64_t offset,
                                             SeekFrom from) = 0;
  // 5700h / 5701h.
  virtual DosStatus get_file_date_time(int handle, DosDate& date, DosTime& time) = 0;
  virtual DosStatus set_file_date_time(int handle, DosDate date, DosTime time) = 0;
  // The stamp of an open file (host extension, see FileStamp): two settled
  // stamps are the same exactly when neither the data nor the entry changed
  // between them.  22 for a device; critical errors are not offered to the
  // hook here (the read that follows meets them).
  virtual DosResult<FileStamp> file_stamp(int handle) = 0;

  virtual DosStatus delete_file(std::string_view path) = 0;  // 41h
  // 56h: never replaces an existing name (17).  Both names on one drive.
  virtual DosStatus rename(std::string_view from, std::string_view to) = 0;
  virtual DosResult<std::uint8_t> get_attributes(std::string_view path) = 0;  // 4300h
  virtual DosStatus set_attributes(std::string_view path, std::uint8_t attributes) = 0;

  // Volume label of a drive (0 = A) through the FCB calls 11h, 16h, 17h:
  // find gives error 2 when there is none.
  virtual DosResult<std::string> find_volume_label(int drive) = 0;
  virtual DosStatus create_volume_label(int drive, std::string_view label) = 0;
  virtual DosStatus rename_volume_label(int drive, std::string_view label) = 0;

  // 36h (drive 1 = A, 0 = current).
  virtual DiskSpace disk_space(int drive) = 0;

  // 2Eh / 54h.
  virtual void set_verify(bool on) = 0;
  virtual bool verify() = 0;

  // 2Ah / 2Ch: local date and time now.
  virtual DosDate today() = 0;
  virtual DosTime now() = 0;

  // 48h / 49h / 4Ah: blocks of the DOS memory arena.
  virtual DosBlock allocate_memory(std::uint32_t paragraphs) = 0;
  virtual DosStatus free_memory(std::uint8_t* block) = 0;
  virtual DosBlock resize_memory(std::uint8_t* block, std::uint32_t paragraphs) = 0;

  // The host path of a DOS path, where the drive has one (host-directory
  // drives do, disk images do not); used to start child programs.
  virtual std::optional<std::string> host_path(std::string_view path) = 0;

  // The calls below are this layer's own, beyond what DOS offers.  Each is
  // pure virtual, so a wrapper that forgets one does not compile; a layer
  // without the means answers as each says ("unknown", 22).

  // The identity of the directory a DOS path names.
  virtual DirectoryIdentity identity(std::string_view path) = 0;
  // Find first for a walk of the tree: the directories below `directory`
  // (a DOS path, no pattern) as find_first(directory\*.*, attributes)
  // gives them, without "." and ".." and without the files (which the
  // layer need not look at beyond their names), and with no more than the
  // drive's walk listing tells of them (Drive::read_subdirectories: a host
  // drive gives the directory bit, and the hidden bit of a name beginning
  // with a dot, and no date, time or identity); find_next and find_close
  // go on as for any search.  `searched` tells what the directory is (as
  // identity() does), taken from the directory as it is read.  A
  // directory of a pseudo file system is read only with `enter_pseudo`;
  // otherwise, as for a directory with no directories below it, error 2.
  // A directory that cannot be read fails as find_first does, with its
  // identity still given where the drive can tell it.
  virtual DosStatus find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                            bool enter_pseudo, FindData& data,
                                            DirectoryIdentity& searched) = 0;
  // The identity of the file (or directory) a DOS path names, so that a
  // copy can tell one file under two names.
  virtual FileIdentity file_identity(std::string_view path) = 0;
  // What find_first would give as FindData::identity for the path now:
  // error 2 when nothing has that name, another error when the drive could
  // not be asked (critical errors are not offered to the hook here; the
  // call that follows meets them), 0 for a device or a drive that cannot
  // tell.  A window compares it with what it listed before it acts.
  virtual DosResult<std::uint64_t> entry_identity(std::string_view path) = 0;
  // What a listing tells of the entry at a path beyond its DOS entry, for
  // an entry a window takes in after its read: the host name, link and
  // identity as find_first gives them, and whether the drive keeps host
  // names at all.  Errors as entry_identity; a device is its own name.
  virtual DosResult<EntryName> entry_name(std::string_view path) = 0;
  // Gives the entry at `path` (a file or directory) the host name
  // `host_name` in its own directory and returns the DOS name it now
  // shows under.  Never replaces another entry (17); 22 for a name that
  // cannot be one (empty, ".", "..", "/" or NUL in it, too long);
  // kErrDosNamesOnly on a drive that keeps no host names; 13 for the root
  // or a device.
  virtual DosResult<std::string> rename_host_name(std::string_view path,
                                                  std::string_view host_name) = 0;
  // Puts the file `from` in the place of `to`, replacing an existing `to`
  // in one step (unlike rename).  Both on one drive (else 18); `to` may not
  // be a directory or read-only (13).  An existing `to` keeps its host
  // name; a new one takes the host name of `name_of` (a DOS path, any
  // drive) when that shows under the same DOS name.
  virtual DosStatus replace_file(std::string_view from, std::string_view to,
                                 std::string_view name_of) = 0;
  // Gives the file `from` the name `to`, which no entry may hold (17 when
  // one does: nothing is replaced), as rename does for files; a new name
  // takes the host name of `name_of` as replace_file gives it.  Both on
  // one drive (else 18).  A copy written under a temporary name takes its
  // own name so.
  virtual DosStatus place_file(std::string_view from, std::string_view to,
                               std::string_view name_of) = 0;
  // The DOS name that a copy of `name_of` (a DOS path, any drive) which
  // keeps its name takes in `directory` (a DOS path).  Mostly the name it
  // has: but a host name that shows under an alias only because its own
  // directory holds another name that differs from it in case (a.txt
  // beside A.TXT) takes, in a directory that has no entry of that name,
  // the name it shows under there as a new entry (A.TXT), so the copy is
  // written under the source's host name; where the directory holds the
  // same host name, the name that one shows under.  Error 2 when
  // `name_of` does not exist.
  virtual DosResult<std::string> kept_name(std::string_view name_of,
                                           std::string_view directory) = 0;
  // Creates a file as create_file does, giving it the host name of
  // `name_of` (a DOS path, any drive) when that shows under the same DOS
  // name, so a copy keeps a long host name.  With `unfinished`, the new
  // file is also marked unfinished in the same step (no signal can end the
  // program between the two), the mark stored there (-1: none kept):
  // should the program end before mark_finished (Abort in the
  // critical-error box, a fatal error, a fatal signal), the file is removed.
  virtual DosResult<int> create_file_named(std::string_view path, std::uint8_t attributes,
                                           CreateMode mode, std::string_view name_of,
                                           int* unfinished = nullptr) = 0;
  // Copies up to `count` bytes from the position of one open file to the
  // position of another inside the medium, moving both; returns how many,
  // fewer than `count` only at the end of the source (as it stood when it
  // was opened).  Holes of the source stay holes.  Error 22 with nothing
  // copied means the pair cannot be copied this way (devices, verify on,
  // other media, a source that cannot tell its size): use read_file and
  // write_file from where it stopped.
  virtual DosResult<std::size_t> copy_data(int from_handle, int to_handle, std::size_t count) = 0;
  // Brackets one short operation on a few paths (one file copy): until the
  // matching hold_paths(false) the layer may take the directories of a
  // path it resolved since the first hold_paths(true) as still where they
  // were, instead of checking each on the medium again.  The layer's own
  // changes are always seen.  Holds nest.
  virtual void hold_paths(bool on) = 0;
  // The file marked by create_file_named is finished (or gone): it stays.
  virtual void mark_finished(int mark) = 0;

  // The program's own files (FM.CFG, fm.hlp; platform/program_files.h):
  // host files named by host path, as they may lie under no drive.  Their
  // handles read, seek, write and close like any other.  A medium fault on
  // them is a plain error (13 for a write-protected disk, 37 for an I/O
  // error), never offered to the critical-error hook: Retry cannot help a
  // read-only medium, and Abort would end the program over a file the user
  // never named.
  //
  // Finds `name` in the program files' search order and opens it for
  // reading; `found` takes its host path, links resolved (where it is
  // replaced).  Error 2 when no place holds one.
  virtual DosResult<int> open_program_file(std::string_view name, std::string& found) = 0;
  // Creates the host file for writing, exclusively (17 when the name
  // exists), after the directories above it that are missing (mode 0700:
  // they hold one user's settings), and marks it unfinished as
  // create_file_named does.
  virtual DosResult<int> create_program_file(std::string_view host_path, int* unfinished) = 0;
  // Puts the host file `from` in the place of `to` in one step, once its
  // bytes are on the disk.  An existing `to` must be a regular file the
  // user may write (13), and lends `from` its permissions.
  virtual DosStatus replace_program_file(std::string_view from, std::string_view to) = 0;
  virtual DosStatus delete_program_file(std::string_view host_path) = 0;
};

// The one instance in use; set at start-up (or by tests).
Dos& dos();
void set_dos(Dos* services);
// Whether set_dos has installed an instance (unit tests may run without).
bool dos_installed();

// Last error number of a failing DOS call.
int dos_last_error();
void set_dos_last_error(int error);

// The critical-error hook; null while the handlers are removed.
void set_critical_error_hook(CriticalErrorHook hook);
CriticalErrorHook critical_error_hook();

// For its lifetime no critical error is offered to the hook: each comes
// back as its plain error (13 write protected, 2 not ready, 37 a fault).
// For writes of the program's own files (the tree file), which a medium
// may refuse for good: there the box would leave only Retry, which cannot
// help, or Abort, which ends the program.
class CriticalErrorsPlain {
 public:
  CriticalErrorsPlain() : saved_(critical_error_hook()) { set_critical_error_hook(nullptr); }
  ~CriticalErrorsPlain() { set_critical_error_hook(saved_); }
  CriticalErrorsPlain(const CriticalErrorsPlain&) = delete;
  CriticalErrorsPlain& operator=(const CriticalErrorsPlain&) = delete;

 private:
  CriticalErrorHook saved_;
};

}  // namespace dos
