// The drive a file window shows: its DriveInfo record, volume label and
// disk figures.
#pragma once

#include "filewin/file_entry.h"

namespace filewin {

// The DriveInfo of a drive letter (upper case), appended to the drives'
// list with zero figures when the letter is met for the first time.  The
// records live until the file windows are reset.
DriveInfo* drive_info_for(char letter);

// Makes the letter's DriveInfo the current window's drive and refreshes
// its volume label and disk figures (all zero for a drive that gives none).
void set_window_drive(char letter);

// The label of a drive (0 = A) padded to 11 characters as the disk stores
// it, or empty when the disk has none.
void read_volume_label(int drive, char (&field)[kVolumeLabelSize]);

}  // namespace filewin
