// The Date/Time dialog of the Tag/Untag pull-down, and the menu wiring of
// the tagging commands.
#include "filewin/tagging.h"

#include <cstring>
#include <string>

#include "app/menu_tree.h"
#include "filewin/date_fields.h"
#include "platform/dos.h"
#include "ui/date_text.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace filewin {

namespace {

// Row and column count inside the box; the width sets both how far a text is padded when drawn and
// how wide its edit field is.
struct DialogField {
  std::uint8_t row;
  std::uint8_t column;
  std::uint8_t width;
};

// In editing order, rows and columns inside the box.
constexpr DialogField kDialogFields[kTagFieldCount] = {
    {3, 6, 8}, {3, 15, 8}, {3, 26, 1}, {5, 6, 8}, {5, 15, 8}, {5, 26, 1},
};

// Cuts or fills to exactly the field's width, so drawing a short text also blanks what stood to
// its right: "9:05" at width 8 gets four blanks.
std::string padded(const std::string& text, int width) {
  std::string out = text.substr(0, static_cast<std::size_t>(width));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// Every field edited in turn; false when one was left with Esc or empty.
bool edit_fields(ui::PopupBox& box) {
  // A reference to the state kept for the run, so each accepted text stays for the next opening,
  // even if a later field is left with Esc.
  std::array<std::string, kTagFieldCount>& fields = tagging_state().fields;
  for (int k = 0; k < kTagFieldCount; ++k)
    ui::box_put_string(box, padded(fields[k], kDialogFields[k].width), kDialogFields[k].row,
                       kDialogFields[k].column);
  // Editing starts only after all the fields are drawn, so the user sees the whole form from the
  // first field on.
  for (int k = 0; k < kTagFieldCount; ++k) {
    const DialogField& f = kDialogFields[k];
    ui::InputField field{f.row, f.column, f.width, 0, fields[k].c_str()};
    ui::EditOptions options;
    options.flags = ui::kEditNoHistory;
    std::optional<std::string> typed = ui::edit_field(box, field, &options);
    if (!typed || typed->empty()) return false;
    fields[k] = *typed;
  }
  return true;
}

// Parses a kept field in place: a blank before a digit becomes "0" in
// the kept text as well.
template <class Parse>
auto parse_kept(std::string& text, Parse parse) {
  // The parser gets a writable copy because it may change the characters. The longest dialog field
  // is 8 characters, which leaves room for the terminator.
  char buffer[16] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  auto value = parse(buffer);
  // Copied back whether or not the parse succeeded, so the kept text is what the parser left in
  // the buffer.
  text = buffer;
  return value;
}

// Validates the four values, one message for each bad one; the range
// when all are good.
std::optional<TagDateRange> validated_range() {
  std::array<std::string, kTagFieldCount>& f = tagging_state().fields;
  auto date = [](char* t) { return parse_date_field(t); };
  auto from_am_pm = f[kFieldFromAmPm];
  auto to_am_pm = f[kFieldToAmPm];
  // Each value is parsed and reported before the next, and none is skipped after a failure: a bad
  // from date and a bad to time bring up two messages in one pass.
  std::optional<dos::DosDate> from_date = parse_kept(f[kFieldFromDate], date);
  if (!from_date) ui::message_box(0, 0, {"Invalid ", "from date"});
  std::optional<dos::DosTime> from_time =
      parse_kept(f[kFieldFromTime], [&](char* t) { return parse_time_field(t, from_am_pm.c_str()); });
  if (!from_time) ui::message_box(0, 0, {"Invalid ", "from time"});
  std::optional<dos::DosDate> to_date = parse_kept(f[kFieldToDate], date);
  if (!to_date) ui::message_box(0, 0, {"Invalid ", "to date"});
  std::optional<dos::DosTime> to_time =
      parse_kept(f[kFieldToTime], [&](char* t) { return parse_time_field(t, to_am_pm.c_str()); });
  if (!to_time) ui::message_box(0, 0, {"Invalid ", "to time"});
  if (!from_date || !from_time || !to_date || !to_time) return std::nullopt;
  return TagDateRange{*from_date, *from_time, *to_date, *to_time};
}

}  // namespace

void tag_by_date_time() {
  TaggingState& state = tagging_state();
  ui::PopupBox box;
  box.top = 10;
  box.left = 24;
  box.height = 8;
  box.width = 30;
  box.flags = ui::kBoxSave;
  box.title = "Tag by Date/Time";
  const int previous = ui::select_role(ui::kRoleWindow);
  ui::box_open(box);
  ui::box_put_string(box, "MM/DD/YY HH:MM:SS Am/Pm", 1, 6);
  ui::box_put_string(box, "From", 3, 1);
  ui::box_put_string(box, "To", 5, 1);
  ui::box_put_string(box, "Press ESC to Quit", 7, 6);

  // The dates start as blanks, so the first opening puts today into both; once a from date is
  // kept, later openings show the dates as last typed.
  if (state.fields[kFieldFromDate].empty() || state.fields[kFieldFromDate][0] == ' ') {
    const std::string today = ui::date_text(dos::dos().today());
    state.fields[kFieldFromDate] = today;
    state.fields[kFieldToDate] = today;
  }
  std::optional<TagDateRange> range;
  // Validation runs while the box is still open, so its messages come up with the dialog behind
  // them.
  if (edit_fields(box)) range = validated_range();
  // Closing the box and restoring the role come before the early return, so Esc, an invalid value
  // and success all leave the screen in the same state.
  ui::box_close(box);
  ui::select_role(previous);
  if (!range) return;
  // The kept range changes only when all four values are good. Tagging waits until the box is
  // closed, because it redraws entries and totals in the window.
  state.range = *range;
  tag_matching(TagCriterion{TagCriterionKind::kDateRange, {}, state.range});
}

// The handlers take no arguments; they look up the current window when they run, so this needs no
// repeat when the user switches windows.
void install_tag_commands() {
  app::set_menu_action(app::kActionTagCurrent, tag_current_file);
  app::set_menu_action(app::kActionTagDateTime, tag_by_date_time);
  app::set_menu_action(app::kActionTagInvert, invert_tags);
  app::set_menu_action(app::kActionTagModified, tag_modified);
  app::set_menu_action(app::kActionTagName, tag_by_name);
  app::set_menu_action(app::kActionTagToday, tag_today);
  app::set_menu_action(app::kActionUntagAll, untag_all);
  app::set_menu_action(app::kActionSelectTagged, select_tagged);
  app::set_menu_action(app::kActionMaskEnter, enter_file_mask);
  app::set_menu_action(app::kActionMaskClear, clear_mask);
  app::set_menu_action(app::kActionMaskInvert, invert_mask);
}

}  // namespace filewin
