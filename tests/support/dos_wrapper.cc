/*
 * Sends calls on to the wrapped DOS object with arguments and results unchanged, and lets
 * FaultyDos cut chosen ones short. A fail_ method arms a Trigger; the matching override asks
 * fires() first, then either returns the injected error without touching the target or goes on
 * through the base-class forwarder. Writes take a longer path, since a media fault first consults
 * the critical-error hook, which may ask for a retry. Work the target does by calling its own
 * methods does not come back through these overrides.
 */
#include "support/dos_wrapper.h"

#include <cstdlib>

#include "platform/drive.h"

namespace test {

using namespace dos;

void DosWrapper::print_string(std::string_view text) { target_.print_string(text); }
// A target that throws from terminate, as EndingDos does, passes its exception through here and
// the abort is not reached. Were the target to come back, the abort keeps the [[noreturn]]
// promise, since returning from such a function is undefined behaviour.
void DosWrapper::terminate(int code) {
  target_.terminate(code);
  std::abort();  // the target never returns; the compiler cannot know
}
int DosWrapper::current_drive() { return target_.current_drive(); }
DosStatus DosWrapper::select_drive(int drive) { return target_.select_drive(drive); }
bool DosWrapper::drive_valid(int drive) { return target_.drive_valid(drive); }
DosResult<std::string> DosWrapper::current_directory(int drive) {
  return target_.current_directory(drive);
}
DosStatus DosWrapper::change_directory(std::string_view path) {
  return target_.change_directory(path);
}
DosStatus DosWrapper::make_directory(std::string_view path) {
  return target_.make_directory(path);
}
DosStatus DosWrapper::remove_directory(std::string_view path) {
  return target_.remove_directory(path);
}
DosStatus DosWrapper::find_first(std::string_view pattern, std::uint8_t attributes,
                                 FindData& data) {
  return target_.find_first(pattern, attributes, data);
}
DosStatus DosWrapper::find_first_limited(std::string_view pattern, std::uint8_t attributes,
                                         const FindLimit& limit, FindData& data) {
  return target_.find_first_limited(pattern, attributes, limit, data);
}
DosStatus DosWrapper::find_next(FindData& data) { return target_.find_next(data); }
DosStatus DosWrapper::find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                              bool enter_pseudo, FindData& data,
                                              DirectoryIdentity& searched) {
  return target_.find_first_subdirectory(directory, attributes, enter_pseudo, data, searched);
}
void DosWrapper::find_close(FindData& data) { target_.find_close(data); }
DosResult<int> DosWrapper::create_file(std::string_view path, std::uint8_t attributes,
                                       CreateMode mode) {
  return target_.create_file(path, attributes, mode);
}
DosResult<int> DosWrapper::open_file(std::string_view path, OpenMode mode) {
  return target_.open_file(path, mode);
}
DosStatus DosWrapper::close_file(int handle) { return target_.close_file(handle); }
DosResult<std::size_t> DosWrapper::read_file(int handle, void* buffer, std::size_t count) {
  return target_.read_file(handle, buffer, count);
}
DosResult<std::size_t> DosWrapper::write_file(int handle, const void* buffer,
                                              std::size_t count) {
  return target_.write_file(handle, buffer, count);
}
DosResult<std::uint64_t> DosWrapper::seek_file(int handle, std::int64_t offset,
                                               SeekFrom from) {
  return target_.seek_file(handle, offset, from);
}
DosStatus DosWrapper::get_file_date_time(int handle, DosDate& date, DosTime& time) {
  return target_.get_file_date_time(handle, date, time);
}
DosResult<FileStamp> DosWrapper::file_stamp(int handle) { return target_.file_stamp(handle); }
DosStatus DosWrapper::set_file_date_time(int handle, DosDate date, DosTime time) {
  return target_.set_file_date_time(handle, date, time);
}
DosStatus DosWrapper::delete_file(std::string_view path) { return target_.delete_file(path); }
DosStatus DosWrapper::rename(std::string_view from, std::string_view to) {
  return target_.rename(from, to);
}
DosResult<std::uint8_t> DosWrapper::get_attributes(std::string_view path) {
  return target_.get_attributes(path);
}
DosStatus DosWrapper::set_attributes(std::string_view path, std::uint8_t attributes) {
  return target_.set_attributes(path, attributes);
}
DosResult<std::string> DosWrapper::find_volume_label(int drive) {
  return target_.find_volume_label(drive);
}
DosStatus DosWrapper::create_volume_label(int drive, std::string_view label) {
  return target_.create_volume_label(drive, label);
}
DosStatus DosWrapper::rename_volume_label(int drive, std::string_view label) {
  return target_.rename_volume_label(drive, label);
}
DiskSpace DosWrapper::disk_space(int drive) { return target_.disk_space(drive); }
void DosWrapper::set_verify(bool on) { target_.set_verify(on); }
bool DosWrapper::verify() { return target_.verify(); }
DosDate DosWrapper::today() { return target_.today(); }
DosTime DosWrapper::now() { return target_.now(); }
DosBlock DosWrapper::allocate_memory(std::uint32_t paragraphs) {
  return target_.allocate_memory(paragraphs);
}
DosStatus DosWrapper::free_memory(std::uint8_t* block) { return target_.free_memory(block); }
DosBlock DosWrapper::resize_memory(std::uint8_t* block, std::uint32_t paragraphs) {
  return target_.resize_memory(block, paragraphs);
}
std::optional<std::string> DosWrapper::host_path(std::string_view path) {
  return target_.host_path(path);
}
DirectoryIdentity DosWrapper::identity(std::string_view path) { return target_.identity(path); }
FileIdentity DosWrapper::file_identity(std::string_view path) {
  return target_.file_identity(path);
}
DosResult<std::uint64_t> DosWrapper::entry_identity(std::string_view path) {
  return target_.entry_identity(path);
}
DosResult<EntryName> DosWrapper::entry_name(std::string_view path) {
  return target_.entry_name(path);
}
DosResult<std::string> DosWrapper::rename_host_name(std::string_view path,
                                                    std::string_view host_name) {
  return target_.rename_host_name(path, host_name);
}
DosResult<std::string> DosWrapper::kept_name(std::string_view name_of,
                                             std::string_view directory) {
  return target_.kept_name(name_of, directory);
}
// Forwards to the target's own create_file_named and not to create_file of this object, so a
// create counted by a derived class is counted once, whichever of the two entry points the caller
// used.
DosResult<int> DosWrapper::create_file_named(std::string_view path, std::uint8_t attributes,
                                             CreateMode mode, std::string_view name_of,
                                             int* unfinished) {
  return target_.create_file_named(path, attributes, mode, name_of, unfinished);
}
void DosWrapper::hold_paths(bool on) { target_.hold_paths(on); }
void DosWrapper::mark_finished(int mark) { target_.mark_finished(mark); }
DosResult<int> DosWrapper::open_program_file(std::string_view name, std::string& found) {
  return target_.open_program_file(name, found);
}
DosResult<int> DosWrapper::create_program_file(std::string_view host_path, int* unfinished) {
  return target_.create_program_file(host_path, unfinished);
}
DosStatus DosWrapper::replace_program_file(std::string_view from, std::string_view to) {
  return target_.replace_program_file(from, to);
}
DosStatus DosWrapper::delete_program_file(std::string_view host_path) {
  return target_.delete_program_file(host_path);
}
DosStatus DosWrapper::replace_file(std::string_view from, std::string_view to,
                                   std::string_view name_of) {
  return target_.replace_file(from, to, name_of);
}
DosStatus DosWrapper::place_file(std::string_view from, std::string_view to,
                                 std::string_view name_of) {
  return target_.place_file(from, to, name_of);
}
DosResult<std::size_t> DosWrapper::copy_data(int from_handle, int to_handle,
                                             std::size_t count) {
  return target_.copy_data(from_handle, to_handle, count);
}

