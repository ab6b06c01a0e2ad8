/*
 * Sets and clears the tag bit on entries of the current window and keeps the window's running
 * count and byte total in step with it. Keys and menu commands reach single entries through
 * toggle_tag, or test the whole window through tag_matching; both change the bit in set_tag,
 * redraw the entry where visible and leave the totals on the frame to be drawn once afterwards.
 * The mask commands change the window's mask fields and read the directory again. File commands
 * call begin_file_command first and then ask in_command_scope how far to go through the entries.
 */
#include "filewin/tagging.h"

#include <algorithm>
#include <cstdio>

#include "filewin/cursor_moves.h"
#include "filewin/display_entries.h"
#include "filewin/display_frame.h"
#include "filewin/filewin_state.h"
#include "filewin/layout.h"
#include "filewin/mask.h"
#include "filewin/window_ring.h"
#include "filewin/window_update.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace filewin {

namespace {

// Shared with the Date/Time dialog, which reaches it through tagging_state().
TaggingState g_tagging;

constexpr const char* kNoTaggedFiles = "There are NO tagged files.";


// Redraws an entry of the current window where it is visible.
void redraw_entry(int index) {
  const FileWindow& w = current_window();
  if (!entry_visible(w, index)) return;
  // The cursor entry has to be drawn highlighted, or tagging it would wipe out the cursor bar.
  if (index == w.cursor)
    highlight_entry(index);
  else
    unhighlight_entry(index);
}

// Keeps directories and removed entries out of the totals; every path that sets a tag tests this
// first.
bool taggable(const FileEntry& e) { return !entry_removed(e) && !entry_is_directory(e); }

// Adjusts the totals without looking at the present bit, so the caller must make sure the tag
// really changes. Tagging a 300-byte file twice would count two files and 600 bytes.
void set_tag(FileWindow& w, FileEntry& e, bool on) {
  if (on) {
    e.attributes |= kAttrTagged;
    ++w.tagged_files;
    w.tagged_bytes += e.size;
  } else {
    e.attributes &= static_cast<std::uint8_t>(~kAttrTagged);
    --w.tagged_files;
    w.tagged_bytes -= e.size;
  }
}

// The cursor one entry down unless it is on the last.
void advance_cursor() {
  const FileWindow& w = current_window();
  if (w.cursor + 1 < w.entry_count) move_cursor(ui::kKeyDown);
}

// The time counts only on the two boundary days. With a range from the 3rd 12:00 to the 5th 11:00,
// a file of the 3rd 11:59 fails, one of the 4th passes at any hour, and one of the 5th 11:00 still
// passes.
bool date_in_range(const FileEntry& e, const TagDateRange& r) {
  if (e.date < r.from_date || (e.date == r.from_date && e.time < r.from_time)) return false;
  if (e.date > r.to_date || (e.date == r.to_date && e.time > r.to_time)) return false;
  return true;
}

bool is_modified(const FileEntry& e, const TagCriterion&) {
  return (e.attributes & dos::kAttrArchive) != 0;
}
bool name_matches(const FileEntry& e, const TagCriterion& c) {
  return name_matches_mask(e.name, c.pattern.c_str());
}
bool dated_in_range(const FileEntry& e, const TagCriterion& c) { return date_in_range(e, c.range); }

// Indexed by TagCriterionKind.
using CriterionTest = bool (*)(const FileEntry&, const TagCriterion&);
// The position is the enum value, so a new kind needs its test at the matching place.
constexpr CriterionTest kCriterionTests[] = {is_modified, name_matches, dated_in_range};

void reread_with_new_criteria() { reread_current_window(); }

}  // namespace

TaggingState& tagging_state() { return g_tagging; }
// The dates go back to blanks, which makes the next Date/Time dialog fill in today again.
void tagging_reset() { g_tagging = TaggingState{}; }

