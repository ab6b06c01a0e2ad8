// A DOS wrapper that injects one fault at a chosen call, for the tables of
// faults that run every file command once per injection point.
//
// Calls are counted by kind (every create, every write, ...); armed with a
// kind, a number n and a fault, the n-th call of that kind fails the way a
// medium fails:
//   - disk full: a write puts half its bytes down and reports the short
//     count, as DOS does when the disk fills; any other call fails with 28;
//   - read-only medium and I/O error: the critical error "Write protected
//     disk" or "Write fault" / "Read error" is offered to the hook, as the
//     host layer does; Retry lets the call through (the fault has passed),
//     Abort does not return; with no hook the call fails with 13 or 37;
//   - access denied: error 13;
//   - break: a Ctrl-Break is raised (as SIGINT raises it) just before the
//     call, which then runs;
//   - file too big (a write only): the write meets a real file-size limit
//     (RLIMIT_FSIZE, as ulimit -f sets) half way through its bytes, so the
//     host gives what the kernel gives past it (EFBIG, where the program
//     ignores SIGXFSZ); the limit goes again after the call;
//   - SIGKILL: the process is killed just before the call (a write puts
//     half its bytes down first), as nothing can stop SIGKILL.
// Copying inside the medium is never offered, so every byte of a copy goes
// through the counted reads and writes.
#pragma once

#include <array>
#include <cstdint>

#include "support/dos_wrapper.h"

namespace test {

enum class DosCall : std::uint8_t {
  kCreate,         // create_file, create_file_named, make_directory, create_volume_label,
                   // create_program_file
  kOpen,           // open_file, open_program_file
  kRead,           // read_file
  kWrite,          // write_file
  kClose,          // close_file
  kRename,         // rename, replace_file, place_file, rename_volume_label,
                   // replace_program_file
  kDelete,         // delete_file, remove_directory, delete_program_file
  kSetAttributes,  // set_attributes
  kSetDateTime,    // set_file_date_time
  kAny,            // any of the above, counted together
  kCount,
};
const char* call_name(DosCall call);

enum class Fault : std::uint8_t {
  kDiskFull,
  kReadOnly,
  kIoError,
  kAccessDenied,
  kBreak,
  kFileTooBig,
  kKilled,
};
const char* fault_name(Fault fault);

class InjectingDos : public DosWrapper {
 public:
  using DosWrapper::DosWrapper;

  // Arms the fault for the n-th call of `call` from now (n from 1).  A
  // break is best armed on kAny: it comes between any two calls.
  void arm(DosCall call, int n, Fault fault);
  // Whether the armed fault has been met.
  bool fired() const { return fired_; }
  // Whether it was a medium fault offered to the critical-error hook (one
  // was installed when it came).
  bool offered_to_hook() const { return offered_; }
  // Calls of each kind since construction.
  int count(DosCall call) const { return counts_[static_cast<std::size_t>(call)]; }

  dos::DosResult<int> create_file(std::string_view path, std::uint8_t attributes,
                                  dos::CreateMode mode) override;
  dos::DosResult<int> create_file_named(std::string_view path, std::uint8_t attributes,
                                        dos::CreateMode mode, std::string_view name_of,
                                        int* unfinished = nullptr) override;
  dos::DosStatus make_directory(std::string_view path) override;
  dos::DosStatus create_volume_label(int drive, std::string_view label) override;
  dos::DosResult<int> open_file(std::string_view path, dos::OpenMode mode) override;
  dos::DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) override;
  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override;
  dos::DosStatus close_file(int handle) override;
  dos::DosStatus rename(std::string_view from, std::string_view to) override;
  dos::DosStatus replace_file(std::string_view from, std::string_view to,
                              std::string_view name_of) override;
  dos::DosStatus place_file(std::string_view from, std::string_view to,
                            std::string_view name_of) override;
  dos::DosStatus rename_volume_label(int drive, std::string_view label) override;
  dos::DosStatus delete_file(std::string_view path) override;
  dos::DosStatus remove_directory(std::string_view path) override;
  dos::DosStatus set_attributes(std::string_view path, std::uint8_t attributes) override;
  dos::DosStatus set_file_date_time(int handle, dos::DosDate date, dos::DosTime time) override;
  dos::DosResult<std::size_t> copy_data(int, int, std::size_t) override {
    return {0, dos::kErrInvalid};
  }
  dos::DosResult<int> open_program_file(std::string_view name, std::string& found) override;
  dos::DosResult<int> create_program_file(std::string_view host_path, int* unfinished) override;
  dos::DosStatus replace_program_file(std::string_view from, std::string_view to) override;
  dos::DosStatus delete_program_file(std::string_view host_path) override;

 private:
  // What a counted call is to do.
  enum class Verdict { kRun, kFail, kShortWrite, kPastLimit, kKilledMidWrite };
  // Counts the call; for the armed one, raises the break or asks the
  // critical-error hook, and says whether the call fails (error in
  // `error`, also stored as the last error).
  Verdict meet(DosCall call, int& error);

  std::array<int, static_cast<std::size_t>(DosCall::kCount)> counts_{};
  DosCall armed_call_ = DosCall::kCount;
  int armed_at_ = 0;  // the count of that kind at which the fault fires
  Fault fault_ = Fault::kDiskFull;
  bool fired_ = false;
  bool offered_ = false;
};

}  // namespace test
