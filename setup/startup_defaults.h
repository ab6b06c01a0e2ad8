// The start-up defaults of Setup Parameters that are radio groups or act
// on the screen: Sort Options, the two Extra File Info items, and Display
// files as NAME    EXT.  Each changes the settings record only; the open
// windows keep their order and display mode (NAME EXT excepted, which
// every window shows at once).
#pragma once

namespace setup {

// Sort Options: N, E, D, S, U (by Name .. Unsorted) set the start-up sort
// key 0..4, A (Ascending) and C (Descending) its direction; any other
// letter changes nothing.  The seven marks then show the stored key and
// direction, and the open pull-down is drawn again.
void set_startup_sort(int letter);

// Extra File Info (1 col) ('1') or (2 col) ('2'): flips that item's mark,
// clearing the other one when it became set; the setting becomes 1, 2 or
// 0 (neither marked).  The open pull-down is drawn again.
void set_startup_extra_info(int letter);

// Display files as NAME    EXT: flips the setting and asks for a redraw
// of every window.
void toggle_name_ext();

}  // namespace setup
