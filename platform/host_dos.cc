#include "platform/host_dos.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos_devices.h"
#include "platform/dos_failure.h"
#include "platform/dos_time.h"
#include "platform/host_errors.h"
#include "platform/unfinished_files.h"

namespace dos {

// A critical error is kCritical plus a cause, so subtracting the base gives the cause: kCritical +
// kCriticalNotReady becomes kErrNoEntry. Other numbers, 0 included, come back unchanged.
int critical_to_plain(int error) {
  if (!is_critical(error)) return error;
  switch (error - kCritical) {
    case kCriticalWriteProtected:
      return kErrAccess;
    case kCriticalNotReady:
      return kErrNoEntry;
    default:
      return kErrUnknown;
  }
}

// The order matters: follow_host_directory reads the drives, the current drive and its directory,
// so it comes last. Mounts with a letter outside 0 to 25 or without a medium are dropped.
HostDos::HostDos(std::vector<DriveMount> drives, std::uint32_t arena_paragraphs)
    : arena_(arena_paragraphs) {
  for (DriveMount& mount : drives)
    if (mount.drive >= 0 && mount.drive < kDriveCount && mount.medium)
      drives_[mount.drive] = std::move(mount.medium);
  // Unmapped letters get the root too. current_directory cuts off the first character and relies
  // on this backslash.
  for (std::string& dir : current_dirs_) dir.assign(1, '\\');
  choose_start_directory();
  follow_host_directory();
}

HostDos::~HostDos() = default;

// Null means out of range or unmapped. on_drive does not test for null, so its callers must have
// checked the letter, here or through resolve.
Drive* HostDos::medium(int drive) {
  if (drive < 0 || drive >= kDriveCount) return nullptr;
  return drives_[drive].get();
}

// Static, with the object passed as `self`, so that normalise_path can take it as a plain
// function. The drive is not range-checked here.
std::string HostDos::current_dir_of(int drive, void* self) {
  return static_cast<HostDos*>(self)->current_dirs_[drive];
}

// A path on a mapped drive, normalised; error 2 for an unmapped letter.
DosResult<DosPath> HostDos::resolve(std::string_view path) {
  DosResult<DosPath> result = normalise_path(path, current_drive_, current_dir_of, this);
  // The drive number is looked at only when normalising succeeded. After an ok result callers may
  // use the drive without checking it again.
  if (result.ok() && !medium(result.value.drive)) result.error = kErrNoEntry;
  return result;
}

// `error` must be a critical one, since the hook gets it with kCritical subtracted. False makes
// on_drive stop repeating and return the plain error.
bool HostDos::retry_critical(int drive, int error) {
  CriticalErrorHook hook = critical_error_hook();
  if (!hook) return false;
  CriticalError critical;
  critical.device_word = static_cast<std::uint16_t>(drive & 0xFF);
  critical.code = static_cast<std::uint8_t>(error - kCritical);
  // Abort runs the shutdown and does not come back; if a hook returns
  // anyway, the call fails.
  return hook(critical) == CriticalAnswer::kRetry;
}

// The host working directory follows the current directory of the current
// drive.  A drive without host paths (or a failing chdir) leaves it where
// it is: the DOS state is what counts.
void HostDos::follow_host_directory() {
  Drive* d = medium(current_drive_);
  if (!d) return;
  if (std::optional<std::string> host = d->host_path(current_dirs_[current_drive_]))
    if (::chdir(host->c_str()) != 0) return;
}

// Text ends before the first '$', which is not printed: "Total$99" gives "Total". Without a '$'
// all of it is written.
void HostDos::print_string(std::string_view text) {
  std::size_t end = text.find('$');
  if (end != std::string_view::npos) text = text.substr(0, end);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void HostDos::terminate(int code) {
  // A normal end has finished every file; an Abort or a fatal error may
  // not.  Deleted through their drives first, so a disk image gets its
  // clusters back (and one still being written never reaches the image);
  // what a drive refuses, its mark undoes.
  delete_unfinished();
  // Closing the handles lets a print command see the end of its input.
  for (int i = 0; i < kHandleCount; ++i)
    if (i < static_cast<int>(handles_.size()) && handles_[i]) (void)close_file(i + kFirstHandle);
  remove_unfinished_files();
  std::fflush(nullptr);
  std::exit(code);
}

int HostDos::current_drive() { return current_drive_; }

DosStatus HostDos::select_drive(int drive) {
  // Like DOS, a letter whose medium is not ready can still be selected;
  // the first access raises the critical error.
  if (!medium(drive)) return fail(kErrInvalid);
  // Must be set before the next call, which reads it.
  current_drive_ = drive;
  follow_host_directory();
  return {};
}

// Takes 0 for the current drive, so 3 is C: (index 2), unlike select_drive, where C: is 2. The
// critical-error hook is not asked.
bool HostDos::drive_valid(int drive) {
  Drive* d = medium(drive == 0 ? current_drive_ : drive - 1);
  return d && d->ready();
}

DosResult<std::string> HostDos::current_directory(int drive) {
  int index = drive == 0 ? current_drive_ : drive - 1;
  if (!medium(index)) return failed(DosResult<std::string>{{}, kErrInvalid});
  // "\WORK\A" is returned as "WORK\A", and the root as empty text.
  return {current_dirs_[index].substr(1)};
}

DosStatus HostDos::change_directory(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return fail(where.error);
  const DosPath& target = where.value;
  auto found = on_drive<DosResult<DirEntry>>(
      target.drive, [&](Drive& d) { return d.stat(target.path); });
  if (!found.ok()) return fail(found.error);
  if (!(found.value.attributes & kAttrDirectory)) return fail(kErrNoEntry);
  if (full_dos_path(target.drive, target.path).size() > kMaxDosPath) return fail(kErrPathTooLong);
  current_dirs_[target.drive] = target.path;
  if (target.drive == current_drive_) follow_host_directory();
  return {};
}

DosStatus HostDos::make_directory(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return fail(where.error);
  const DosPath& target = where.value;
  // A path ending in a device's name (CON, LPT1.TXT, ...) means the device,
  // so a directory of that name could never be entered or removed: DOS
  // refuses to make one.
  if (target.path == "\\" || find_device(target.path)) return fail(kErrAccess);
  return failed(on_drive<DosStatus>(target.drive,
                                    [&](Drive& d) { return d.make_directory(target.path); }));
}

// The comparison uses the target drive's own current directory, so D:'s is protected even while C:
// is selected.
DosStatus HostDos::remove_directory(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return fail(where.error);
  const DosPath& target = where.value;
  // DOS refuses to remove the root or the current directory of a drive.
  if (target.path == "\\" || target.path == current_dirs_[target.drive]) return fail(kErrAccess);
  return failed(on_drive<DosStatus>(target.drive,
                                    [&](Drive& d) { return d.remove_directory(target.path); }));
}

DosStatus HostDos::delete_file(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return fail(where.error);
  const DosPath& target = where.value;
  return failed(on_drive<DosStatus>(target.drive, [&](Drive& d) { return d.remove(target.path); }));
}

DosStatus HostDos::rename(std::string_view from, std::string_view to) {
  DosResult<DosPath> source = resolve(from);
  if (!source.ok()) return fail(source.error);
  DosResult<DosPath> target = resolve(to);
  if (!target.ok()) return fail(target.error);
  if (source.value.drive != target.value.drive) return fail(kErrCrossDevice);
  // No file or directory takes a device's name (see make_directory).
  if (find_device(target.value.path)) return fail(kErrAccess);
  const std::string& old_path = source.value.path;
  const std::string& new_path = target.value.path;
  return failed(on_drive<DosStatus>(source.value.drive,
                                    [&](Drive& d) { return d.rename(old_path, new_path); }));
}

// The value is 0 on failure, but a file with no attribute bits also gives 0, so callers must test
// the error.
DosResult<std::uint8_t> HostDos::get_attributes(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return failed(DosResult<std::uint8_t>{0, where.error});
  const DosPath& target = where.value;
  auto found = on_drive<DosResult<DirEntry>>(
      target.drive, [&](Drive& d) { return d.stat(target.path); });
  if (!found.ok()) return failed(DosResult<std::uint8_t>{0, found.error});
  return {found.value.attributes};
}

DosStatus HostDos::set_attributes(std::string_view path, std::uint8_t attributes) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return fail(where.error);
  const DosPath& target = where.value;
  return failed(on_drive<DosStatus>(
      target.drive, [&](Drive& d) { return d.set_attributes(target.path, attributes); }));
}

DosResult<std::string> HostDos::find_volume_label(int drive) {
  if (!medium(drive)) return failed(DosResult<std::string>{{}, kErrInvalid});
  return failed(on_drive<DosResult<std::string>>(drive, [](Drive& d) { return d.label(); }));
}

DosStatus HostDos::create_volume_label(int drive, std::string_view label) {
  if (!medium(drive)) return fail(kErrInvalid);
  // A label is kept as given, as the FCB calls keep it.
  return failed(on_drive<DosStatus>(drive, [&](Drive& d) { return d.set_label(label); }));
}

DosStatus HostDos::rename_volume_label(int drive, std::string_view label) {
  if (!medium(drive)) return fail(kErrInvalid);
  return failed(on_drive<DosStatus>(drive, [&](Drive& d) -> DosStatus {
    // Renaming needs a label to rename.
    DosResult<std::string> old = d.label();
    // Returned from inside the drive call, so a critical error while reading the label also
    // reaches the hook, and Retry runs both steps again.
    if (!old.ok()) return {old.error};
    return d.set_label(label);
  }));
}

// Failure shows as a default DiskSpace with the last error set. Readiness is asked for in a loop
// of its own because the result of space() is not examined for a critical error as on_drive would
// do.
DiskSpace HostDos::disk_space(int drive) {
  int index = drive == 0 ? current_drive_ : drive - 1;
  Drive* d = medium(index);
  if (!d) {
    set_dos_last_error(kErrInvalid);
    return {};
  }
  while (!d->ready()) {
    if (!retry_critical(index, not_ready_error())) {
      set_dos_last_error(critical_to_plain(not_ready_error()));
      return {};
    }
  }
  return d->space();
}

DosDate HostDos::today() { return host_to_dos_time(std::time(nullptr)).date; }
DosTime HostDos::now() { return host_to_dos_time(std::time(nullptr)).time; }

// The error travels in the block itself; the last error is touched only on failure, so a success
// leaves the earlier one standing.
DosBlock HostDos::allocate_memory(std::uint32_t paragraphs) {
  DosBlock block = arena_.allocate(paragraphs);
  if (block.error != kErrNone) set_dos_last_error(block.error);
  return block;
}

DosStatus HostDos::free_memory(std::uint8_t* block) { return failed(arena_.free(block)); }

DosBlock HostDos::resize_memory(std::uint8_t* block, std::uint32_t paragraphs) {
  DosBlock result = arena_.resize(block, paragraphs);
  if (result.error != kErrNone) set_dos_last_error(result.error);
  return result;
}

// Nothing is returned both for a path that does not resolve and for a drive that has no host path
// for it.
std::optional<std::string> HostDos::host_path(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return std::nullopt;
  return medium(where.value.drive)->host_path(where.value.path);
}

}  // namespace dos
