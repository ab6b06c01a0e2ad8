// The drive table of a run: FMDRIVES, or the default C: and H: when it
// names no drive.
#include "platform/host_dos.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/dos_case.h"
#include "platform/environment.h"
#include "platform/fat_drive.h"
#include "platform/host_drive.h"

namespace dos {

// Turns a drive list into a HostDos with its drives mounted. The text from the environment is
// parsed into letter and path mappings, with defaults when none results, and each mapping then
// becomes a FAT image drive or a host directory drive. Drives are counted from 0 for A:.
DriveTable parse_drive_table(std::string_view text) {
  DriveTable table;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(start, end - start);
    // Steps past the semicolon; after the last entry this lies beyond the text and ends the loop.
    start = end + 1;
    if (entry.empty()) continue;
    const char letter = dos::to_upper(entry[0]);
    // The length test comes first so that the characters after it exist. "d=/srv/dos" passes and
    // gives drive 3 with root "/srv/dos"; "D=srv" is kept in `ignored`.
    if (entry.size() < 3 || entry[1] != '=' || entry[2] != '/' || letter < 'A' || letter > 'Z') {
      table.ignored.emplace_back(entry);
      continue;
    }
    table.mappings.push_back({letter - 'A', std::string(entry.substr(2))});
  }
  return table;
}

DriveTable drive_table_from_environment() {
  const platform::Environment& environment = platform::environment();
  DriveTable table;
  if (environment.fmdrives) table = parse_drive_table(*environment.fmdrives);
  // Also reached when the variable is set but every entry was rejected; `ignored` still lists
  // those.
  if (table.mappings.empty()) {
    table.mappings.push_back({2, "/"});
    const std::string home = platform::value_or(environment.home, "");
    if (!home.empty() && home[0] == '/') table.mappings.push_back({'H' - 'A', home});
  }
  return table;
}

bool names_disk_image(const std::string& path) {
  struct stat st {};
  // What exists is judged by type alone, so a directory called disk.img is no image.
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  // A missing path is an image still to come when its name says so.
  const std::size_t dot = path.find_last_of("./");
  // A slash found last means the final component has no dot: "/a.img/disk" is no image, while
  // "/a/boot.IMG" is.
  if (dot == std::string::npos || path[dot] != '.') return false;
  const std::string extension = to_lower(std::string_view(path).substr(dot + 1));
  return extension == "img" || extension == "ima" || extension == "vfd" ||
         extension == "dsk" || extension == "flp";
}

std::vector<DriveMount> mount_host_drives(const std::vector<DriveMapping>& table) {
  std::vector<DriveMount> mounts;
  for (const DriveMapping& mapping : table) {
    std::unique_ptr<Drive> medium;
    if (names_disk_image(mapping.host_root))
      medium = std::make_unique<FatImageDrive>(mapping.host_root);
    else
      medium = std::make_unique<HostDrive>(mapping.host_root);
    mounts.push_back({mapping.drive, std::move(medium)});
  }
  return mounts;
}

std::unique_ptr<HostDos> make_host_dos(const DriveTable& table) {
  return std::make_unique<HostDos>(mount_host_drives(table.mappings));
}

}  // namespace dos
