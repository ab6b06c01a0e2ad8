// Handles: files of drives and character devices, numbered from 5 as DOS
// numbers them after its standard handles.
#include "platform/host_dos.h"

#include <cstring>
#include <vector>

#include "platform/dos_failure.h"
#include "platform/dos_devices.h"

namespace dos {

// Maps handle numbers to slots in handles_ and passes each call on to the DriveFile that the slot
// owns. Creating and opening resolve the path, try device names first and the drive next, and end
// in add_handle, which takes the lowest free slot. Reads and writes loop for as long as
// retry_critical asks for another try, while close, seek and date calls turn a critical error into
// a plain one at once. Device handles carry no_drive and drive -1, which keeps them out of retries
// and read-back checks.
DosResult<int> HostDos::add_handle(std::unique_ptr<DriveFile> file, bool no_drive, int drive,
                                   std::string path) {
  std::size_t slot = 0;
  while (slot < handles_.size() && handles_[slot]) ++slot;
  // The file already belongs to this call, so a full table has to close it here; the caller learns
  // only kErrTooManyOpen.
  if (slot >= static_cast<std::size_t>(kHandleCount)) {
    (void)file->close();
    return failed(DosResult<int>{-1, kErrTooManyOpen});
  }
  // The table grows only when there is no hole to reuse. With slots 0 to 2 in use, closing the
  // second handle empties slot 1, and the next open gets that same number again.
  if (slot == handles_.size()) handles_.emplace_back();
  auto open = std::make_unique<OpenFile>();
  open->file = std::move(file);
  open->no_drive = no_drive;
  open->drive = drive;
  // Kept so that verify_written can open the same file a second time.
  open->path = std::move(path);
  handles_[slot] = std::move(open);
  return {static_cast<int>(slot) + kFirstHandle};
}

// Null for a number below the first handle, past the table's end, or of a closed slot. The pointer
// stays good while the table grows, since slots hold pointers to the OpenFile, but not past
// close_file.
HostDos::OpenFile* HostDos::handle_file(int handle) {
  int slot = handle - kFirstHandle;
  if (slot < 0 || slot >= static_cast<int>(handles_.size())) return nullptr;
  return handles_[slot].get();
}

DosResult<int> HostDos::create_file(std::string_view path, std::uint8_t attributes,
                                    CreateMode mode) {
  DosResult<DosPath> where = normalise_path(path, current_drive_, current_dir_of, this);
  if (!where.ok()) return failed(DosResult<int>{-1, where.error});
  const DosPath& target = where.value;
  // A device name is opened rather than created, so the attributes and the create mode play no
  // part. This comes before the medium check because a device needs no ready drive.
  if (const DeviceInfo* device = find_device(target.path)) {
    auto opened = open_device(*device, OpenMode::kReadWrite);
    if (!opened.ok()) return failed(DosResult<int>{-1, opened.error});
    return add_handle(std::move(opened.value), true, -1, {});
  }
  if (!medium(target.drive)) return failed(DosResult<int>{-1, kErrNoEntry});
  // A file cannot be created as a directory or a label.
  if (attributes & (kAttrDirectory | kAttrVolume)) return failed(DosResult<int>{-1, kErrAccess});
  auto created = on_drive<DosResult<std::unique_ptr<DriveFile>>>(
      target.drive, [&](Drive& d) { return d.create(target.path, attributes, mode); });
  if (!created.ok()) return failed(DosResult<int>{-1, created.error});
  return add_handle(std::move(created.value), false, target.drive, target.path);
}

DosResult<int> HostDos::open_file(std::string_view path, OpenMode mode) {
  DosResult<DosPath> where = normalise_path(path, current_drive_, current_dir_of, this);
  if (!where.ok()) return failed(DosResult<int>{-1, where.error});
  const DosPath& target = where.value;
  if (const DeviceInfo* device = find_device(target.path)) {
    auto opened = open_device(*device, mode);
    if (!opened.ok()) return failed(DosResult<int>{-1, opened.error});
    return add_handle(std::move(opened.value), true, -1, {});
  }
  if (!medium(target.drive)) return failed(DosResult<int>{-1, kErrNoEntry});
  auto opened = on_drive<DosResult<std::unique_ptr<DriveFile>>>(
      target.drive, [&](Drive& d) { return d.open(target.path, mode); });
  if (!opened.ok()) return failed(DosResult<int>{-1, opened.error});
  return add_handle(std::move(opened.value), false, target.drive, target.path);
}

DosStatus HostDos::close_file(int handle) {
  OpenFile* open = handle_file(handle);
  if (!open) return fail(kErrBadHandle);
  // The status is copied before the slot is reset, because the reset destroys the OpenFile that
  // `open` points to.
  DosStatus status = open->file->close();
  if (open->verify_read) (void)open->verify_read->close();
  handles_[handle - kFirstHandle].reset();
  // The handle is gone whatever the close said; a medium fault here is
  // reported, not retried.
  return failed(DosStatus{critical_to_plain(status.error)});
}

DosResult<std::size_t> HostDos::read_file(int handle, void* buffer, std::size_t count) {
  OpenFile* open = handle_file(handle);
  if (!open) return failed(DosResult<std::size_t>{0, kErrBadHandle});
  for (;;) {
    DosResult<std::size_t> result = open->file->read(buffer, count);
    // Success and plain errors leave the loop at once; only a critical error on a drive's file
    // reaches the retry question. A refused retry reports 0 bytes.
    if (!is_critical(result.error)) return failed(result);
    if (open->no_drive || !retry_critical(open->drive, result.error))
      return failed(DosResult<std::size_t>{0, critical_to_plain(result.error)});
  }
}

// Reads back what was just written at `position` and compares it; a
// difference is a write fault.
DosStatus HostDos::verify_written(OpenFile& open, std::uint64_t position, const void* buffer,
                                  std::size_t count) {
  // Flushed first, as the comparison reads through a second open of the file.
  if (DosStatus synced = open.file->sync(); !synced.ok()) return synced;
  // The reader is opened at the first checked write and kept for later ones until close_file.
  // Failing to open it counts as a write fault, whatever the drive's own error was.
  if (!open.verify_read) {
    Drive* d = medium(open.drive);
    auto reader = d->open(open.path, OpenMode::kRead);
    if (!reader.ok()) return {kCritical + kCriticalWriteFault};
    open.verify_read = std::move(reader.value);
  }
  auto seeked = open.verify_read->seek(static_cast<std::int64_t>(position), SeekFrom::kStart);
  if (!seeked.ok()) return {seeked.error};
  std::vector<unsigned char> back(count);
  std::size_t have = 0;
  // A read may return less than asked: if 200 of 512 bytes come back, the next read asks for 312
  // at offset 200. A read of 0 bytes ends the loop, and the short total then counts as a write
  // fault.
  while (have < count) {
    auto got = open.verify_read->read(back.data() + have, count - have);
    if (!got.ok()) return {got.error};
    if (got.value == 0) break;
    have += got.value;
  }
  if (have != count || std::memcmp(back.data(), buffer, count) != 0)
    return {kCritical + kCriticalWriteFault};
  return {};
}

DosResult<std::size_t> HostDos::write_file(int handle, const void* buffer, std::size_t count) {
  OpenFile* open = handle_file(handle);
  if (!open) return failed(DosResult<std::size_t>{0, kErrBadHandle});
  for (;;) {
    // Devices have nothing to read back, and neither has a write of zero bytes.
    bool verifying = verify_ && !open->no_drive && count > 0;
    std::uint64_t position = 0;
    if (verifying) {
      // Noted before the write moves the position; both the read-back and a retry need the place
      // where the data began.
      auto here = open->file->seek(0, SeekFrom::kCurrent);
      if (!here.ok()) return failed(DosResult<std::size_t>{0, critical_to_plain(here.error)});
      position = here.value;
    }
    DosResult<std::size_t> result = open->file->write(buffer, count);
    if (result.ok() && verifying) {
      // Compares only the bytes the file says it took: if 300 of 512 were written, 300 are
      // checked. A mismatch replaces the success with a critical error, so it goes through the
      // same retry question as a failed write.
      DosStatus checked = verify_written(*open, position, buffer, result.value);
      if (!checked.ok()) result.error = checked.error;
    }
    if (!is_critical(result.error)) return failed(result);
    if (open->no_drive || !retry_critical(open->drive, result.error))
      return failed(DosResult<std::size_t>{0, critical_to_plain(result.error)});
    // Retry writes the same bytes at the same place again.
    if (verifying) (void)open->file->seek(static_cast<std::int64_t>(position), SeekFrom::kStart);
  }
}

DosResult<std::uint64_t> HostDos::seek_file(int handle, std::int64_t offset, SeekFrom from) {
  OpenFile* open = handle_file(handle);
  if (!open) return failed(DosResult<std::uint64_t>{0, kErrBadHandle});
  DosResult<std::uint64_t> result = open->file->seek(offset, from);
  // Only the error is changed; the position goes back as the file gave it, and there is no retry.
  result.error = critical_to_plain(result.error);
  return failed(result);
}

DosStatus HostDos::get_file_date_time(int handle, DosDate& date, DosTime& time) {
  OpenFile* open = handle_file(handle);
  if (!open) return fail(kErrBadHandle);
  DosStatus status = open->file->get_date_time(date, time);
  return failed(DosStatus{critical_to_plain(status.error)});
}

DosResult<FileStamp> HostDos::file_stamp(int handle) {
  OpenFile* open = handle_file(handle);
  if (!open) return failed(DosResult<FileStamp>{{}, kErrBadHandle});
  DosResult<FileStamp> stamp = open->file->stamp();
  return failed(DosResult<FileStamp>{stamp.value, critical_to_plain(stamp.error)});
}

DosStatus HostDos::set_file_date_time(int handle, DosDate date, DosTime time) {
  OpenFile* open = handle_file(handle);
  if (!open) return fail(kErrBadHandle);
  DosStatus status = open->file->set_date_time(date, time);
  return failed(DosStatus{critical_to_plain(status.error)});
}

}  // namespace dos
