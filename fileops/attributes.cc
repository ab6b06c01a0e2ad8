/*
 * Sets four DOS attribute bits on the cursor entry or on the tagged entries of the current window.
 * prepare_attribute_menu has to run first: it stores the scope in g_attributes and fills the check
 * marks in the menu tree. apply_attributes later reads both back and passes each chosen entry to
 * set_entry_attributes, which changes the disk, then the entry, then the other windows.
 */
#include "fileops/attributes.h"

#include <string>

#include "app/menu_tree.h"
#include "filewin/filewin_state.h"
#include "filewin/file_entry.h"
#include "fileops/entry_check.h"
#include "fileops/entry_sync.h"
#include "fileops/paths.h"
#include "platform/dos.h"
#include "ui/interrupts.h"
#include "ui/menu.h"
#include "ui/prompts.h"

namespace fileops {

namespace {

AttributeCommandState g_attributes;

constexpr std::uint8_t kSettableBits =
    dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kAttrArchive;

// The check items of the sub-menu and the bit each one stands for.
struct AttributeCheck {
  // A pointer to member, so one table serves both reading the marks and writing them.
  std::uint8_t app::MenuTreeState::*mark;
  std::uint8_t bit;
};
constexpr AttributeCheck kChecks[] = {
    {&app::MenuTreeState::attrib_archive, dos::kAttrArchive},
    {&app::MenuTreeState::attrib_hidden, dos::kAttrHidden},
    {&app::MenuTreeState::attrib_readonly, dos::kAttrReadOnly},
    {&app::MenuTreeState::attrib_system, dos::kAttrSystem},
};

// With only archive and read-only checked this gives those two bits; with nothing checked it gives
// 0, which clears all four on apply.
std::uint8_t checked_bits() {
  std::uint8_t bits = 0;
  for (const AttributeCheck& check : kChecks)
    if (app::menu_tree().*check.mark != 0) bits |= check.bit;
  return bits;
}

void set_checks(std::uint8_t bits) {
  for (const AttributeCheck& check : kChecks)
    app::menu_tree().*check.mark = (bits & check.bit) != 0 ? 1 : 0;
}

}  // namespace

void attribute_command_reset() { g_attributes = AttributeCommandState{}; }

void prepare_attribute_menu() {
  // Any letter but C counts as tagged. The choice is kept because apply_attributes does not look
  // at the hot letter again.
  g_attributes.tagged = ui::current_hot_letter() != 'C';
  const filewin::FileWindow& w = filewin::current_window();
  if (g_attributes.tagged) {
    app::set_attribute_apply_label("Tagged Files");
    set_checks(0);
    return;
  }
  // An empty window has no entry under the cursor to index, so the label and checks are blank.
  const bool has_entry = w.entry_count > 0;
  app::set_attribute_apply_label(has_entry ? w.entries[w.cursor].name : "");
  set_checks(has_entry ? w.entries[w.cursor].attributes : 0);
}

bool set_entry_attributes(filewin::FileEntry& entry, int index, std::uint8_t attributes) {
  if (!entry_still_listed(entry)) return false;
  const std::string path = entry_path(entry);
  const std::uint8_t wanted = attributes & kSettableBits;
  const bool taken = dos::dos().set_attributes(path, wanted).ok();
  if (!taken)
    ui::message_box(ui::kMessageSystemError, 0,
                    {"Unable to set attributes for ", entry.name, ": "});
  // What the disk now has; a disk that cannot tell leaves the entry as
  // the change left it.
  std::uint8_t now = taken ? wanted : static_cast<std::uint8_t>(entry.attributes & kSettableBits);
  // Read back after a refusal too, so that the entry follows the disk and not the request.
  const dos::DosResult<std::uint8_t> read = dos::dos().get_attributes(path);
  if (read.ok()) now = read.value & kSettableBits;
  // Bits outside the settable four survive: a hidden directory given read-only alone ends as a
  // read-only directory.
  entry.attributes = static_cast<std::uint8_t>((entry.attributes & ~kSettableBits) | now);

  const filewin::FileWindow& w = filewin::current_window();
  if (w.display_mode == filewin::DisplayMode::kOneColumn) redraw_visible_entry(index);
  // Comes after the entry's own update, since the other windows are handed this entry.
  update_entry_in_other_windows(filewin::entry_directory(w, entry), entry.name, entry);
  return taken;
}

void apply_attributes() {
  const std::uint8_t bits = checked_bits();
  filewin::FileWindow& w = filewin::current_window();
  if (!g_attributes.tagged) {
    if (w.entry_count == 0) return;
    set_entry_attributes(w.entries[w.cursor], w.cursor, bits);
    return;
  }
  if (w.tagged_files == 0) ui::abandon_command(0, {"There are NO tagged files."});
  for (int k = 0; k < w.entry_count; ++k) {
    filewin::FileEntry& entry = w.entries[k];
    if (!acts_on(entry, true)) continue;
    if (ui::check_interrupt() != 0) break;
    // The result is ignored, so one refused file does not stop the rest.
    set_entry_attributes(entry, k, bits);
  }
}

}  // namespace fileops
