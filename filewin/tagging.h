// Tagging the entries of the current window, one at a time or by a
// criterion, the mask commands of the selection criteria, and the scope by
// which a file command chooses between the current file and the tagged
// files.
//
// A tag is bit 80h of an entry's attributes; directories are never tagged.
// The window's tagged files and tagged bytes always equal the count and
// summed size of its tagged entries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "filewin/file_entry.h"
#include "ui/keys.h"

namespace filewin {

// The range of the Date/Time and Today tagging, both ends included.
struct TagDateRange {
  dos::DosDate from_date = 0;
  dos::DosTime from_time = 0;
  dos::DosDate to_date = 0;
  dos::DosTime to_time = 0;
};

enum class TagCriterionKind : std::uint8_t { kModified = 0, kName = 1, kDateRange = 2 };

struct TagCriterion {
  TagCriterionKind kind = TagCriterionKind::kModified;
  std::string pattern;  // kName: upper case
  TagDateRange range;   // kDateRange
};

// The fields of the Date/Time dialog in editing order.
enum : int {
  kFieldFromDate = 0,
  kFieldFromTime,
  kFieldFromAmPm,
  kFieldToDate,
  kFieldToTime,
  kFieldToAmPm,
  kTagFieldCount
};

// What tagging keeps for the whole run: the dialog's texts as last typed.
struct TaggingState {
  std::array<std::string, kTagFieldCount> fields = {"        ", "12:00:00", "A",
                                                    "        ", "11:59:59", "P"};
  TagDateRange range;
};
TaggingState& tagging_state();
void tagging_reset();

// Flips the tag of a file entry of the current window, keeps the totals and
// redraws it where visible; a directory is left alone.  The caller redraws
// the frame's counts.
void toggle_tag(int index);
// Tags (or untags) every entry between a and b, both included; the counts
// are redrawn when an entry changed.
void tag_range(int a, int b, bool tag);
// Moves the cursor to the next (step +1) or previous (-1) tagged entry,
// wrapping; nothing without tagged files.
void goto_tagged(int step);
// Tags every untagged file that meets the criterion; the counts are
// redrawn when any was tagged.
void tag_matching(const TagCriterion& criterion);
bool meets_criterion(const FileEntry& entry, const TagCriterion& criterion);

// "+", "-", F2 and Ctrl-T on the cursor entry, then the cursor one down
// unless it is on the last entry; F5 and F6 go to tagged entries.  False
// for any other key; an empty window gives the error tone.
bool tag_key(ui::KeyCode key);

// The Tag/Untag pull-down.
void tag_current_file();
void tag_by_date_time();  // the Date/Time dialog (tag_dialog.cc)
void invert_tags();
void tag_modified();
void tag_by_name();
void tag_today();
void untag_all();
// Abandons with "There are NO tagged files." without tags; otherwise the
// window keeps only its tagged entries until it is read again.
void select_tagged();

// Other, Selection Criteria: each re-reads the window when it changes.
void enter_file_mask();
void clear_mask();
void invert_mask();

// The entries a file command visits.
struct CommandScope {
  bool tagged = false;
  std::uint16_t first = 0;
  std::uint16_t last = 0;  // current-file scope only
};
// Nothing for an empty window.  The hot letter "C" chooses the cursor
// entry; any other the tagged files, abandoning the command with "There
// are NO tagged files." when none is tagged.
std::optional<CommandScope> begin_file_command(int hot_letter);
// The same with the hot letter of the menu entry being run.
std::optional<CommandScope> begin_file_command();
bool in_command_scope(const CommandScope& scope, int index);

// Attaches the Tag/Untag pull-down and the mask commands to the menu tree.
void install_tag_commands();

}  // namespace filewin
