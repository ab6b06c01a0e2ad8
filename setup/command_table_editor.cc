/*
 * Edits two tables of the settings through one set of routines, with their differences held in a
 * TableLayout and an EntryFields view. edit_command_table shows ten entries and loops on a number
 * prompt; a number from the shown group goes to edit_entry, which asks for the fields on that row
 * and stores them in app::settings() once the last answer is in. command_entry_text builds the
 * text of a row and draw_entry puts it on screen. The tables have no working copy, so the closing
 * offer to write the settings comes after the record has changed.
 */
#include "setup/command_table_editor.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/settings.h"
#include "setup/setup_prompts.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace setup {

namespace {

constexpr int kGroupSize = 10;
constexpr int kBoxTop = 8;
constexpr int kBoxRows = 14;
// Inside the box, row 0 holds the header, rows 2 to 11 the ten entries and row 13, the last, the
// question.
constexpr int kFirstEntryRow = 2;
constexpr int kQuestionRow = 13;
constexpr int kQuestionColumn = 16;
// The question takes columns 16 to 38 and the number field 40 to 42, which leaves room for the
// paging hint from 46.
constexpr int kNumberColumn = 40;
constexpr int kNumberWidth = 3;
constexpr int kMoreColumn = 46;
constexpr int kPrototypeWidth = 50;
constexpr int kExtensionsWidth = 11;

// Where one table's box and fields lie; columns are inside the box.
struct TableLayout {
  const char* title;
  const char* header;
  int left;
  int width;
  int count;
  int number_width;
  int first_field_column;  // extensions, or the key's prototype
  int key_name_column;     // the key's name; 0 for point-and-go
  int prototype_column;
  int pause_column;
  int read_column;
};

// The columns must agree with the header text and with each other: extensions take 5 to 15, the
// prototype 17 to 66 and the flags 69 and 75, all within the width of 78.
constexpr TableLayout kPointAndGoLayout = {
    "Set Point-and-Go Parameters",
    " NUM EXT(s)      COMMAND PROTOTYPE                                 PAUSE READ ",
    1,
    78,
    10,
    3,
    5,
    0,
    17,
    69,
    75};
// The first field asked for a key is its prototype, so both columns are 11; the key name takes 5
// to 9.
constexpr TableLayout kUserKeysLayout = {
    "Set User-Defined-Keys",
    " NUM  KEY  COMMAND PROTOTYPE                                 PAUSE READ ",
    4,
    72,
    30,
    2,
    11,
    5,
    11,
    63,
    69};

const TableLayout& layout_of(CommandTable table) {
  return table == CommandTable::kPointAndGo ? kPointAndGoLayout : kUserKeysLayout;
}

// One entry of either table, seen through its fields; `extensions` is
// null for a user-defined key.
struct EntryFields {
  char* extensions;
  char* prototype;
  std::uint8_t* defined;
  std::uint8_t* pause;
  std::uint8_t* read;
};

// The index is not checked and must lie within the table. The pointers lead into app::settings(),
// so a write through them changes the record at once.
EntryFields fields_of(CommandTable table, int index) {
  app::Settings& s = app::settings();
  if (table == CommandTable::kPointAndGo) {
    app::PointAndGoEntry& e = s.point_and_go_table[index];
    return {e.extensions, e.prototype, &e.defined, &e.pause, &e.read};
  }
  app::UdkEntry& e = s.udk_table[index];
  return {nullptr, e.prototype, &e.defined, &e.pause, &e.read};
}

// "A-F1" .. "A-F10", "S-F1" .., "C-F1" .. for keys 0-9, 10-19, 20-29.
std::string key_name(int index) {
  static constexpr char kShifts[] = {'A', 'S', 'C'};
  // Index 27 gives shift 27 / 10 = 2, which is C, and key 27 % 10 + 1 = 8, so C-F8.
  return std::string(1, kShifts[index / kGroupSize]) + "-F" +
         std::to_string(index % kGroupSize + 1);
}

// Overwrites exactly `width` characters, cutting or padding the text, so the row keeps its length
// as long as column + width stays within it.
void place(std::string& row, int column, std::string_view text, int width) {
  std::string field(text.substr(0, static_cast<std::size_t>(width)));
  field.resize(static_cast<std::size_t>(width), ' ');
  row.replace(static_cast<std::size_t>(column), field.size(), field);
}

char flag_letter(std::uint8_t flag) { return flag != 0 ? 'Y' : 'N'; }

void draw_entry(const ui::PopupBox& box, CommandTable table, int index) {
  ui::select_role(ui::kRoleWindow);
  // Index 13 is entry 14 and lands on row 13 % 10 + 2 = 5, the fourth row of its group.
  ui::box_put_string(box, command_entry_text(table, index), index % kGroupSize + kFirstEntryRow, 0);
}

void draw_group(const ui::PopupBox& box, CommandTable table, int first) {
  for (int k = first; k < first + kGroupSize; ++k) draw_entry(box, table, k);
}

// One field of an entry's row: the answer, an empty text (keep the old
// one), or nothing after Esc.
std::optional<std::string> ask_field(ui::PopupBox& box, int row, int column, int width,
                                     const std::string& initial, bool history) {
  ui::EditOptions options;
  options.flags = history ? 0 : ui::kEditNoHistory;
  ui::InputField field;
  field.row = static_cast<std::uint8_t>(row);
  field.column = static_cast<std::uint8_t>(column);
  field.width = static_cast<std::uint8_t>(width);
  // The field borrows the characters of `initial`, which live until this function returns even
  // when the caller passed a temporary.
  field.text = initial.c_str();
  ui::select_role(ui::kRoleHighlightedWindow);
  std::optional<std::string> answer = ui::edit_field(box, field, &options);
  ui::select_role(ui::kRoleWindow);
  return answer;
}

// PAUSE or READ: "Y" or "y" sets the flag, any other answer clears it, an
// empty one keeps it.
bool ask_flag(ui::PopupBox& box, int row, int column, std::uint8_t& flag) {
  std::optional<std::string> answer =
      ask_field(box, row, column, 1, std::string(1, flag_letter(flag)), false);
  if (!answer) return false;
  if (!answer->empty()) flag = (*answer == "Y" || *answer == "y") ? 1 : 0;
  return true;
}

// Edits an entry's fields in order on its row.  Esc in any field leaves
// the entry exactly as it was; true when the entry was changed.
bool edit_entry(ui::PopupBox& box, CommandTable table, int index) {
  const TableLayout& layout = layout_of(table);
  const int row = index % kGroupSize + kFirstEntryRow;
  // The answers are kept apart until the last one, so an Esc half-way
  // changes nothing.
  const EntryFields f = fields_of(table, index);
  const bool point_and_go = f.extensions != nullptr;

  char* first_field = point_and_go ? f.extensions : f.prototype;
  const int first_width = point_and_go ? kExtensionsWidth : kPrototypeWidth;
  std::optional<std::string> first =
      ask_field(box, row, layout.first_field_column, first_width, first_field, true);
  if (!first) return false;

  // These values describe a cleared entry. An empty first answer skips the other questions and
  // stores them as they are, which removes the entry.
  std::uint8_t defined = 0, pause = 0, read = 0;
  std::string extensions, prototype;
  if (!first->empty()) {
    defined = 1;
    // The flags start from the stored values, so that an empty answer to ask_flag keeps them.
    pause = *f.pause;
    read = *f.read;
    if (point_and_go) {
      extensions = *first;
      prototype = f.prototype;
      std::optional<std::string> answer =
          ask_field(box, row, layout.prototype_column, kPrototypeWidth, prototype, true);
      if (!answer) return false;
      if (!answer->empty()) prototype = *answer;
    } else {
      prototype = *first;
    }
    if (!ask_flag(box, row, layout.pause_column, pause)) return false;
    if (!ask_flag(box, row, layout.read_column, read)) return false;
  }

  // No question follows, so the entry is stored as a whole. The texts come from local strings,
  // which matters because store_field_text zeroes the field before copying.
  if (point_and_go) {
    app::PointAndGoEntry& e = app::settings().point_and_go_table[index];
    store_field_text(e.extensions, extensions);
    store_field_text(e.prototype, prototype);
  } else {
    store_field_text(app::settings().udk_table[index].prototype, prototype);
  }
  *f.defined = defined;
  *f.pause = pause;
  *f.read = read;
  return true;
}

}  // namespace

