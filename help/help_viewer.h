// The help viewer: topics of the help file "fm.hlp" full screen, each with
// its text, its title centred in the status line, and a menu bar of
// cross-references plus "Prev" (back through up to ten earlier topics)
// and "Quit".
//
// It opens from the Help entry of the main bar and from F1 wherever a key
// is read (the key reader's help hook), and gives the screen, the menu bar,
// the colour role and the cursor back as it found them, so whatever was
// waiting for a key goes on waiting.  It is a mode with a short loop of
// its own (app/modes.h): its keys are the mode table's (core/), which call
// back here; as a mode it does not nest.  A topic that cannot be read
// closes the viewer and abandons the running command.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "help/help_file.h"
#include "ui/menu.h"

namespace help {

inline constexpr const char* kHelpFileName = "fm.hlp";
inline constexpr int kHelpHistoryDepth = 10;
// The references, "Prev", "Quit" and the end mark.
inline constexpr int kTopicMenuSize = kMaxTopicReferences + 3;

// Shows a topic's title in the status line; "" when the viewer closes.
using HelpStatusHook = void (*)(std::string_view text);

struct HelpState {
  int handle = -1;                     // the help file, open while the viewer is
  std::unique_ptr<HelpReader> reader;  // reading it
  std::uint32_t current = 0;       // offset of the topic shown
  std::array<std::uint32_t, kTopicMenuSize> entry_offsets{};
  std::array<std::uint32_t, kHelpHistoryDepth> history{};
  int history_depth = 0;
  std::array<ui::MenuItem, kTopicMenuSize> menu{};
  std::array<std::string, kMaxTopicReferences> labels;
  int reference_entries = 0;  // topic entries at the front of the menu
  std::string status;
  bool close_requested = false;  // "Quit" was chosen

  // What was in force when the viewer opened.
  int saved_role = 0;
  ui::MenuBarState saved_menu;
  const ui::MenuItem* saved_current = nullptr;

  HelpStatusHook status_hook = nullptr;
};

HelpState& help_state();
// Closes a file still open and forgets everything, the hook included.
void help_reset();

// The Help action of the main bar, the key reader's F1 hook, and where
// topic titles go.
void attach_help_commands(HelpStatusHook status_hook);

// Runs the viewer until it is quit; returns at once while it is open.
void open_help();
// Ends the viewer and restores what it found (Esc, "Quit", a read error).
void close_help();
// After each key of the viewer: "Quit" closes it once the menu walker is
// done with the entry, so the walker's last redraw of the bar lands on the
// help screen and not on the screen given back.
void help_close_if_quit_chosen();
// The viewer's loop was left by an abandoned command, the screens saved
// since already closed: the file, the menu state and the role go back.
void help_abandoned();
// Reads and shows the topic at the offset: text, title, topic menu.
void show_help_topic(std::uint32_t offset);
// Action of a topic entry: the current topic goes on the history (not
// when it is full) and the entry's target is shown.
void help_select_topic();
// Action of "Prev": the last topic of the history, if there is one.
void help_previous_topic();

}  // namespace help
