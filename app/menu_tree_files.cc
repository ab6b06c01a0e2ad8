// The Files pull-down and its sub-menus.
#include "app/menu_tree.h"

#include "app/menu_tree_tables.h"

namespace app::menu_tables {

namespace {

// One pull-down shared by Current File and Tagged Files; the handler that
// prepares it sets the apply entry's label, whose hot letter is the C of
// "Change".
constexpr ui::MenuItem attribute_change_menu[] = {
    command("Quit W/O Changing Attrib's", 'Q', kActionAttribQuit),
    separator(),
    command_hot_at(marks().attrib_label.data(), 0, kActionAttribApply),
    separator(),
    toggle("Archive", 'A', &marks().attrib_archive),
    toggle("Hidden", 'H', &marks().attrib_hidden),
    toggle("Read/Only", 'R', &marks().attrib_readonly),
    toggle("System", 'S', &marks().attrib_system),
    end_of_menu(),
};

// Both entries lead to the same table and action, so only the letter C or T says which files are
// meant. The marks and the label are shared too, and whatever the previous use left there shows
// until it is set again. The label holds 47 characters and a zero; "Change Attrib's for " takes
// 20, so a name longer than 27 is cut.
constexpr ui::MenuItem attributes_menu[] = {
    pulldown("Current File  Alt-A", 'C', attribute_change_menu, kActionAttribPrepare, alt('A')),
    pulldown("Tagged Files  Alt-B", 'T', attribute_change_menu, kActionAttribPrepare, alt('B')),
    end_of_menu(),
};

// The toggles use r and i here, while copy_options_menu reaches the same two settings bytes with D
// and O.
constexpr ui::MenuItem copy_menu[] = {
    command("Current File  Alt-C", 'C', kActionCopyFiles, alt('C')),
    command("Tagged Files  Alt-K", 'T', kActionCopyFiles, alt('K')),
    separator(),
    toggle("Use DOS Verify", 'r', &s().dos_verify),
    toggle("Overwrite Check", 'i', &s().overwrite_check),
    end_of_menu(),
};

// One action for both entries; its handler reads C or T.
constexpr ui::MenuItem date_time_menu[] = {
    command("Current file", 'C', kActionSetDateTime),
    command("Tagged files", 'T', kActionSetDateTime),
    end_of_menu(),
};

// Exchanging the letters C and T would make the handler erase the other set of files.
constexpr ui::MenuItem erase_menu[] = {
    command("Current File  Alt-E", 'C', kActionEraseFiles, alt('E')),
    command("Tagged Files  Alt-Y", 'T', kActionEraseFiles, alt('Y')),
    end_of_menu(),
};

// The letter selects the files here as in erase_menu, so it must stay matched to its label and Alt
// key.
constexpr ui::MenuItem rename_menu[] = {
    command("Current File  Alt-R", 'C', kActionRenameFiles, alt('R')),
    command("Tagged Files  Alt-M", 'T', kActionRenameFiles, alt('M')),
    end_of_menu(),
};

}  // namespace

// Stands outside the unnamed namespace because the main bar points at it, and after its sub-menus
// because its entries need them declared. Edit File answers to F, as E belongs to Erase File(s).
constexpr ui::MenuItem files_menu[] = {
    pulldown("Set File Attributes", 'A', attributes_menu),
    pulldown("Copy File(s)", 'C', copy_menu),
    pulldown("Set File Date/Time", 'D', date_time_menu),
    command("Edit File            Alt-F", 'F', kActionEditFile, alt('F')),
    pulldown("Erase File(s)", 'E', erase_menu),
    command("Extra File Info      Alt-I", 'I', kActionExtraFileInfo, alt('I')),
    pulldown("Rename/Move File(s)", 'R', rename_menu),
    command("View File            Alt-V", 'V', kActionViewFile, alt('V')),
    command("Xecute File          Alt-X", 'X', kActionExecuteFile, alt('X')),
    end_of_menu(),
};

}  // namespace app::menu_tables
