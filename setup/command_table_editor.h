// The editors of the two command tables of the settings: the ten
// point-and-go entries (Point and Go Setup, Alt-P) and the thirty
// user-defined keys (User Defined Keys, Alt-U).
//
// Each shows ten entries at a time in a box and asks for the number of the
// entry to change; PgUp and PgDn show the previous or next ten where there
// are more.  Editing an entry asks for its fields on its own row; emptying
// its first field (the extensions, or the key's prototype) removes the
// entry.  A changed table ends with the offer to write the settings.
#pragma once

#include <string>

namespace setup {

enum class CommandTable { kPointAndGo, kUserKeys };

// Runs the editor of the table until Esc or an empty number; the screen
// under its box is restored.
void edit_command_table(CommandTable table);

// The text an entry shows on its row of the editor's box, from column 0
// of the box's inner width (entry index from 0).
std::string command_entry_text(CommandTable table, int index);

}  // namespace setup
