// The DOS services on a Linux host.
//
// HostDos keeps what DOS keeps: the drive letters, the current drive, a
// current directory per drive, the open handles, the running searches, the
// verify flag and the memory arena.  Everything that touches a medium goes
// through the drive of its letter (drive.h); the character devices (PRN,
// CON, NUL, ...) are served here.
//
// The host process's working directory follows the current DOS directory,
// so child programs start where the user is.
//
// When a drive reports a critical error, the critical-error hook is asked;
// Retry repeats the drive call.  Without a hook the call fails with a plain
// error number (write protected 13, not ready 2, write fault and read
// error 37).  Every failing call sets the last error.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <map>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_memory.h"
#include "platform/dos_paths.h"
#include "platform/drive.h"
#include "platform/host_errors.h"

namespace dos {

inline constexpr int kDriveCount = 26;
inline constexpr int kFirstHandle = 5;
inline constexpr int kHandleCount = 250;  // handles 5 to 254
// Searches kept at once.  A caller may drop a search without running it
// to its end (DOS keeps nothing for it); the oldest beyond this many are
// forgotten, and their next find_next ends them.
inline constexpr std::size_t kMaxSearches = 64;
// The longest current directory a drive keeps, as "C:\..." text.
inline constexpr std::size_t kMaxDosPath = 66;

// A drive letter (0 = A) and what serves it.
struct DriveMount {
  int drive = 0;
  std::unique_ptr<Drive> medium;
};

class HostDos final : public Dos {
 public:
  // The start directory follows the host working directory (see
  // start_directory in host_dos_start.cc).  A later mount of the same
  // letter replaces an earlier one.
  explicit HostDos(std::vector<DriveMount> drives,
                   std::uint32_t arena_paragraphs = arena_paragraphs_from_environment());
  ~HostDos() override;
  HostDos(const HostDos&) = delete;
  HostDos& operator=(const HostDos&) = delete;

  void print_string(std::string_view text) override;
  [[noreturn]] void terminate(int code) override;

  int current_drive() override;
  DosStatus select_drive(int drive) override;
  bool drive_valid(int drive) override;
  DosResult<std::string> current_directory(int drive) override;
  DosStatus change_directory(std::string_view path) override;
  DosStatus make_directory(std::string_view path) override;
  DosStatus remove_directory(std::string_view path) override;

  DosStatus find_first(std::string_view pattern, std::uint8_t attributes,
                       FindData& data) override;
  DosStatus find_first_limited(std::string_view pattern, std::uint8_t attributes,
                               const FindLimit& limit, FindData& data) override;
  DosStatus find_next(FindData& data) override;
  void find_close(FindData& data) override;
  DosStatus find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                    bool enter_pseudo, FindData& data,
                                    DirectoryIdentity& searched) override;

