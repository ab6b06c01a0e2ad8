// Keys given to the menu system by the main loop: shortcuts searched
// through the whole tree, and hot letters of the bar.
#include "ui/menu.h"

#include <cstring>

#include "platform/dos_case.h"

namespace ui {

namespace {

// Toggles and separators fail this test, so neither their shortcuts nor anything below them is
// found.
bool plain(const MenuItem& item) { return item.kind == kMenuBarEntry || item.kind == kMenuEntry; }

// Depth-first: an entry itself, then what lies under it.
const MenuItem* search_entry(const MenuItem& item, KeyCode code, int depth);

const MenuItem* search(const MenuItem* items, KeyCode code, int depth) {
  // The depth is 0 for bar entries and grows by one per submenu; the limit ends the recursion even
  // in a table that leads back to itself.
  if (!items || depth >= kMaxMenuDepth) return nullptr;
  for (const MenuItem* item = items; item->label; ++item)
    if (const MenuItem* found = search_entry(*item, code, depth)) return found;
  return nullptr;
}

const MenuItem* search_entry(const MenuItem& item, KeyCode code, int depth) {
  if (!plain(item)) return nullptr;
  // The entry's own shortcut is tested before its submenu, so of two equal shortcuts the first in
  // depth-first order wins.
  if (item.shortcut != 0 && item.shortcut == code) return &item;
  return search(item.submenu, code, depth + 1);
}

// An entry that neither runs nor opens anything has not been used.
int run_bar_entry(const MenuItem* entry) {
  if (!entry_handler(*entry) && !entry->submenu) return 0;
  activate_entry(entry);
  return 1;
}

}  // namespace

int hot_letter(const MenuItem& item) {
  if (!item.label || item.kind == kMenuSeparator) return 0;
  // An index past the end of the label means the entry has no hot letter.
  if (item.hot >= std::strlen(item.label)) return 0;
  return dos::to_upper(static_cast<unsigned char>(item.label[item.hot]));
}

int menu_length(const MenuItem* items) {
  int count = 0;
  while (items && items[count].label) ++count;
  return count;
}

MenuHandler entry_handler(const MenuItem& item) {
  if (item.handler) return item.handler;
  // Looked up on each call, so a handler registered later takes effect although the table is
  // const.
  if (item.action != 0 && item.lookup) return item.lookup(item);
  return nullptr;
}

const MenuItem* find_shortcut(const MenuItem* bar, KeyCode code, int* bar_index) {
  if (!bar || code <= 127) return nullptr;
  for (int i = 0; bar[i].label; ++i) {
    if (const MenuItem* found = search_entry(bar[i], code, 0)) {
      if (bar_index) *bar_index = i;
      return found;
    }
  }
  return nullptr;
}

int menu_key(KeyCode code) {
  MenuState& m = menu_state();
  MenuBarState& b = m.bar;
  if (!b.bar || b.count == 0) return 0;
  if (code > 127) {
    int index = 0;
    const MenuItem* entry = find_shortcut(b.bar, code, &index);
    if (!entry) return 0;
    // Set before running, because activate_entry highlights this entry and place_pulldown takes
    // its column from it.
    b.selected = index;
    return run_bar_entry(entry);
  }
  int letter = dos::to_upper(code);
  // Enter in bar mode stands for the selected entry's hot letter; the loop below then runs the
  // first entry with that letter.
  if (code == kKeyEnter && b.bar_mode) letter = hot_letter(b.bar[b.selected]);
  for (int i = 0; i < b.count; ++i) {
    if (hot_letter(b.bar[i]) == letter && letter != 0) {
      b.selected = i;
      return run_bar_entry(&b.bar[i]);
    }
  }
  return 0;
}

}  // namespace ui
