// The Other pull-down: selection criteria, information, volume label, the
// setup parameters and their option pull-downs.
#include "app/menu_tree.h"

#include "app/menu_tree_tables.h"

namespace app::menu_tables {

namespace {

// The toggles flip working marks in MenuTreeState, not the settings bytes of the same names that
// startup_attribs_menu edits. Quit and Change therefore have actions of their own, to drop or take
// over what is shown.
constexpr ui::MenuItem select_attribute_menu[] = {
    command("Quit W/O Changing Attrib's", 'Q', kActionSelectQuit),
    separator(),
    command("Change Attrib's as shown", 'C', kActionSelectApply),
    separator(),
    toggle("Normal (none of the following)", 'N', &marks().select_normal),
    toggle("Archive", 'A', &marks().select_archive),
    toggle("Directory", 'D', &marks().select_directory),
    toggle("Hidden", 'H', &marks().select_hidden),
    toggle("Read/Only", 'R', &marks().select_readonly),
    toggle("System", 'S', &marks().select_system),
    end_of_menu(),
};

// by Attribute carries an action besides its pull-down. The marks below it are 0 after
// menu_tree_reset and the tables never load them, so showing the criteria in force is up to that
// action's handler.
constexpr ui::MenuItem selection_menu[] = {
    pulldown("by Attribute", 'A', select_attribute_menu, kActionSelectPrepare),
    command("Reset to Defaults", 'R', kActionSelectReset),
    separator(),
    command("File Name Mask", 'M', kActionMaskEnter),
    command("Clear Mask", 'C', kActionMaskClear),
    command("Invert Mask", 'I', kActionMaskInvert),
    end_of_menu(),
};

// These point straight at the settings, so a flip counts at once and there is no entry to apply or
// abandon it.
constexpr ui::MenuItem startup_attribs_menu[] = {
    toggle("Normal (none of the following)", 'N', &s().select_normal),
    toggle("Archive", 'A', &s().select_archive),
    toggle("Directory", 'D', &s().select_directory),
    toggle("Hidden", 'H', &s().select_hidden),
    toggle("Read/Only", 'R', &s().select_readonly),
    toggle("System", 'S', &s().select_system),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// The marks mirror sort_key and sort_descending in two groups: 0 to 4 for the key, 5 and 6 for the
// direction. sync_startup_marks sets one in each, so key 2 descending lights by Date and
// Descending; a key of 5 or more lights none in the first group. A bare flip could leave two keys
// marked, which is why every toggle also names the action.
constexpr ui::MenuItem startup_sort_menu[] = {
    toggle("by Name", 'N', &marks().startup_sort_marks[0], kActionStartupSort),
    toggle("by Ext", 'E', &marks().startup_sort_marks[1], kActionStartupSort),
    toggle("by Date", 'D', &marks().startup_sort_marks[2], kActionStartupSort),
    toggle("by Size", 'S', &marks().startup_sort_marks[3], kActionStartupSort),
    toggle("Unsorted", 'U', &marks().startup_sort_marks[4], kActionStartupSort),
    separator(),
    toggle("Ascending", 'A', &marks().startup_sort_marks[5], kActionStartupSort),
    toggle("Descending", 'c', &marks().startup_sort_marks[6], kActionStartupSort),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// The two Extra File Info marks are derived from one setting: 1 lights the first, 2 the second,
// and 0 neither. They need an action to change that setting, whereas Bypass Startup Screen Wait
// flips its own byte.
constexpr ui::MenuItem startup_menu[] = {
    pulldown("Selection Attribs", 'A', startup_attribs_menu),
    pulldown("Sort Options", 'S', startup_sort_menu),
    separator(),
    toggle("Bypass Startup Screen Wait", 'B', &s().skip_startup_wait),
    separator(),
    toggle("Extra File Info (1 col)", '1', &marks().extra_info_marks[0], kActionStartupExtraInfo),
    toggle("Extra File Info (2 col)", '2', &marks().extra_info_marks[1], kActionStartupExtraInfo),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// No copy of the values is kept, so a change made here also shows in copy_menu, and the other way
// round.
constexpr ui::MenuItem copy_options_menu[] = {
    toggle("Use DOS Verify", 'D', &s().dos_verify),
    toggle("Overwrite Check", 'O', &s().overwrite_check),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// The closing line takes E here, because P already belongs to the prompt toggle.
constexpr ui::MenuItem tree_options_menu[] = {
    command("Select Drives to Always Write", 'D', kActionTreeDrives),
    separator(),
    toggle("Prompt to Write when changes", 'P', &s().tree_write_prompt),
    separator(),
    inert("Press ESC to continue", 'E'),
    end_of_menu(),
};

// Both entries run one action, whose handler tells editor from viewer by E or V.
constexpr ui::MenuItem hooks_menu[] = {
    command("File Editor", 'E', kActionProgramHook),
    command("File Viewer", 'V', kActionProgramHook),
    end_of_menu(),
};

// The two defaults are separate bytes, so flipping one alone could leave both set or both clear.
// They carry an action for that reason; the first two toggles are independent and need none.
constexpr ui::MenuItem view_options_menu[] = {
    toggle("Display 7-bit chars", '7', &s().view_7bit),
    toggle("Require Case Match", 'M', &s().find_case_match),
    toggle("Default to ASCII", 'A', &s().view_default_ascii, kActionViewDefault),
    toggle("Default to Hex", 'H', &s().view_default_hex, kActionViewDefault),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// Only the NAME EXT toggle names an action; the others just change their byte, so code that
// depends on one has to read it from the settings. Sound Effects uses f because S goes to Video
// Snow Checking.
constexpr ui::MenuItem other_options_menu[] = {
    toggle("Display files as NAME    EXT", 'D', &s().name_ext_columns, kActionNameExt),
    toggle("Use EMS (if available)", 'E', &s().use_ems),
    toggle("Sound Effects", 'f', &s().sound_effects),
    toggle("Use mouse (if available)", 'm', &s().use_mouse),
    toggle("Video Snow Checking", 'S', &s().snow_check),
    toggle("Use EGA 43/VGA 50 line mode", '4', &s().extended_lines),
    toggle("Esc exits at top level", 'x', &s().esc_exits),
    separator(),
    inert("Press ESC to continue", 'P'),
    end_of_menu(),
};

// Point and Go Setup and User Defined Keys share an action and are told apart by P and U. The
// handler of Write Setup To Disk is settings_write, which menu_tree_reset attaches itself.
constexpr ui::MenuItem setup_menu[] = {
    command("Screen Colors", 'C', kActionScreenColors),
    command("# Files per Window", 'F', kActionFilesPerWindow),
    command("Point and Go Setup         Alt-P", 'P', kActionTableSetup, alt('P')),
    command("User Defined Keys          Alt-U", 'U', kActionTableSetup, alt('U')),
    separator(),
    pulldown("Startup Defaults", 'S', startup_menu),
    pulldown("Copy Options", 't', copy_options_menu),
    pulldown("Directory Tree Options", 'D', tree_options_menu),
    pulldown("External Pgm Hooks", 'H', hooks_menu),
    pulldown("View Options", 'V', view_options_menu),
    pulldown("Other Options", 'O', other_options_menu),
    separator(),
    command("Write Setup To Disk", 'W', kActionWriteSetup),
    end_of_menu(),
};

}  // namespace

// Toggle DOS Verify is a command with an action, not a toggle on the settings byte as in the copy
// menus. Setup Parameters passes kActionNone only to reach the key argument that follows it.
constexpr ui::MenuItem other_menu[] = {
    pulldown("Selection Criteria", 'C', selection_menu),
    command("Folimare 1.1 Information", 'I', kActionInformation),
    command("Set Volume Label", 'L', kActionVolumeLabel),
    pulldown("Setup Parameters       Alt-S", 'S', setup_menu, kActionNone, alt('S')),
    command("Toggle DOS Verify", 'V', kActionToggleVerify),
    separator(),
    command("Show Host Path         Alt-H", 'H', kActionHostPath, alt('H')),
    command("Give Host Name         Alt-W", 'G', kActionHostName, alt('W')),
    end_of_menu(),
};

}  // namespace app::menu_tables