  DosResult<int> create_file(std::string_view path, std::uint8_t attributes,
                             CreateMode mode) override;
  DosResult<int> open_file(std::string_view path, OpenMode mode) override;
  DosStatus close_file(int handle) override;
  DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) override;
  DosResult<std::size_t> write_file(int handle, const void* buffer, std::size_t count) override;
  DosResult<std::uint64_t> seek_file(int handle, std::int64_t offset, SeekFrom from) override;
  DosStatus get_file_date_time(int handle, DosDate& date, DosTime& time) override;
  DosResult<FileStamp> file_stamp(int handle) override;
  DosStatus set_file_date_time(int handle, DosDate date, DosTime time) override;

  DosStatus delete_file(std::string_view path) override;
  DosStatus rename(std::string_view from, std::string_view to) override;
  DosResult<std::uint8_t> get_attributes(std::string_view path) override;
  DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override;

  DosResult<std::string> find_volume_label(int drive) override;
  DosStatus create_volume_label(int drive, std::string_view label) override;
  DosStatus rename_volume_label(int drive, std::string_view label) override;

  DiskSpace disk_space(int drive) override;

  void set_verify(bool on) override { verify_ = on; }
  bool verify() override { return verify_; }

  DosDate today() override;
  DosTime now() override;

  DosBlock allocate_memory(std::uint32_t paragraphs) override;
  DosStatus free_memory(std::uint8_t* block) override;
  DosBlock resize_memory(std::uint8_t* block, std::uint32_t paragraphs) override;

  std::optional<std::string> host_path(std::string_view path) override;
  // host_dos_copy.cc
  DirectoryIdentity identity(std::string_view path) override;
  FileIdentity file_identity(std::string_view path) override;
  DosResult<std::uint64_t> entry_identity(std::string_view path) override;
  // host_dos_names.cc
  DosResult<EntryName> entry_name(std::string_view path) override;
  DosResult<std::string> rename_host_name(std::string_view path,
                                          std::string_view host_name) override;
  DosStatus replace_file(std::string_view from, std::string_view to,
                         std::string_view name_of) override;
  DosStatus place_file(std::string_view from, std::string_view to,
                       std::string_view name_of) override;
  DosResult<std::string> kept_name(std::string_view name_of, std::string_view directory) override;
  DosResult<int> create_file_named(std::string_view path, std::uint8_t attributes,
                                   CreateMode mode, std::string_view name_of,
                                   int* unfinished = nullptr) override;
  DosResult<std::size_t> copy_data(int from_handle, int to_handle, std::size_t count) override;
  void hold_paths(bool on) override;
  void mark_finished(int mark) override;

  // host_dos_program_files.cc
  DosResult<int> open_program_file(std::string_view name, std::string& found) override;
  DosResult<int> create_program_file(std::string_view host_path, int* unfinished) override;
  DosStatus replace_program_file(std::string_view from, std::string_view to) override;
  DosStatus delete_program_file(std::string_view host_path) override;

  // host_dos_start.cc
  // What a host path named by the user (on the command line) is to DOS:
  // nothing when no file or directory of that name exists; else the DOS
  // path ("C:\\WORK\\LONGNA~1") of the directory it names, or why it has
  // none: kErrNoEntry (not a directory, or a component without a DOS
  // name), kErrPathTooLong (past 66 characters), kErrOutsideDrives (under
  // no mapped drive's root), or the host's error.  A relative path is taken
  // from the directory the program was started in.
  std::optional<DosResult<std::string>> dos_path_of_host_path(const std::string& host_path);
  // A host path as the shell that started the program meant it: a
  // relative one is joined to the directory the program was started in
  // (the working directory follows the current DOS directory after that).
  std::string launch_relative(const std::string& host_path) const;

  // The arena behind the memory calls (for tests).
  MemoryArena& arena() { return arena_; }

 private:
  struct OpenFile {
    std::unique_ptr<DriveFile> file;
    // A character device or a program file: no drive behind it, so no
    // retry, verify or in-medium copy.
    bool no_drive = false;
    int drive = -1;
    std::string path;                        // drive path, for the verify read
    std::unique_ptr<DriveFile> verify_read;  // opened on the first verified write
  };
  struct Search {
    int drive = 0;
    std::vector<DirEntry> entries;
    std::size_t next = 0;
    std::string pattern;
    std::uint8_t mask = 0;
    std::string label;  // returned first when asked for and present
    // A listing read on demand: `entries` then holds the batch read last,
    // from `next`; `listed` is the listing's next position.
    std::unique_ptr<DirListing> listing;
    std::size_t listed = 0;
    FindLimit limit;
    std::size_t given = 0;  // results given so far
  };
  // Reads the next batch of a listing into the search; false at its end.
  bool read_batch(Search& search);

  // host_dos.cc
  Drive* medium(int drive);
  // host_dos_find.cc: keeps the search and gives its first entry.
  DosStatus start_search(Search search, FindData& data);
  // host_dos_copy.cc
  std::string host_name_of(std::string_view name_of);
  // replace_file (`replacing`) and place_file.
  DosStatus put_file(std::string_view from, std::string_view to, std::string_view name_of,
                     bool replacing);
  void delete_unfinished();
  DosResult<int> create_named(std::string_view path, std::uint8_t attributes, CreateMode mode,
                              std::string_view name_of);
  DosResult<DosPath> resolve(std::string_view path);
  static std::string current_dir_of(int drive, void* self);
  // Asks the hook about a critical drive error; true for Retry.
  bool retry_critical(int drive, int error);
  // Runs `call` on a ready drive, offering critical errors to the hook.
  template <class Result, class Call>
  Result on_drive(int drive, Call call);
  void follow_host_directory();

  // host_dos_start.cc
  void choose_start_directory();
  DosResult<std::pair<int, std::string>> locate_host_directory(const std::string& path, bool whole);

  // host_dos_files.cc
  DosResult<int> add_handle(std::unique_ptr<DriveFile> file, bool no_drive, int drive,
                            std::string path);
  OpenFile* handle_file(int handle);
  DosStatus verify_written(OpenFile& open, std::uint64_t position, const void* buffer,
                           std::size_t count);

  std::array<std::unique_ptr<Drive>, kDriveCount> drives_;
  std::array<std::string, kDriveCount> current_dirs_;
  int current_drive_ = 2;
  // The host working directory when the layer was made, before it
  // followed the start directory.
  std::string launch_directory_;
  std::vector<std::unique_ptr<OpenFile>> handles_;  // index = handle - kFirstHandle
  std::map<std::uint64_t, Search> searches_;  // by age: ids only grow
  // The files marked unfinished by create_file_named and not yet finished,
  // by mark: at an Abort or a fatal error they are deleted through their
  // drive, which also gives back what they took on the medium (a disk
  // image's clusters), before the marks themselves are carried out.
  std::map<int, DosPath> unfinished_;
  std::uint64_t next_search_ = 1;
  bool verify_ = false;
  int holds_ = 0;
  MemoryArena arena_;
};