void toggle_tag(int index) {
  FileWindow& w = current_window();
  if (index < 0 || index >= w.entry_count) return;
  FileEntry& e = w.entries[index];
  if (!taggable(e)) return;
  // Passing the opposite of the present state meets set_tag's need for a real change.
  set_tag(w, e, !entry_tagged(e));
  redraw_entry(index);
}

void tag_range(int a, int b, bool tag) {
  FileWindow& w = current_window();
  // The ends may come in either order and are clamped to the window; an empty window gives a high
  // end of -1 and the loop does not run.
  const int low = std::max(0, std::min(a, b));
  const int high = std::min(static_cast<int>(w.entry_count) - 1, std::max(a, b));
  bool changed = false;
  for (int k = low; k <= high; ++k) {
    const FileEntry& e = w.entries[k];
    // Entries already in the wanted state must be skipped, since toggle_tag would flip them the
    // wrong way.
    if (!taggable(e) || entry_tagged(e) == tag) continue;
    toggle_tag(k);
    changed = true;
  }
  if (changed) draw_window_totals();
}

void goto_tagged(int step) {
  FileWindow& w = current_window();
  if (w.tagged_files == 0 || w.entry_count == 0) return;
  const int n = w.entry_count;
  int k = w.cursor;
  // With n tries the search comes back to the cursor entry last, so a lone tagged entry under the
  // cursor is found again.
  for (int tries = 0; tries < n; ++tries) {
    // Adding n - 1 steps back without going negative: with 5 entries, 0 becomes 4.
    k = (k + (step > 0 ? 1 : n - 1)) % n;
    if (entry_tagged(w.entries[k])) break;
  }
  if (!entry_tagged(w.entries[k])) return;
  // A visible target needs only the two entries redrawn, the old one before the cursor changes.
  // Otherwise the layout is computed for the new cursor and the whole window drawn.
  if (entry_visible(w, k)) {
    unhighlight_entry(w.cursor);
    w.cursor = static_cast<std::uint16_t>(k);
    highlight_entry(k);
  } else {
    w.cursor = static_cast<std::uint16_t>(k);
    compute_layout(w);
    draw_window(true);
  }
  place_text_cursor();
}

bool meets_criterion(const FileEntry& entry, const TagCriterion& criterion) {
  return kCriterionTests[static_cast<int>(criterion.kind)](entry, criterion);
}

void tag_matching(const TagCriterion& criterion) {
  FileWindow& w = current_window();
  const std::uint16_t before = w.tagged_files;
  for (int k = 0; k < w.entry_count; ++k) {
    FileEntry& e = w.entries[k];
    // Skipping tagged files keeps the totals right and lets criteria add up: tags set by an
    // earlier command stay.
    if (!taggable(e) || entry_tagged(e) || !meets_criterion(e, criterion)) continue;
    set_tag(w, e, true);
    redraw_entry(k);
  }
  if (w.tagged_files != before) draw_window_totals();
}

bool tag_key(ui::KeyCode key) {
  // Control codes follow the alphabet, and T is the 20th letter.
  constexpr ui::KeyCode kCtrlT = 20;
  const bool plus = key == '+', minus = key == '-', flip = key == ui::kKeyF2 || key == kCtrlT;
  if (key == ui::kKeyF5 || key == ui::kKeyF6) {
    goto_tagged(key == ui::kKeyF5 ? 1 : -1);
    return true;
  }
  if (!plus && !minus && !flip) return false;
  FileWindow& w = current_window();
  if (w.entry_count == 0) {
    ui::tone_refused();
    return true;
  }
  const FileEntry& e = w.entries[w.cursor];
  // A plus on a tagged entry or a minus on an untagged one changes nothing, but the cursor still
  // moves on below, so repeated presses walk down the list.
  if (flip || (plus && !entry_tagged(e)) || (minus && entry_tagged(e))) {
    toggle_tag(w.cursor);
    draw_window_totals();
  }
  advance_cursor();
  return true;
}

void tag_current_file() {
  if (current_window().entry_count == 0) return;
  toggle_tag(current_window().cursor);
  draw_window_totals();
}