// Must be called exactly once per attempt, because asking also counts. With at = 2 and and_after
// false, three calls answer false, true, false; with and_after true they answer false, true, true.
bool FaultyDos::Trigger::fires() {
  // A disarmed trigger returns before counting, so calls made while it is off leave `seen` alone.
  if (at == 0) return false;
  ++seen;
  return seen == at || (and_after && seen > at);
}

// Replaces the whole trigger, so the count restarts at zero: fail_write(1, ...) after three writes
// hits the fourth. The running total in failed_writes_ is kept across armings.
void FaultyDos::fail_write(int n, WriteFault fault, bool and_after) {
  // The error stays kErrNone because a write's error is worked out from write_fault_ at the time
  // it fails, not stored in the trigger as for the other calls.
  write_ = {n, 0, and_after, kErrNone};
  write_fault_ = fault;
}
// These three arm a single failure: and_after is false, so calls after the n-th reach the target
// again. Create, open and rename count separately, and an open does not advance the create count.
void FaultyDos::fail_create(int n, int error) { create_ = {n, 0, false, error}; }
void FaultyDos::fail_open(int n, int error) { open_ = {n, 0, false, error}; }
void FaultyDos::fail_rename(int n, int error) { rename_ = {n, 0, false, error}; }

// The error of a failing write, after the critical-error hook had its say
// for the media faults: kErrNone when the hook answered Retry.
int FaultyDos::write_fault_error() {
  // A full disk is an ordinary error and not a critical one, so the hook is not asked and a retry
  // is impossible.
  if (write_fault_ == WriteFault::kDiskFull) return kErrNoSpace;
  bool read_only = write_fault_ == WriteFault::kReadOnly;
  CriticalErrorHook hook = critical_error_hook();
  // With no hook installed nobody can answer, so the fault fails at once with the same error that
  // an answer other than Retry gives.
  if (!hook) return read_only ? kErrAccess : kErrUnknown;
  CriticalError error;
  // The low byte carries the current drive, whatever drive the file being written is on, and the
  // high byte is zero. A test that checks the reported drive must select it first.
  error.device_word = static_cast<std::uint16_t>(target().current_drive() & 0xFF);
  error.code = static_cast<std::uint8_t>(read_only ? kCriticalWriteProtected
                                                   : kCriticalWriteFault);
  if (hook(error) == CriticalAnswer::kRetry) return kErrNone;
  return read_only ? kErrAccess : kErrUnknown;
}