// A drive letter (0 = A) mapped to a host directory.
struct DriveMapping {
  int drive = 0;
  std::string host_root;
};

// The drives of a run, and the entries of FMDRIVES that named none.
struct DriveTable {
  std::vector<DriveMapping> mappings;
  std::vector<std::string> ignored;  // malformed entries, as written
};

// "C=/srv/dos;D=/mnt/data": letter (either case), "=", absolute host path,
// ";" between entries.  Entries of another shape are left out and kept in
// `ignored`; empty ones (";;", a ";" at the end) are no entries at all.
DriveTable parse_drive_table(std::string_view text);
// The table of `FMDRIVES`; unset, empty or without one well-formed entry:
// C: is "/" and H: is $HOME (the malformed entries still in `ignored`, so
// start-up can say them).
DriveTable drive_table_from_environment();
// True when a mapping's path is a disk image: a regular file, or a
// missing path ending in .img, .ima, .vfd, .dsk or .flp (any case).
bool names_disk_image(const std::string& path);
// A drive for each mapping: a disk image (fat_drive.h) where the path
// names one, else a host directory.
std::vector<DriveMount> mount_host_drives(const std::vector<DriveMapping>& table);
// The DOS services of the program over the drives of the table.
std::unique_ptr<HostDos> make_host_dos(const DriveTable& table);

// The plain error number of a critical drive error (no hook, or Abort).
int critical_to_plain(int error);

template <class Result, class Call>
Result HostDos::on_drive(int drive, Call call) {
  Drive* d = medium(drive);
  // A drive that is not ready fails every call with the critical error
  // itself, so none is asked first (that would cost a look at the medium
  // on every call).
  for (;;) {
    Result result = call(*d);
    if (!is_critical(result.error)) return result;
    if (!retry_critical(drive, result.error)) {
      result.error = critical_to_plain(result.error);
      return result;
    }
  }
}

}  // namespace dos