void invert_tags() {
  FileWindow& w = current_window();
  // toggle_tag passes over directories and removed entries, so 3 tagged out of 10 files become 7.
  for (int k = 0; k < w.entry_count; ++k) toggle_tag(k);
  draw_window_totals();
}

void tag_modified() { tag_matching(TagCriterion{TagCriterionKind::kModified, {}, {}}); }

void tag_by_name() {
  ui::EditOptions options;
  std::optional<std::string> typed = ui::input_line("Tag by name", "File name pattern: ", "", 0, 12, &options);
  if (!typed || typed->empty()) return;
  tag_matching(TagCriterion{TagCriterionKind::kName, dos::to_upper(*typed), {}});
}

void tag_today() {
  const dos::DosDate today = dos::dos().today();
  // The times run from 0 to the largest 16-bit value, so only the date decides.
  g_tagging.range = TagDateRange{today, 0, today, 0xFFFF};
  tag_matching(TagCriterion{TagCriterionKind::kDateRange, {}, g_tagging.range});
}

void untag_all() {
  FileWindow& w = current_window();
  for (int k = 0; k < w.entry_count; ++k) {
    FileEntry& e = w.entries[k];
    if (!entry_tagged(e)) continue;
    e.attributes &= static_cast<std::uint8_t>(~kAttrTagged);
    redraw_entry(k);
  }
  // The totals are zeroed outright rather than counted down, because no tag is left after the
  // loop.
  w.tagged_files = 0;
  w.tagged_bytes = 0;
  draw_window_totals();
}

void select_tagged() {
  FileWindow& w = current_window();
  // The command must end here: with no tags the loop below would discard every entry.
  if (w.tagged_files == 0) ui::abandon_command(0, {kNoTaggedFiles});
  for (int k = 0; k < w.entry_count; ++k) {
    FileEntry& e = w.entries[k];
    // Directories go too, as they never carry a tag.
    if (!entry_removed(e) && !entry_tagged(e)) discard_entry(e);
  }
  draw_window_totals();
  compact_entries();
  compute_layout(w);
  draw_window(true);
}

void enter_file_mask() {
  ui::EditOptions options;
  std::optional<std::string> typed = ui::input_line(nullptr, "Enter Selection Mask: ", "", 0, 10, &options);
  // Esc or an empty text keeps the mask in force and skips the re-read; clear_mask is the way to
  // remove it.
  if (!typed || typed->empty()) return;
  std::snprintf(current_window().mask, sizeof current_window().mask, "%s", dos::to_upper(*typed).c_str());
  reread_with_new_criteria();
}

void clear_mask() {
  current_window().mask[0] = '\0';
  // Clearing also undoes an earlier invert_mask.
  current_window().mask_polarity = 1;
  reread_with_new_criteria();
}

void invert_mask() {
  current_window().mask_polarity = current_window().mask_polarity == 0 ? 1 : 0;
  reread_with_new_criteria();
}

std::optional<CommandScope> begin_file_command(int hot_letter) {
  const FileWindow& w = current_window();
  if (w.entry_count == 0) return std::nullopt;
  // The cursor position is copied, so the scope stays on that index even if the cursor moves
  // during the command.
  if (hot_letter == 'C') return CommandScope{false, w.cursor, w.cursor};
  if (w.tagged_files == 0) ui::abandon_command(0, {kNoTaggedFiles});
  return CommandScope{true, 0, 0};
}

std::optional<CommandScope> begin_file_command() {
  return begin_file_command(ui::current_hot_letter());
}

bool in_command_scope(const CommandScope& scope, int index) {
  // Only the bound is tested here, against the present entry count; whether an entry is tagged is
  // left to the caller.
  if (scope.tagged) return index < current_window().entry_count;
  // Only the upper end is tested, so a caller has to start at scope.first: for cursor entry 4,
  // index 5 ends the loop.
  return index <= scope.last;
}

}  // namespace filewin
