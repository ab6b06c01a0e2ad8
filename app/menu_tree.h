// The main menu tree: the bar (Dir, Files, Help, Other, Sort, Tag/Untag,
// Windows, Xecute, Quit) and every pull-down below it, as constant tables
// for the walker of ui/menu.h.
//
// Entries whose command lives in another subsystem carry an action number
// and no handler; that subsystem attaches its function to the number with
// set_menu_action when it starts, and the walker looks it up in that
// registry each time the entry runs, so the tables never name its code and
// are never written.  An entry still unattached does nothing (and menu_key
// reports it unused, so the main loop beeps); a toggle still unattached is
// refused with the error tone.  Toggles point straight at the settings
// bytes their labels name; the marks of the attribute, selection and sort
// pull-downs live in MenuTreeState for the commands that own them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/menu.h"

namespace app {

enum MenuAction : std::uint16_t {
  kActionNone = 0,
  // Dir
  kActionLoginDirectory,
  kActionLoginDrive,
  kActionRereadDirectory,
  kActionShowTree,
  kActionShowDirs,  // "Show All Dirs" / "Show Sub Dirs": read the hot letter
  kActionUpdateTarget,
  // Files
  kActionAttribPrepare,  // Current File / Tagged Files: read the hot letter
  kActionAttribQuit,
  kActionAttribApply,
  kActionCopyFiles,      // C current, T tagged
  kActionSetDateTime,    // C current, T tagged
  kActionEditFile,
  kActionEraseFiles,     // C current, T tagged
  kActionExtraFileInfo,
  kActionRenameFiles,    // C current, T tagged
  kActionViewFile,
  kActionExecuteFile,    // Files > Xecute File and Xecute > Current File
  // Help
  kActionHelp,
  // Other
  kActionSelectPrepare,
  kActionSelectReset,
  kActionSelectQuit,
  kActionSelectApply,
  kActionMaskEnter,
  kActionMaskClear,
  kActionMaskInvert,
  kActionInformation,
  kActionVolumeLabel,
  kActionToggleVerify,
  kActionHostPath,
  kActionHostName,
  kActionScreenColors,
  kActionFilesPerWindow,
  kActionTableSetup,     // P point-and-go, U user-defined keys
  kActionStartupExtraInfo,
  kActionStartupSort,
  kActionTreeDrives,
  kActionProgramHook,    // E editor, V viewer
  kActionViewDefault,    // A ASCII, H hex
  kActionNameExt,
  kActionWriteSetup,
  // Sort
  kActionSortMarks,      // the bar entry's handler, before its pull-down
  kActionSort,
  // Tag/Untag
  kActionTagCurrent,
  kActionTagDateTime,
  kActionTagInvert,
  kActionTagModified,
  kActionTagName,
  kActionTagToday,
  kActionUntagAll,
  kActionSelectTagged,
  // Windows
  kActionWindowOpen,
  kActionWindowClose,
  kActionWindowExpand,
  kActionWindowNext,
  kActionWindowPrev,
  // Xecute
  kActionDosCommand,
  kActionDosShell,
  // Quit
  kActionQuit,
  kActionCount
};

// Marks shown by pull-downs whose commands keep their own state, and the
// registry of the actions' handlers.
struct MenuTreeState {
  // Set File Attributes: the change being prepared.
  std::uint8_t attrib_archive = 0, attrib_hidden = 0, attrib_readonly = 0, attrib_system = 0;
  // Selection Criteria > by Attribute.
  std::uint8_t select_normal = 0, select_archive = 0, select_directory = 0, select_hidden = 0,
               select_readonly = 0, select_system = 0;
  // Sort: by Name, by Ext, by Date, by Size, Unsorted, Ascending, Descending.
  std::array<std::uint8_t, 7> sort_marks{};
  // Startup Defaults > Sort Options, same order.
  std::array<std::uint8_t, 7> startup_sort_marks{};
  // Startup Defaults: Extra File Info (1 col), (2 col).
  std::array<std::uint8_t, 2> extra_info_marks{};
  // "Change Attrib's for " and the file name or "Tagged Files".
  std::array<char, 48> attrib_label{};
  // The handler of each action, looked up whenever one of its entries runs.
  std::array<ui::MenuHandler, kActionCount> actions{};
  // Set by the first reset; actions attached after it are kept.
  bool ready = false;
};

// At a fixed address, so that the constant tables can point at its marks
// and its label; reach it through menu_tree().
extern MenuTreeState g_menu_tree;
constexpr MenuTreeState& menu_tree() { return g_menu_tree; }
// Marks cleared, every action detached except this layer's own (information
// screen, Write Setup To Disk), the Startup Defaults marks read from the
// settings.  Safe to call again at any time.
void menu_tree_reset();

// The first entry of the main bar.
const ui::MenuItem* main_menu_bar();

// Registers (or with null removes) the handler of the action, which every
// entry with the action runs from then on.
void set_menu_action(MenuAction action, ui::MenuHandler handler);
ui::MenuHandler menu_action(MenuAction action);
// The walker's lookup for the tables' entries: the handler registered for
// the entry's action; for an unattached toggle, the error tone (flipped on
// its own, a radio toggle would show a mark its command never set).
ui::MenuHandler registered_handler(const ui::MenuItem& item);

// The attribute pull-down's apply entry: "Change Attrib's for " + name.
void set_attribute_apply_label(std::string_view name);

// The Startup Defaults marks from the settings' sort key, direction and
// Extra File Info.
void sync_startup_marks();

}  // namespace app
