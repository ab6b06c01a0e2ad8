#include "filewin/window_drive.h"

#include <cstdio>
#include <string>

#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "platform/dos.h"

namespace filewin {

namespace {
constexpr int kLabelLength = 11;
}  // namespace

// The label of a drive (0 = A) padded as the disk stores it, or empty.
void read_volume_label(int drive, char (&field)[kVolumeLabelSize]) {
  field[0] = '\0';
  const dos::DosResult<std::string> found = dos::dos().find_volume_label(drive);
  if (!found.ok() || found.value.empty()) return;
  std::snprintf(field, sizeof field, "%-*.*s", kLabelLength, kLabelLength, found.value.c_str());
}

DriveInfo* drive_info_for(char letter) {
  FileWinState& state = filewin_state();
  DriveInfo** link = &state.drives;
  for (; *link != nullptr; link = &(*link)->next)
    if ((*link)->letter == static_cast<unsigned char>(letter)) return *link;
  // Freed with the whole list by filewin_state_reset.
  auto* drive = new DriveInfo{};
  drive->letter = static_cast<unsigned char>(letter);
  *link = drive;
  return drive;
}

void set_window_drive(char letter) {
  DriveInfo* drive = drive_info_for(letter);
  current_window().drive = drive;
  const int number = letter - 'A';
  read_volume_label(number, drive->volume_label);
  read_disk_space(*drive, number + 1);
}

}  // namespace filewin
