/*
 * Puts one armed fault in the way of the DOS calls. Each override defined here first hands its
 * kind to meet, which counts the call and gives a verdict, then either returns the injected error
 * or forwards to the wrapped layer. The counters, the armed kind and number and the two flags are
 * shared by all of them, so calls of one kind advance the same count whichever override they come
 * through. Writes alone can get the partial verdicts, which write_file carries out itself because
 * it holds the buffer.
 */
#include "support/injecting_dos.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/drive.h"
#include "platform/terminal.h"

namespace test {

using namespace dos;

const char* call_name(DosCall call) {
  switch (call) {
    case DosCall::kCreate: return "create";
    case DosCall::kOpen: return "open";
    case DosCall::kRead: return "read";
    case DosCall::kWrite: return "write";
    case DosCall::kClose: return "close";
    case DosCall::kRename: return "rename";
    case DosCall::kDelete: return "delete";
    case DosCall::kSetAttributes: return "set-attributes";
    case DosCall::kSetDateTime: return "set-date/time";
    case DosCall::kAny: return "any call";
    case DosCall::kCount: break;
  }
  return "?";
}

const char* fault_name(Fault fault) {
  switch (fault) {
    case Fault::kDiskFull: return "disk full";
    case Fault::kReadOnly: return "read-only medium";
    case Fault::kIoError: return "I/O error";
    case Fault::kAccessDenied: return "access denied";
    case Fault::kBreak: return "break";
    case Fault::kFileTooBig: return "file too big";
    case Fault::kKilled: return "SIGKILL";
  }
  return "?";
}

void InjectingDos::arm(DosCall call, int n, Fault fault) {
  armed_call_ = call;
  // Counts run on from construction, so the target is stored as an absolute count: with 4 writes
  // already seen and n = 2, armed_at_ is 6, the fifth write runs and the sixth meets the fault.
  armed_at_ = count(call) + n;
  fault_ = fault;
  fired_ = false;
  offered_ = false;
}

InjectingDos::Verdict InjectingDos::meet(DosCall call, int& error) {
  // Both counters go up before the test, for calls that run and calls that fail alike, so the kAny
  // count is the total over all kinds.
  const int seen = ++counts_[static_cast<std::size_t>(call)];
  const int any = ++counts_[static_cast<std::size_t>(DosCall::kAny)];
  // Counts only rise, so equality holds for one call per arming and later calls run normally.
  // Before the first arm the armed kind is kCount, which no call carries, so nothing matches.
  if (armed_call_ == DosCall::kAny ? any != armed_at_ : call != armed_call_ || seen != armed_at_)
    return Verdict::kRun;
  fired_ = true;
  switch (fault_) {
    // The break only bumps the signal counter; the call itself goes ahead, and noticing the break
    // is left to the code under test.
    case Fault::kBreak: term::interrupt_signals().fetch_add(1); return Verdict::kRun;
    case Fault::kKilled:
      // A write is killed in write_file instead, after half its bytes are down.
      if (call == DosCall::kWrite) return Verdict::kKilledMidWrite;
      ::kill(::getpid(), SIGKILL);
      return Verdict::kRun;  // not reached
    case Fault::kFileTooBig:
      if (call == DosCall::kWrite) return Verdict::kPastLimit;
      error = kErrNoSpace;
      break;
    case Fault::kDiskFull:
      if (call == DosCall::kWrite) return Verdict::kShortWrite;
      error = kErrNoSpace;
      break;
    case Fault::kAccessDenied: error = kErrAccess; break;
    case Fault::kReadOnly:
    case Fault::kIoError: {
      const bool read_only = fault_ == Fault::kReadOnly;
      // Opening counts as reading, so an I/O error there gives the read code, while creates,
      // closes, renames and the like give the write code. A read-only medium gives the
      // write-protect code whatever the call.
      const bool reading = call == DosCall::kRead || call == DosCall::kOpen;
      if (CriticalErrorHook hook = critical_error_hook()) {
        // Set before the hook runs, since an Abort does not come back here to record it.
        offered_ = true;
        CriticalError critical;
        critical.device_word = static_cast<std::uint16_t>(target().current_drive() & 0xFF);
        critical.code = static_cast<std::uint8_t>(read_only ? kCriticalWriteProtected
                                                  : reading ? kCriticalReadError
                                                            : kCriticalWriteFault);
        // Retry: the medium answers this time.
        if (hook(critical) == CriticalAnswer::kRetry) return Verdict::kRun;
      }
      error = read_only ? kErrAccess : kErrUnknown;
      break;
    }
  }
  // Reached only for kFail: a short write, a retried call or a break leaves the last error alone.
  set_dos_last_error(error);
  return Verdict::kFail;
}

DosResult<int> InjectingDos::create_file(std::string_view path, std::uint8_t attributes,
                                         CreateMode mode) {
  int error = kErrNone;
  // Only writes get the partial verdicts, so here and in the other overrides but write_file,
  // anything that is not kFail means run the call.
  if (meet(DosCall::kCreate, error) == Verdict::kFail) return {-1, error};
  return DosWrapper::create_file(path, attributes, mode);
}

DosResult<int> InjectingDos::create_file_named(std::string_view path, std::uint8_t attributes,
                                               CreateMode mode, std::string_view name_of,
                                               int* unfinished) {
  int error = kErrNone;
  if (meet(DosCall::kCreate, error) == Verdict::kFail) {
    // The wrapped call is skipped, so the out value is set here to match the failed handle.
    if (unfinished) *unfinished = -1;
    return {-1, error};
  }
  return target().create_file_named(path, attributes, mode, name_of, unfinished);
}

DosStatus InjectingDos::make_directory(std::string_view path) {
  int error = kErrNone;
  if (meet(DosCall::kCreate, error) == Verdict::kFail) return {error};
  return DosWrapper::make_directory(path);
}

DosStatus InjectingDos::create_volume_label(int drive, std::string_view label) {
  int error = kErrNone;
  if (meet(DosCall::kCreate, error) == Verdict::kFail) return {error};
  return DosWrapper::create_volume_label(drive, label);
}

DosResult<int> InjectingDos::open_file(std::string_view path, OpenMode mode) {
  int error = kErrNone;
  if (meet(DosCall::kOpen, error) == Verdict::kFail) return {-1, error};
  return DosWrapper::open_file(path, mode);
}

DosResult<std::size_t> InjectingDos::read_file(int handle, void* buffer, std::size_t count) {
  int error = kErrNone;
  // The error tells this apart from end of file, which also reads 0 bytes; the buffer is left
  // untouched.
  if (meet(DosCall::kRead, error) == Verdict::kFail) return {0, error};
  return DosWrapper::read_file(handle, buffer, count);
}

DosResult<std::size_t> InjectingDos::write_file(int handle, const void* buffer, std::size_t count) {
  int error = kErrNone;
  switch (meet(DosCall::kWrite, error)) {
    case Verdict::kFail: return {0, error};
    case Verdict::kShortWrite: {
      // Half is rounded down: 1001 bytes put down 500, and a 1-byte write puts down none. The
      // result carries no error, so the short count is the caller's only sign that the disk is
      // full.
      DosResult<std::size_t> put = DosWrapper::write_file(handle, buffer, count / 2);
      return {put.ok() ? put.value : 0, kErrNone};
    }
    case Verdict::kKilledMidWrite:
      (void)DosWrapper::write_file(handle, buffer, count / 2);
      ::kill(::getpid(), SIGKILL);
      break;  // not reached
    case Verdict::kPastLimit: {
      // The limit lies half way through this write, where the file is.
      const DosResult<std::uint64_t> at = target().seek_file(handle, 0, SeekFrom::kCurrent);
      struct rlimit saved {};
      ::getrlimit(RLIMIT_FSIZE, &saved);
      // Copying the saved limits keeps the hard limit as it was; an unprivileged process that
      // lowered it could not raise it again.
      struct rlimit limited = saved;
      // The limit is a file size, not a number of bytes to write, so the current position is
      // added: at offset 1000 a write of 512 gets a limit of 1256, leaving room for 256 bytes.
      limited.rlim_cur = static_cast<rlim_t>((at.ok() ? at.value : 0) + count / 2);
      ::setrlimit(RLIMIT_FSIZE, &limited);
      // The limit covers the whole process, so the result is held until the old limit is back;
      // otherwise later writes to other files would meet it too.
      DosResult<std::size_t> put = DosWrapper::write_file(handle, buffer, count);
      ::setrlimit(RLIMIT_FSIZE, &saved);
      return put;
    }
    case Verdict::kRun: break;
  }
  return DosWrapper::write_file(handle, buffer, count);
}

DosStatus InjectingDos::close_file(int handle) {
  int error = kErrNone;
  if (meet(DosCall::kClose, error) == Verdict::kFail) {
    // DOS frees the handle even when flushing it failed.
    (void)DosWrapper::close_file(handle);
    // The real close may have changed the last error that meet stored, so the injected one is
    // stored again.
    set_dos_last_error(error);
    return {error};
  }
  return DosWrapper::close_file(handle);
}

DosStatus InjectingDos::rename(std::string_view from, std::string_view to) {
  int error = kErrNone;
  if (meet(DosCall::kRename, error) == Verdict::kFail) return {error};
  return DosWrapper::rename(from, to);
}

DosStatus InjectingDos::replace_file(std::string_view from, std::string_view to,
                                     std::string_view name_of) {
  int error = kErrNone;
  // Replacing shares its count with plain renames: after one rename, a replace_file is call 2 of
  // kRename. On failure neither name has been touched.
  if (meet(DosCall::kRename, error) == Verdict::kFail) return {error};
  return DosWrapper::replace_file(from, to, name_of);
}

DosStatus InjectingDos::place_file(std::string_view from, std::string_view to,
                                   std::string_view name_of) {
  int error = kErrNone;
  if (meet(DosCall::kRename, error) == Verdict::kFail) return {error};
  return DosWrapper::place_file(from, to, name_of);
}

DosStatus InjectingDos::rename_volume_label(int drive, std::string_view label) {
  int error = kErrNone;
  if (meet(DosCall::kRename, error) == Verdict::kFail) return {error};
  return DosWrapper::rename_volume_label(drive, label);
}

DosStatus InjectingDos::delete_file(std::string_view path) {
  int error = kErrNone;
  // The file is still there after an injected failure, as the wrapped delete is never reached.
  if (meet(DosCall::kDelete, error) == Verdict::kFail) return {error};
  return DosWrapper::delete_file(path);
}

DosStatus InjectingDos::remove_directory(std::string_view path) {
  int error = kErrNone;
  if (meet(DosCall::kDelete, error) == Verdict::kFail) return {error};
  return DosWrapper::remove_directory(path);
}

DosStatus InjectingDos::set_attributes(std::string_view path, std::uint8_t attributes) {
  int error = kErrNone;
  if (meet(DosCall::kSetAttributes, error) == Verdict::kFail) return {error};
  return DosWrapper::set_attributes(path, attributes);
}

DosStatus InjectingDos::set_file_date_time(int handle, DosDate date, DosTime time) {
  int error = kErrNone;
  // A failure here leaves the handle open, so the caller still has to close it.
  if (meet(DosCall::kSetDateTime, error) == Verdict::kFail) return {error};
  return DosWrapper::set_file_date_time(handle, date, time);
}

DosResult<int> InjectingDos::open_program_file(std::string_view name, std::string& found) {
  int error = kErrNone;
  // On failure `found` keeps whatever the caller had in it.
  if (meet(DosCall::kOpen, error) == Verdict::kFail) return {-1, error};
  return DosWrapper::open_program_file(name, found);
}

DosResult<int> InjectingDos::create_program_file(std::string_view host_path, int* unfinished) {
  int error = kErrNone;
  if (meet(DosCall::kCreate, error) == Verdict::kFail) {
    if (unfinished) *unfinished = -1;
    return {-1, error};
  }
  return DosWrapper::create_program_file(host_path, unfinished);
}

DosStatus InjectingDos::replace_program_file(std::string_view from, std::string_view to) {
  int error = kErrNone;
  // An injected failure comes before any change, so both files stay as they were.
  if (meet(DosCall::kRename, error) == Verdict::kFail) return {error};
  return DosWrapper::replace_program_file(from, to);
}

DosStatus InjectingDos::delete_program_file(std::string_view host_path) {
  int error = kErrNone;
  if (meet(DosCall::kDelete, error) == Verdict::kFail) return {error};
  return DosWrapper::delete_program_file(host_path);
}

}  // namespace test
