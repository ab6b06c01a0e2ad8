/*
 * Keeps one record per drive letter in a linked list, refreshes its label and space figures, and
 * points the window at it. Windows on the same drive therefore share a record.
 */
#include "core/drive_login.h"

#include <cstdio>

#include "filewin/filewin_state.h"
#include "platform/dos.h"

namespace core {

namespace {

filewin::DriveInfo* find_or_add_drive(std::uint16_t letter) {
  filewin::FileWinState& state = filewin::filewin_state();
  for (filewin::DriveInfo* d = state.drives; d != nullptr; d = d->next)
    if (d->letter == letter) return d;
  // The list is given back with delete when the file windows are reset.
  auto* drive = new filewin::DriveInfo{};
  drive->letter = letter;
  drive->next = state.drives;
  state.drives = drive;
  return drive;
}

}  // namespace

void set_window_drive(filewin::FileWindow& window) {
  char letter = window.path[0];
  // Only upper-case letters count; for anything else the window keeps the drive it had.
  if (letter < 'A' || letter > 'Z') return;
  filewin::DriveInfo* drive = find_or_add_drive(static_cast<std::uint16_t>(letter));
  // For 'C' this is 2, as the label lookup takes it; disk_space counts from 1 and gets 3.
  const int number = letter - 'A';
  dos::DosResult<std::string> label = dos::dos().find_volume_label(number);
  std::snprintf(drive->volume_label, sizeof drive->volume_label, "%s",
                label.ok() ? label.value.c_str() : "");
  const dos::DiskSpace space = dos::dos().disk_space(number + 1);
  // Without a valid answer the earlier figures stay.
  if (space.valid) {
    drive->bytes_per_cluster = space.bytes_per_cluster;
    drive->total_bytes = space.total_bytes;
    drive->free_bytes = space.free_bytes;
  }
  window.drive = drive;
}

}  // namespace core
