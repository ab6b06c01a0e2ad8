// The names of entries on their medium: what a window shows beside an
// entry's DOS name, and giving an entry a host name of the user's choice.
#include "platform/host_dos.h"

#include "platform/dos_devices.h"
#include "platform/dos_failure.h"

namespace dos {

DosResult<EntryName> HostDos::entry_name(std::string_view path) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return {{}, where.error};
  EntryName name;
  const std::string& dos_path = where.value.path;
  if (find_device(dos_path)) {
    name.host_name = dos_path.substr(dos_path.find_last_of('\\') + 1);
    return {std::move(name), kErrNone};
  }
  Drive* drive = medium(where.value.drive);
  if (!drive) return {{}, kErrNoEntry};
  // As entry_identity: the command's own call meets a critical error.
  DosResult<DirEntry> entry = drive->stat(dos_path);
  if (!entry.ok())
    return {{}, is_critical(entry.error) ? critical_to_plain(entry.error) : entry.error};
  name.host_name = entry.value.host_name.empty() ? entry.value.dos_name : entry.value.host_name;
  name.link_target = std::move(entry.value.link_target);
  name.dangling_link = entry.value.dangling;
  name.identity = listed_identity(entry.value);
  name.host_names = drive->keeps_host_names();
  return {std::move(name), kErrNone};
}

DosResult<std::string> HostDos::rename_host_name(std::string_view path,
                                                 std::string_view host_name) {
  DosResult<DosPath> where = resolve(path);
  if (!where.ok()) return failed(DosResult<std::string>{{}, where.error});
  const DosPath& target = where.value;
  if (find_device(target.path)) return failed(DosResult<std::string>{{}, kErrAccess});
  if (!medium(target.drive)) return failed(DosResult<std::string>{{}, kErrNoEntry});
  return failed(on_drive<DosResult<std::string>>(
      target.drive, [&](Drive& d) { return d.rename_host(target.path, host_name); }));
}

}  // namespace dos
