// Wrappers around the DOS interface for tests.
//
// DosWrapper forwards every call to another Dos (the interface is pure
// virtual, so a call left out would not compile); a test derives from it
// and overrides the calls it wants to change.  FaultyDos makes chosen calls
// fail, so the error paths of file commands run against real files and
// through the same calls the program makes (a copy's file is created by
// create_file_named, marked unfinished, with its host name kept).
#pragma once

#include "platform/dos.h"

namespace test {

class DosWrapper : public dos::Dos {
 public:
  explicit DosWrapper(dos::Dos& target) : target_(target) {}
  dos::Dos& target() { return target_; }

  void print_string(std::string_view text) override;
  [[noreturn]] void terminate(int code) override;
  int current_drive() override;
  dos::DosStatus select_drive(int drive) override;
  bool drive_valid(int drive) override;
  dos::DosResult<std::string> current_directory(int drive) override;
  dos::DosStatus change_directory(std::string_view path) override;
  dos::DosStatus make_directory(std::string_view path) override;
  dos::DosStatus remove_directory(std::string_view path) override;
  dos::DosStatus find_first(std::string_view pattern, std::uint8_t attributes,
                            dos::FindData& data) override;
  dos::DosStatus find_first_limited(std::string_view pattern, std::uint8_t attributes,
                                    const dos::FindLimit& limit, dos::FindData& data) override;
  dos::DosStatus find_next(dos::FindData& data) override;
  void find_close(dos::FindData& data) override;
  dos::DosStatus find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                         bool enter_pseudo, dos::FindData& data,
                                         dos::DirectoryIdentity& searched) override;
  dos::DosResult<int> create_file(std::string_view path, std::uint8_t attributes,
                                  dos::CreateMode mode) override;
  dos::DosResult<int> open_file(std::string_view path, dos::OpenMode mode) override;
  dos::DosStatus close_file(int handle) override;
  dos::DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) override;
  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override;
  dos::DosResult<std::uint64_t> seek_file(int handle, std::int64_t offset,
                                          dos::SeekFrom from) override;
  dos::DosStatus get_file_date_time(int handle, dos::DosDate& date, dos::DosTime& time) override;
  dos::DosResult<dos::FileStamp> file_stamp(int handle) override;
  dos::DosStatus set_file_date_time(int handle, dos::DosDate date, dos::DosTime time) override;
  dos::DosStatus delete_file(std::string_view path) override;
  dos::DosStatus rename(std::string_view from, std::string_view to) override;
  dos::DosResult<std::uint8_t> get_attributes(std::string_view path) override;
  dos::DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override;
  dos::DosResult<std::string> find_volume_label(int drive) override;
  dos::DosStatus create_volume_label(int drive, std::string_view label) override;
  dos::DosStatus rename_volume_label(int drive, std::string_view label) override;
  dos::DiskSpace disk_space(int drive) override;
  void set_verify(bool on) override;
  bool verify() override;
  dos::DosDate today() override;
  dos::DosTime now() override;
  dos::DosBlock allocate_memory(std::uint32_t paragraphs) override;
  dos::DosStatus free_memory(std::uint8_t* block) override;
  dos::DosBlock resize_memory(std::uint8_t* block, std::uint32_t paragraphs) override;
  std::optional<std::string> host_path(std::string_view path) override;
  dos::DirectoryIdentity identity(std::string_view path) override;
  dos::FileIdentity file_identity(std::string_view path) override;
  dos::DosResult<std::uint64_t> entry_identity(std::string_view path) override;
  dos::DosResult<dos::EntryName> entry_name(std::string_view path) override;
  dos::DosResult<std::string> rename_host_name(std::string_view path,
                                               std::string_view host_name) override;
  dos::DosStatus replace_file(std::string_view from, std::string_view to,
                              std::string_view name_of) override;
  dos::DosStatus place_file(std::string_view from, std::string_view to,
                            std::string_view name_of) override;
  dos::DosResult<std::string> kept_name(std::string_view name_of,
                                        std::string_view directory) override;
  dos::DosResult<int> create_file_named(std::string_view path, std::uint8_t attributes,
                                        dos::CreateMode mode, std::string_view name_of,
                                        int* unfinished = nullptr) override;
  dos::DosResult<std::size_t> copy_data(int from_handle, int to_handle,
                                        std::size_t count) override;
  void hold_paths(bool on) override;
  void mark_finished(int mark) override;
  dos::DosResult<int> open_program_file(std::string_view name, std::string& found) override;
  dos::DosResult<int> create_program_file(std::string_view host_path, int* unfinished) override;
  dos::DosStatus replace_program_file(std::string_view from, std::string_view to) override;
  dos::DosStatus delete_program_file(std::string_view host_path) override;

 private:
  dos::Dos& target_;
};

// How an injected write failure looks.
enum class WriteFault {
  kDiskFull,        // error 28, nothing written
  kReadOnly,        // the critical error "Write protected disk", else 13
  kIoError,         // the critical error "Write fault", else 37
};

// Fails chosen calls.  Counts start at 1 and include only calls made after
// the fault was armed; a count of 0 disarms it.
class FaultyDos : public DosWrapper {
 public:
  using DosWrapper::DosWrapper;

  // Fails the n-th write_file, or with `and_after` that one and every later
  // one.
  void fail_write(int n, WriteFault fault, bool and_after = false);
  // Fails the n-th create (create_file or create_file_named), open_file or
  // rename with `error`.
  void fail_create(int n, int error = dos::kErrAccess);
  void fail_open(int n, int error = dos::kErrNoEntry);
  void fail_rename(int n, int error = dos::kErrAccess);

  // How many writes failed so far.
  int failed_writes() const { return failed_writes_; }

  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override;
  dos::DosResult<int> create_file(std::string_view path, std::uint8_t attributes,
                                  dos::CreateMode mode) override;
  dos::DosResult<int> create_file_named(std::string_view path, std::uint8_t attributes,
                                        dos::CreateMode mode, std::string_view name_of,
                                        int* unfinished = nullptr) override;
  dos::DosResult<int> open_file(std::string_view path, dos::OpenMode mode) override;
  dos::DosStatus rename(std::string_view from, std::string_view to) override;
  // Never offered, so every byte passes write_file and its faults.
  dos::DosResult<std::size_t> copy_data(int, int, std::size_t) override {
    return {0, dos::kErrInvalid};
  }

 private:
  struct Trigger {
    int at = 0;       // 0: off
    int seen = 0;
    bool and_after = false;
    int error = dos::kErrNone;
    // True when this call is one to fail.
    bool fires();
  };
  int write_fault_error();

  Trigger write_;
  WriteFault write_fault_ = WriteFault::kDiskFull;
  Trigger create_, open_, rename_;
  int failed_writes_ = 0;
};

}  // namespace test
