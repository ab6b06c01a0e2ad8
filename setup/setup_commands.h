// The setup screens' entries of the menu tree (Other > Setup Parameters).
#pragma once

namespace setup {

// Attaches Screen Colors, # Files per Window, Point and Go Setup, User
// Defined Keys, Sort Options, the Extra File Info items, the External Pgm
// Hooks and Display files as NAME    EXT to their menu entries.  Each
// handler learns which item ran it from the item's hot letter.
void attach_setup_commands();

}  // namespace setup
