// What a copy and a window need beyond the DOS calls: the identity of a
// file or directory, an atomic replace of a finished copy, files marked
// unfinished while they are written, and copying inside the medium.
#include "platform/host_dos.h"

#include <sys/stat.h>

#include "platform/dos_devices.h"
#include "platform/dos_failure.h"
#include "platform/dos_names.h"
#include "platform/unfinished_files.h"

namespace dos {
DirectoryIdentity HostDos::identity(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok() || find_device(where.value.path)) return {};
  Drive* drive = medium(where.value.drive);
  return drive ? drive->identity(where.value.path) : DirectoryIdentity{};
}

FileIdentity HostDos::file_identity(std::string_view path) {
  const DirectoryIdentity id = identity(path);
  return {id.known, id.device, id.inode};
}

DosResult<std::uint64_t> HostDos::entry_identity(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return {0, where.error};
  if (find_device(where.value.path)) return {0, kErrNone};
  Drive* drive = medium(where.value.drive);
  if (!drive) return {0, kErrNoEntry};
  // The identity and the host name are all it takes (no attributes) where
  // the drive keeps host names; elsewhere (an image lists its DOS names as
  // theirs), or when it cannot tell, a whole stat says it as a listing does.
  const DirectoryIdentity id = drive->identity(where.value.path);
  if (id.known) {
    DirEntry found;
    found.host_name = drive->host_name(where.value.path);
    found.identity = {true, id.device, id.inode};
    if (!found.host_name.empty()) return {listed_identity(found), kErrNone};
  }
  DosResult<DirEntry> entry = drive->stat(where.value.path);
  if (!entry.ok()) return {0, is_critical(entry.error) ? critical_to_plain(entry.error) : entry.error};
  return {listed_identity(entry.value), kErrNone};
}

// The host name a new file keeps: that of the file at `name_of`, when it
// shows under the same DOS name (the drive checks that).
std::string HostDos::host_name_of(std::string_view name_of) {
  // An empty result stands for no wish: for an empty name_of, a path that does not resolve, or a
  // device. The drive then picks the host name itself.
  if (name_of.empty()) return {};
  DosResult<DosPath> original = resolve(name_of);
  if (!original.ok() || find_device(original.value.path)) return {};
  Drive* drive = medium(original.value.drive);
  return drive ? drive->host_name(original.value.path) : std::string();
}

DosResult<std::string> HostDos::kept_name(std::string_view name_of, std::string_view directory) {
  DosResult<DosPath> source = resolve(name_of);
  if (!source.ok()) return {{}, fail(source.error).error};
  const std::string& path = source.value.path;
  std::string own = path.substr(path.find_last_of('\\') + 1);
  const std::string host = host_name_of(name_of);
  if (host.empty()) {
    if (find_device(path)) return {own, kErrNone};
    return {{}, fail(kErrNoEntry).error};
  }
  // Only a host name that is an 8.3 name in its own right can be shown
  // under an alias for a clash of case; long names keep their alias.
  const std::string natural = to_upper(host);
  if (natural == own || !shows_as_itself(natural)) return {own, kErrNone};
  DosResult<DosPath> target = resolve(directory);
  Drive* drive = target.ok() ? medium(target.value.drive) : nullptr;
  if (!drive) return {own, kErrNone};
  DosResult<std::vector<DirEntry>> listed = drive->read_directory(target.value.path);
  if (!listed.ok()) return {own, kErrNone};
  bool clash = false;
  for (const DirEntry& entry : listed.value) {
    if (entry.host_name == host) return {entry.dos_name, kErrNone};
    clash = clash || entry.dos_name == natural || to_upper(entry.host_name) == natural;
  }
  // A name another file holds, or would take from it, is left alone.
  return {clash ? own : natural, kErrNone};
}

DosResult<int> HostDos::create_file_named(std::string_view path, std::uint8_t attributes,
                                          CreateMode mode, std::string_view name_of,
                                          int* unfinished) {
  if (!unfinished) return create_named(path, attributes, mode, name_of);
  const EndingSignalsHeld held;
  DosResult<int> made = create_named(path, attributes, mode, name_of);
  *unfinished = -1;
  if (!made.ok()) return made;
  const OpenFile* open = handle_file(made.value);
  if (open && !open->no_drive) *unfinished = medium(open->drive)->mark_unfinished(open->path);
  if (*unfinished >= 0) unfinished_[*unfinished] = {open->drive, open->path};
  return made;
}