std::string command_entry_text(CommandTable table, int index) {
  const TableLayout& layout = layout_of(table);
  const EntryFields f = fields_of(table, index);
  std::string row(static_cast<std::size_t>(layout.width), ' ');
  std::string number = std::to_string(index + 1);
  // Right-aligned: with a number_width of 3, entry 7 goes to column 1 + 3 - 1 = 3 and entry 10 to
  // column 2.
  place(row, 1 + layout.number_width - static_cast<int>(number.size()), number,
        static_cast<int>(number.size()));
  if (f.extensions == nullptr) place(row, layout.key_name_column, key_name(index), 5);
  // An undefined entry shows just its number and, for a key, the key's name.
  if (*f.defined == 0) return row;
  if (f.extensions != nullptr)
    place(row, layout.first_field_column, f.extensions, kExtensionsWidth);
  place(row, layout.prototype_column, f.prototype, kPrototypeWidth);
  row[static_cast<std::size_t>(layout.pause_column)] = flag_letter(*f.pause);
  row[static_cast<std::size_t>(layout.read_column)] = flag_letter(*f.read);
  return row;
}

void edit_command_table(CommandTable table) {
  const TableLayout& layout = layout_of(table);
  bool modified = false;

  ui::PopupBox box;
  box.top = kBoxTop;
  box.left = static_cast<std::uint8_t>(layout.left);
  box.height = kBoxRows;
  box.width = static_cast<std::uint8_t>(layout.width);
  box.flags = ui::kBoxSave;
  box.title = layout.title;
  ui::select_role(ui::kRoleWindow);
  ui::box_open(box);
  ui::select_role(ui::kRoleHeading);
  ui::box_put_string(box, layout.header, 0, 0);

  int first = 0;
  draw_group(box, table, first);
  ui::box_put_string(box, "Enter number to update:", kQuestionRow, kQuestionColumn);
  if (layout.count > kGroupSize) {
    ui::select_role(ui::kRoleHighlightedWindow);
    ui::box_put_string(box, "PgUp/Dn for more entries", kQuestionRow, kMoreColumn);
  }

  while (true) {
    // The options are made anew on each pass, so the exit code of an earlier key cannot be taken
    // for a new one.
    ui::EditOptions options;
    options.exit_keys = ui::kExitPgUp | ui::kExitPgDn;
    options.flags = ui::kEditNoHistory;
    ui::InputField field;
    field.row = kQuestionRow;
    field.column = kNumberColumn;
    field.width = kNumberWidth;
    ui::select_role(ui::kRoleHighlightedWindow);
    std::optional<std::string> answer = ui::edit_field(box, field, &options);
    ui::select_role(ui::kRoleWindow);

    // Tested before the answer, so that a paging key is not mistaken for the empty answer that
    // ends the loop.
    if (options.exit_code == ui::kExitPgUp || options.exit_code == ui::kExitPgDn) {
      // With 30 entries `first` is 0, 10 or 20; PgDn at 20 gives 30, more than 30 - 10, and is
      // ignored. With 10 entries neither key moves.
      const int next = first + (options.exit_code == ui::kExitPgUp ? -kGroupSize : kGroupSize);
      if (next >= 0 && next <= layout.count - kGroupSize) {
        first = next;
        draw_group(box, table, first);
      }
      continue;
    }
    if (!answer || answer->empty()) break;
    // Numbers outside the ten shown, and text that is no number, are
    // ignored.
    const int index = typed_number(*answer, 9) - 1;
    if (index < first || index >= first + kGroupSize) continue;
    if (edit_entry(box, table, index)) modified = true;
    // Needed after Esc too, since the row may still show answers that were not stored.
    draw_entry(box, table, index);
  }

  if (modified) app::settings_offer_write();
  ui::select_role(ui::kRoleNormal);
  ui::box_close(box);
}

}  // namespace setup
