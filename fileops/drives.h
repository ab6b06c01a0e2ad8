// The drives met during the run, the volume label, logging the current
// window in to another directory or drive, and the DOS verify flag.
#pragma once

#include <optional>
#include <string_view>

#include "filewin/file_entry.h"

namespace fileops {

// Reads the volume label of the process's current drive into `field`
// (blank-padded to 11 characters as the disk stores it, empty when there is
// none).  With `new_label` the label is then renamed to it, or created when
// the disk has none.  0 on success, -1 when the rename or create fails.
int volume_label(char (&field)[filewin::kVolumeLabelSize],
                 std::optional<std::string_view> new_label);

// Menu actions.
// Other, Set Volume Label: asks for a new label of the current drive and
// shows what the disk holds afterwards in the Volume field.
void set_volume_label();
// Dir, Login New Directory (Alt-L).
void login_directory();
// Dir, Login New Drive (Alt-G).
void login_drive();
// Other, Toggle DOS Verify: flips the DOS flag and redraws the status line.
void toggle_dos_verify();

}  // namespace fileops
