// The Dir, Sort, Tag/Untag, Windows and Xecute pull-downs.
#include "app/menu_tree.h"

#include "app/menu_tree_tables.h"

namespace app::menu_tables {

// Show All Dirs and Show Sub Dirs share one action, so the letters A and S are what tells its
// handler them apart; a new letter here needs the same change there. Index 5 counts from 0 in
// "Show Sub Dirs", past the five characters of "Show ", because the first S is at 0. The toggle
// uses x, as U already belongs to the entry above it.
constexpr ui::MenuItem dir_menu[] = {
    command("Login New Directory     Alt-L", 'L', kActionLoginDirectory, alt('L')),
    command("Login New Drive         Alt-G", 'D', kActionLoginDrive, alt('G')),
    command("Reread Current Dir      Alt-N", 'R', kActionRereadDirectory, alt('N')),
    command("Show Dir Tree           Alt-T", 'T', kActionShowTree, alt('T')),
    command("Show All Dirs", 'A', kActionShowDirs),
    with_hot(command("Show Sub Dirs", 'S', kActionShowDirs), 5),  // the S of "Sub"
    separator(),
    command("Update Target Directory", 'U', kActionUpdateTarget),
    toggle("Update existing files only", 'x', &s().update_existing_only),
    end_of_menu(),
};

// The flags are the marks of the current key and direction.
constexpr ui::MenuItem sort_menu[] = {
    marked(command("by Name", 'N', kActionSort), &marks().sort_marks[0]),
    marked(command("by Ext", 'E', kActionSort), &marks().sort_marks[1]),
    marked(command("by Date", 'D', kActionSort), &marks().sort_marks[2]),
    marked(command("by Size", 'S', kActionSort), &marks().sort_marks[3]),
    marked(command("Unsorted", 'U', kActionSort), &marks().sort_marks[4]),
    separator(),
    marked(command("Ascending", 'A', kActionSort), &marks().sort_marks[5]),
    marked(command("Descending", 'c', kActionSort), &marks().sort_marks[6]),
    end_of_menu(),
};

// Each command has an action of its own, so no handler needs the hot letter to know which entry
// ran.
constexpr ui::MenuItem tag_menu[] = {
    command("Current file", 'C', kActionTagCurrent),
    command("Date/Time", 'D', kActionTagDateTime),
    command("Invert", 'I', kActionTagInvert),
    command("Modified", 'M', kActionTagModified),
    command("by Name", 'N', kActionTagName),
    command("Today", 'T', kActionTagToday),
    command("Untag All", 'U', kActionUntagAll),
    separator(),
    command("Select Tagged", 'S', kActionSelectTagged),
    end_of_menu(),
};

// The key named in a label is only text; the key code is a separate argument, so both must change
// together. Expand has no key code.
constexpr ui::MenuItem windows_menu[] = {
    command("Open     F7", 'O', kActionWindowOpen, function_key(7)),
    command("Close    F8", 'C', kActionWindowClose, function_key(8)),
    command("Expand", 'E', kActionWindowExpand),
    command("Next     F9", 'N', kActionWindowNext, function_key(9)),
    command("Prev     F10", 'P', kActionWindowPrev, function_key(10)),
    end_of_menu(),
};

// Current File has the same action and key as Xecute File in the Files pull-down, so one handler
// serves both. Index 4 is needed because the first S of "DOS Shell", at index 2, belongs to "DOS".
constexpr ui::MenuItem xecute_menu[] = {
    command("Current File  Alt-X", 'C', kActionExecuteFile, alt('X')),
    command("DOS Command   Alt-D", 'D', kActionDosCommand, alt('D')),
    with_hot(command("DOS Shell", 'S', kActionDosShell), 4),  // the S of "Shell"
    end_of_menu(),
};

}  // namespace app::menu_tables
