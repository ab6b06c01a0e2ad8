// Menus: the bar on the top row, pull-downs nested up to five deep, toggles
// with check marks, hot letters, shortcut keys and the mouse, all driven by
// one walker over static tables of MenuItem.
//
// A menu is an array of MenuItem ending with an entry whose label is null.
// Tables are const data owned by whoever installs the bar (app/menu_tree.h
// holds the main one); the walker only reads them, and a toggle without a
// handler flips the flag byte it points at.  An entry's handler is either
// named in the table (a bar whose commands are its owner's) or looked up
// by the entry's action number when it runs (the main tree, whose commands
// other subsystems register).  Handlers take no arguments and learn how
// they were invoked through current_entry().
//
// The walker reports to the status line and ends the program on Alt-Q inside
// a pull-down through hooks, because ui/ cannot reach the status line or
// shutdown itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "ui/keys.h"
#include "ui/screen.h"

namespace ui {

enum : std::uint8_t {
  kMenuBarEntry = 0,   // plain entry (bars mostly)
  kMenuEntry = 1,      // plain entry (pull-downs mostly); behaves as 0
  kMenuToggle = 2,     // flips *flag, or runs its handler when it has one
  kMenuSeparator = 3,  // a line across the box, never chosen
};

using MenuHandler = void (*)();
struct MenuItem;
// Finds the handler registered for an entry's action (null: none yet).
using MenuActionLookup = MenuHandler (*)(const MenuItem& item);

struct MenuItem {
  std::uint8_t kind = kMenuEntry;
  std::uint8_t hot = 0;         // index of the hot letter in the label
  std::uint16_t shortcut = 0;   // a KeyCode, 0 for none
  std::uint8_t* flag = nullptr;  // toggled setting, or a check mark when nonzero
  const char* label = nullptr;   // null ends the list
  MenuHandler handler = nullptr;
  const MenuItem* submenu = nullptr;
  // The registered action that runs when the entry has no handler of its
  // own (0 none), and where it is looked up.
  std::uint16_t action = 0;
  MenuActionLookup lookup = nullptr;
};

// Where the hot letter stands in a label: the first `letter` in it, as
// written (case counts); 0 when the label has none.
constexpr std::uint8_t hot_index(const char* label, char letter) {
  for (std::uint8_t i = 0; label[i] != '\0' && i < 255; ++i)
    if (label[i] == letter) return i;
  return 0;
}

// What the entry runs now: its own handler, else the one registered for
// its action, else none.
MenuHandler entry_handler(const MenuItem& item);

constexpr int kMaxBarEntries = 21;
constexpr int kMaxMenuDepth = 5;
constexpr std::uint8_t kCheckMark = 0xFB;
constexpr std::uint8_t kToggleOffMark = 0xAA;

// What a bar needs kept while another bar is installed (the help viewer).
struct MenuBarState {
  const MenuItem* bar = nullptr;
  int count = 0;
  int selected = 0;
  bool bar_mode = false;
  std::array<int, kMaxBarEntries> columns{};
};

using MenuStatusHook = void (*)(std::string_view text);
using MenuQuitHook = void (*)();

struct MenuState {
  MenuBarState bar;
  int bar_row = 0;
  std::array<PopupBox, kMaxMenuDepth> boxes{};
  std::array<const MenuItem*, kMaxMenuDepth> box_items{};
  std::array<int, kMaxMenuDepth> chosen{};  // last entry chosen per level
  int level = -1;                           // -1: no pull-down open
  int highlight = -1;                        // in the pull-down being read
  const MenuItem* current = nullptr;        // the entry being run
  bool mouse_opened = false;
  bool button_held = false;
  int role_normal = kRoleMenu;
  int role_hot = kRoleHighlightedMenu;
  int role_selected = kRoleSelectedMenu;
  MenuStatusHook status = nullptr;
  MenuQuitHook quit = nullptr;
};

MenuState& menu_state();
// No bar, nothing open, no hooks.
void menu_reset();

// The left status field ("Make Choice (ESC quits)"); the main loop installs
// show_status.  Without a hook nothing is shown.
void set_menu_status_hook(MenuStatusHook hook);
// Alt-Q inside a pull-down ends the program at once through this hook
// (start-up installs shutdown(0)).  Without a hook every pull-down closes
// and Alt-Q is pushed back, so the main loop leaves as it does for Alt-Q.
void set_menu_quit_hook(MenuQuitHook hook);

// The bar (ui/menu_bar.cc).
// Makes `bar` current (selection back to 0 when it is another bar) and
// draws it; in bar mode the selected entry is highlighted.
void draw_menu_bar(const MenuItem* bar);
// Draws the current bar, the selected entry highlighted when asked.
void redraw_menu_bar(bool highlight_selected);
bool bar_mode();
// Mode 1 with a selected entry that has a pull-down pushes back its hot
// letter, so the main loop opens it next; redraws the bar.
void set_bar_mode(bool on);
// Wraps around both ends; pushes back the hot letter of an entry with a
// pull-down; redraws the bar.
void select_bar_entry(int index);
// The bar entry covering the column (label start - 1 .. start + length),
// or -1.
int bar_entry_at(int column);
// The mouse on the bar row: 1 when an entry was hit, else 0 (the bar is
// redrawn).
int bar_click(int column, KeyCode event);
MenuBarState save_menu_state();
void restore_menu_state(const MenuBarState& saved);

// Pull-downs (ui/menu_pulldown.cc).
// Highlights the selected bar entry, leaves bar mode, runs the entry's
// handler, opens its pull-down and redraws the bar.
void activate_entry(const MenuItem* entry);
// Opens a pull-down and reads keys in it until it is closed.
void run_pulldown(const MenuItem* items);
// Draws every entry of the pull-down being read again (radio groups).
void redraw_pulldown();
// Closes every open pull-down, restoring the screen under each.
void close_all_pulldowns();
const MenuItem* current_entry();
// The upper-case hot letter of the entry whose handler runs; 0 when none
// does.  Handlers shared by several entries tell them apart by it.
int current_hot_letter();

// Keys (ui/menu_keys.cc).
// The upper-case hot letter of an entry (0 for separators and null labels).
int hot_letter(const MenuItem& item);
int menu_length(const MenuItem* items);
// Depth-first shortcut search below the bar entries (kinds 0 and 1 only);
// `bar_index` receives the bar entry it lies under.
const MenuItem* find_shortcut(const MenuItem* bar, KeyCode code, int* bar_index);
// 1 when the menu system used the code, else 0 (the main loop beeps).
int menu_key(KeyCode code);

}  // namespace ui
