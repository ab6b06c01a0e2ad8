// Set File Attributes: the read-only, hidden, system and archive bits of
// the current file or of every tagged file, chosen through the check items
// of the attribute sub-menu (their marks live in app::MenuTreeState).
#pragma once

#include <cstdint>

#include "filewin/file_entry.h"

namespace fileops {

// Which files the sub-menu being prepared acts on.
struct AttributeCommandState {
  bool tagged = false;
};
void attribute_command_reset();

// Runs when Current File or Tagged Files is chosen, before the sub-menu
// opens: the scope from the chosen entry's hot letter (C: the cursor
// entry), the label "Change Attrib's for " and the name or "Tagged Files",
// and the check items from the current file's bits (all clear for tagged
// files).
void prepare_attribute_menu();

// The action of the built item: the checked bits onto the current file, or
// onto every tagged file ("There are NO tagged files." ends the command
// when none is).
void apply_attributes();

// Sets the bits (read-only, hidden, system, archive) of an entry of the
// current window at `index`.  A refusal by DOS is reported ("Unable to set
// attributes for ..."); either way the entry then shows the bits the disk
// has, read back, keeping its tag and directory bit.  True when DOS took
// the change.
bool set_entry_attributes(filewin::FileEntry& entry, int index, std::uint8_t attributes);

}  // namespace fileops
