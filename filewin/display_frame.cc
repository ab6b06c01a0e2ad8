/*
 * Paints the status block near the top of the screen and the borders, heading and title lines of
 * the file windows. draw_frame lays down lines and labels, and the value functions write into the
 * gaps between them at fixed rows and columns, so label strings and positions must change
 * together. The values come from the current window and its DriveInfo. The value functions select
 * no role, while the heading, title and border functions restore the one they found.
 */
#include "filewin/display_frame.h"

#include <array>

#include "app/app_state.h"
#include "filewin/filewin_state.h"
#include "filewin/number_text.h"
#include "filewin/status_line.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "ui/screen.h"

namespace filewin {
namespace {

constexpr std::uint8_t kVertical = 0xB3;
constexpr std::uint8_t kHorizontal = 0xC4;
constexpr std::uint8_t kDouble = 0xCD;

// Twenty-one characters, so the 58 double lines that follow end at column 78 and the corner lands
// on 79. The 0xD1 joint falls on column 12, above the vertical of row 2 and the 0xC1 of row 3.
constexpr std::string_view kRow1 = "\xd5\xb5 Volume \xc6\xcd\xd1\xb5 Path \xc6";
constexpr std::string_view kFilesTab = "\xc2\xb4 Files \xc3";
constexpr std::string_view kSelectionTab = "\xc2\xb4 Selection \xc3";
// The inner verticals fall on columns 19 and 61, matching the tab joints in row 3 and the 0xCF
// joints in the bottom row.
constexpr std::string_view kRow4 =
    "\xb3            TOTAL \xb3 SELECTED:       FILES             BYTES \xb3 MSK:";
constexpr std::string_view kRow5 =
    "\xb3            FREE  \xb3 TAGGED:         FILES             BYTES \xb3 ATR:";
constexpr std::string_view kHeading =
    "      NAME           USED  ALLOCATED     DATE         TIME      R H S A DIR   ";

// The attribute bits in the order the flags show them.
struct AttributeFlag {
  std::uint8_t bit;
  char letter;
};
constexpr std::array<AttributeFlag, 4> kAttributeFlags = {{
    {dos::kAttrReadOnly, 'R'},
    {dos::kAttrHidden, 'H'},
    {dos::kAttrSystem, 'S'},
    {dos::kAttrArchive, 'A'},
}};

// Title lines never show more of a path than this.
constexpr std::size_t kTitlePathMax = 50;
constexpr std::size_t kTitleTail = 43;

void put_fixed(std::string_view text, int width) { ui::put_string_fixed(text, width, ' '); }

}  // namespace

void draw_frame() {
  ui::select_role(ui::kRoleNormal);
  ui::clear_screen();
  ui::select_role(ui::kRoleBackground);

  ui::put_string_at(kRow1, 1, 0);
  ui::put_repeated(kDouble, 58);
  ui::put_char(0xB8);

  for (int column : {0, 12, 79}) ui::put_char_at(kVertical, 2, column);

  ui::put_char_at(0xC3, 3, 0);
  ui::put_repeated(kHorizontal, 11);
  ui::put_char(0xC1);
  ui::put_repeated(kHorizontal, 66);
  // The tabs overwrite parts of the horizontal line just drawn, so they have to come after it.
  ui::put_string_at(kFilesTab, 3, 19);
  ui::put_char_at(0xB4, 3, 79);
  ui::put_string_at(kSelectionTab, 3, 61);

  ui::put_string_at(kRow4, 4, 0);
  ui::put_char_at(kVertical, 4, 79);
  ui::put_string_at(kRow5, 5, 0);
  ui::put_char_at(kVertical, 5, 79);

  ui::put_char_at(0xC6, kFrameBottomRow, 0);
  ui::put_repeated(kDouble, 78);
  ui::put_char(0xB5);
  ui::put_char_at(0xCF, kFrameBottomRow, 19);
  ui::put_char_at(0xCF, kFrameBottomRow, 61);

  draw_status_line(kLineStyleBottom);
  ui::select_role(ui::kRoleNormal);
}

void draw_disk_totals() {
  const DriveInfo* drive = current_window().drive;
  ui::set_position(4, 2);
  if (drive == nullptr) {
    ui::put_repeated(' ', 10);
    ui::put_repeated_at(' ', 10, 5, 2);
    return;
  }
  put_scaled_number(drive->total_bytes, 10);
  ui::set_position(5, 2);
  put_scaled_number(drive->free_bytes, 10);
}

void draw_window_totals() {
  const FileWindow& window = current_window();
  ui::set_position(4, 31);
  put_scaled_number(window.selected_files, 5);
  ui::set_position(4, 44);
  put_scaled_number(window.selected_bytes, 10);
  ui::set_position(5, 31);
  put_scaled_number(window.tagged_files, 5);
  ui::set_position(5, 44);
  put_scaled_number(window.tagged_bytes, 10);
}

void draw_frame_values() {
  const FileWindow& window = current_window();
  ui::set_position(kPathRow, 1);
  put_fixed(window.drive != nullptr ? window.drive->volume_label : "", 11);
  if (window.multi_directory_mode == MultiDirectoryMode::kOff) {
    ui::set_position(kPathRow, kPathColumn);
    put_fixed(window.path, kPathWidth);
  }
  draw_disk_totals();
  draw_window_totals();

  ui::set_position(4, 68);
  ui::put_char(window.mask_polarity == 0 ? '~' : ' ');
  put_fixed(window.mask, 10);

  const std::uint8_t select = window.selection_attributes;
  // One character for N, eight from attribute_flags and two for the directory bit fill columns 68
  // to 78, just short of the border.
  ui::set_position(5, 68);
  ui::put_char((select & kSelectNormal) != 0 ? 'N' : ' ');
  ui::put_string(attribute_flags(select));
  ui::put_string((select & dos::kAttrDirectory) != 0 ? " D" : " .");
}

void update_disk_free() {
  FileWindow& window = current_window();
  if (window.drive == nullptr || !dos::dos_installed()) return;
  // Only a capital drive letter passes; an empty path gives the zero byte here and leaves the old
  // figures standing.
  const char letter = window.path[0];
  if (letter < 'A' || letter > 'Z') return;
  read_disk_space(*window.drive, dos::drive_code(letter));
  draw_disk_totals();
}

// The results go into the DriveInfo itself, so each window pointing to that record shows them at
// its next redraw. Code dividing by bytes_per_cluster must expect 0.
void read_disk_space(DriveInfo& drive, int drive_number) {
  const dos::DiskSpace space = dos::dos().disk_space(drive_number);
  drive.bytes_per_cluster = space.valid ? space.bytes_per_cluster : 0;
  drive.total_bytes = space.valid ? space.total_bytes : 0;
  drive.free_bytes = space.valid ? space.free_bytes : 0;
}

std::string attribute_flags(std::uint8_t attributes) {
  std::string text;
  for (const AttributeFlag& flag : kAttributeFlags) {
    text += ' ';
    text += (attributes & flag.bit) != 0 ? flag.letter : '.';
  }
  return text;
}

void draw_extra_info_heading() {
  if (!app::app().screen_ready) return;
  // This must come first: it leaves the position at column 1, where the 78-character heading
  // starts.
  draw_side_borders(kHeadingRow);
  const int previous = ui::select_role(ui::kRoleHeading);
  ui::put_string(kHeading);
  ui::select_role(previous);
}

std::string title_path_text(std::string_view path) {
  if (path.size() <= kTitlePathMax) return std::string(path);
  // For a 60-character path the tail starts at offset 17; if its first backslash is 5 characters
  // in, 38 remain and the result has 3 + 3 + 38 = 44 characters. With no backslash it has 49,
  // still within the limit.
  std::string_view tail = path.substr(path.size() - kTitleTail);
  const std::size_t slash = tail.find('\\');
  if (slash != std::string_view::npos) tail = tail.substr(slash);
  std::string text(path.substr(0, 3));
  text += "...";
  text += tail;
  return text;
}

void draw_title_line(int row, std::string_view path, int style) {
  const LineCorners corners = line_corners(style);
  const int previous = ui::select_role(ui::kRoleBackground);
  ui::put_char_at(corners.left, row, 0);
  ui::put_string("\xb5 ");
  ui::put_string(title_path_text(path));
  ui::put_string(" \xc6");
  // The fill runs from the current position and leaves the last column for the corner. For C:\DOS
  // on 80 columns the position is 11, so 68 characters are drawn.
  ui::put_repeated(kDouble, ui::kScreenColumns - 1 - ui::position_column());
  ui::put_char(corners.right);
  ui::select_role(previous);
}

void draw_side_borders(int row) {
  const int previous = ui::select_role(ui::kRoleBackground);
  // The right border goes first, so that the left one leaves the position at column 1 for the
  // row's text.
  ui::put_char_at(kVertical, row, 79);
  ui::put_char_at(kVertical, row, 0);
  ui::select_role(previous);
}

}  // namespace filewin