// Returns zero bytes written on an injected failure, with nothing passed to the target, so the
// real file keeps the contents it had before the call.
DosResult<std::size_t> FaultyDos::write_file(int handle, const void* buffer,
                                             std::size_t count) {
  // Each turn of the loop is one attempt at the same write. A lasting fault leaves it only when
  // the hook answers something other than Retry, so a test hook that answers Retry must change its
  // answer at some point.
  while (write_.fires()) {
    // Counts attempts, not calls: under a lasting fault, a hook that answers Retry twice and then
    // gives up adds three for one write_file call.
    ++failed_writes_;
    int error = write_fault_error();
    if (error == kErrNone) {
      // Retry: a one-off fault has passed; a lasting one fires again.
      if (!write_.and_after) break;
      // Going round again calls fires(), which advances the count and stays true for a lasting
      // fault, so the hook is asked afresh.
      continue;
    }
    // The target was skipped and cannot record this failure, so the last error is set here to
    // agree with the returned one. The other overrides do the same.
    set_dos_last_error(error);
    return {0, error};
  }
  // The qualified call picks the forwarder itself; an unqualified write_file would dispatch back
  // to this override and recurse.
  return DosWrapper::write_file(handle, buffer, count);
}

// Shares the create_ trigger with create_file_named, so after fail_create(2) one call to each
// makes the second of them fail. The handle of a failed create is -1.
DosResult<int> FaultyDos::create_file(std::string_view path, std::uint8_t attributes,
                                      CreateMode mode) {
  if (create_.fires()) {
    set_dos_last_error(create_.error);
    return {-1, create_.error};
  }
  return DosWrapper::create_file(path, attributes, mode);
}

DosResult<int> FaultyDos::create_file_named(std::string_view path, std::uint8_t attributes,
                                            CreateMode mode, std::string_view name_of,
                                            int* unfinished) {
  if (create_.fires()) {
    // No file was made, so there is no mark to hand back. Writing -1 overwrites whatever the
    // caller's variable held, and the null test is needed because the argument defaults to
    // nullptr.
    if (unfinished) *unfinished = -1;
    set_dos_last_error(create_.error);
    return {-1, create_.error};
  }
  return DosWrapper::create_file_named(path, attributes, mode, name_of, unfinished);
}

// Sees only opens made through open_file; open_program_file is forwarded by the base class and
// neither counts nor fails.
DosResult<int> FaultyDos::open_file(std::string_view path, OpenMode mode) {
  if (open_.fires()) {
    set_dos_last_error(open_.error);
    return {-1, open_.error};
  }
  return DosWrapper::open_file(path, mode);
}

// Covers this call alone: replace_file, place_file and rename_host_name go to the target without
// advancing the count. On an injected failure neither name is touched.
DosStatus FaultyDos::rename(std::string_view from, std::string_view to) {
  if (rename_.fires()) {
    set_dos_last_error(rename_.error);
    return {rename_.error};
  }
  return DosWrapper::rename(from, to);
}

}  // namespace test
