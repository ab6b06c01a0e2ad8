/*
 * Carries out the attribute and reset commands on the current window's selection. The check bytes
 * are a scratch copy: load_attribute_checks fills them from the window, the menu toggles them, and
 * apply_attribute_checks writes them back. Both commands that change the selection finish by
 * reading the directory again and requesting a redraw.
 */
#include "filewin/selection_commands.h"

#include "app/app_state.h"
#include "app/settings.h"
#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "ui/screen.h"

namespace filewin {

namespace {

SelectionCommandState g_selection_commands;

constexpr int kAttributeFieldRow = 5;
constexpr int kAttributeFieldColumn = 68;

void reread_and_redraw() {
  read_directory();
  app::app().redraw_request = -1;
}

}  // namespace

SelectionCommandState& selection_command_state() { return g_selection_commands; }
void selection_commands_reset() { g_selection_commands = SelectionCommandState{}; }

std::string selection_attribute_text(std::uint8_t selection) {
  struct Flag {
    std::uint8_t bit;
    const char* set;
  };
  static constexpr Flag kFlags[] = {{dos::kAttrReadOnly, " R"}, {dos::kAttrHidden, " H"},
                                    {dos::kAttrSystem, " S"},   {dos::kAttrArchive, " A"},
                                    {dos::kAttrDirectory, " D"}};
  // Each flag takes two characters, so the text is 11 long whatever is set; Normal with Archive
  // gives "N . . . A .".
  std::string text = (selection & kSelectNormal) != 0 ? "N" : " ";
  for (const Flag& f : kFlags) text += (selection & f.bit) != 0 ? f.set : " .";
  return text;
}

void load_attribute_checks() {
  std::uint8_t selection = current_window().selection_attributes;
  for (std::size_t k = 0; k < kAttributeChecks; ++k)
    g_selection_commands.attribute_checks[k] = (selection & kAttributeCheckBits[k]) != 0 ? 1 : 0;
}

void apply_attribute_checks() {
  // Starting from zero drops any bit of the old selection that has no check item.
  std::uint8_t selection = 0;
  for (std::size_t k = 0; k < kAttributeChecks; ++k)
    if (g_selection_commands.attribute_checks[k] != 0) selection |= kAttributeCheckBits[k];
  current_window().selection_attributes = selection;
  ui::put_string_at(selection_attribute_text(selection), kAttributeFieldRow, kAttributeFieldColumn);
  reread_and_redraw();
}

void reset_selection_to_defaults() {
  FileWindow& window = current_window();
  window.selection_attributes = app::selection_mask(app::settings());
  window.mask[0] = '\0';
  window.mask_polarity = 1;
  // This comes last so that the directory is read with the new selection and mask in place.
  reread_and_redraw();
}

}  // namespace filewin