DosResult<int> HostDos::create_named(std::string_view path, std::uint8_t attributes,
                                     CreateMode mode, std::string_view name_of) {
  DosResult<DosPath> where = resolve(path);
  // Cases in which no host name can matter go to create_file, which resolves the path again, opens
  // devices and reports the errors.
  if (!where.ok() || find_device(where.value.path) || !medium(where.value.drive) ||
      (attributes & (kAttrDirectory | kAttrVolume)))
    return create_file(path, attributes, mode);
  const std::string host_name = host_name_of(name_of);
  const DosPath& target = where.value;
  auto created = on_drive<DosResult<std::unique_ptr<DriveFile>>>(
      target.drive, [&](Drive& d) { return d.create(target.path, attributes, mode, host_name); });
  if (!created.ok()) {
    set_dos_last_error(created.error);
    return {-1, created.error};
  }
  // Ownership of the file passes to add_handle, which closes it when no handle is free.
  return add_handle(std::move(created.value), false, target.drive, target.path);
}

DosStatus HostDos::replace_file(std::string_view from, std::string_view to,
                                std::string_view name_of) {
  return put_file(from, to, name_of, true);
}

DosStatus HostDos::place_file(std::string_view from, std::string_view to,
                              std::string_view name_of) {
  return put_file(from, to, name_of, false);
}

DosStatus HostDos::put_file(std::string_view from, std::string_view to, std::string_view name_of,
                            bool replacing) {
  DosResult<DosPath> source = resolve(from);
  if (!source.ok()) return fail(source.error);
  DosResult<DosPath> target = resolve(to);
  if (!target.ok()) return fail(target.error);
  if (find_device(source.value.path) || find_device(target.value.path)) return fail(kErrAccess);
  if (source.value.drive != target.value.drive) return fail(kErrCrossDevice);
  // The host name a new target keeps: that of the file it was copied from,
  // when it shows under the same DOS name (the drive checks that).
  const std::string host_name = host_name_of(name_of);
  const std::string& old_path = source.value.path;
  const std::string& new_path = target.value.path;
  // A file marked unfinished is finished once it has its name: the mark
  // goes in the same step, so that no signal can carry it out on the file
  // under its new name (a disk image renames an entry where it stands).
  int finished = -1;
  for (const auto& [mark, where] : unfinished_)
    if (where.drive == source.value.drive && where.path == old_path) finished = mark;
  const EndingSignalsHeld held;
  DosStatus status = on_drive<DosStatus>(source.value.drive, [&](Drive& d) {
    return replacing ? d.replace(old_path, new_path, host_name)
                     : d.rename(old_path, new_path, host_name);
  });
  if (!status.ok()) {
    set_dos_last_error(status.error);
    return status;
  }
  if (finished >= 0) mark_finished(finished);
  return status;
}

void HostDos::hold_paths(bool on) {
  // Holds nest, and the drives hear of the first and the last alone. For on, on, off, off the
  // count runs 1, 2, 1, 0, and they are called at the first on and the last off. An off without a
  // matching on finds 0 and is ignored, so the count cannot go below zero.
  if (on ? holds_++ > 0 : holds_ == 0 || --holds_ > 0) return;
  for (std::unique_ptr<Drive>& d : drives_)
    if (d) d->hold_paths(on);
}

void HostDos::mark_finished(int mark) {
  unfinished_.erase(mark);
  clear_unfinished(mark);
}

void HostDos::delete_unfinished() {
  for (const auto& [mark, where] : unfinished_) {
    Drive* d = medium(where.drive);
    if (!d) continue;
    // The medium may be the one failing: whatever it refuses, the mark
    // still undoes.
    (void)d->set_attributes(where.path, 0);
    if (d->remove(where.path).ok()) clear_unfinished(mark);
  }
  unfinished_.clear();
}

DosResult<std::size_t> HostDos::copy_data(int from_handle, int to_handle, std::size_t count) {
  OpenFile* from = handle_file(from_handle);
  OpenFile* to = handle_file(to_handle);
  if (!from || !to) {
    set_dos_last_error(kErrBadHandle);
    return {0, kErrBadHandle};
  }
  // Verified writes and devices go through write_file.
  if (verify_ || from->no_drive || to->no_drive) return {0, kErrInvalid};
  for (;;) {
    DosResult<std::size_t> result = from->file->copy_to(*to->file, count);
    if (!is_critical(result.error)) {
      if (!result.ok() && result.error != kErrInvalid) set_dos_last_error(result.error);
      return result;
    }
    if (!retry_critical(to->drive, result.error)) {
      result = {0, critical_to_plain(result.error)};
      set_dos_last_error(result.error);
      return result;
    }
  }
}

}  // namespace dos
