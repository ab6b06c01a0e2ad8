// The Selection Criteria commands of the Other pull-down: "by Attribute"
// with its six check items, and Reset to Defaults.  Plain functions for
// the menu actions; the menu itself points its toggle items at the check
// bytes below.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "filewin/file_entry.h"

namespace filewin {

// The check items in menu order: Normal, Archive, Directory, Hidden,
// Read/Only, System; 1 checked, 0 not.
inline constexpr std::size_t kAttributeChecks = 6;
inline constexpr std::array<std::uint8_t, kAttributeChecks> kAttributeCheckBits = {
    kSelectNormal, dos::kAttrArchive, dos::kAttrDirectory,
    dos::kAttrHidden, dos::kAttrReadOnly, dos::kAttrSystem};

struct SelectionCommandState {
  std::array<std::uint8_t, kAttributeChecks> attribute_checks{};
};
SelectionCommandState& selection_command_state();
void selection_commands_reset();

// "N" or a blank, " R", " H", " S", " A" (or " ." for each clear bit),
// then " D" or " .": the ATR: field of the frame.
std::string selection_attribute_text(std::uint8_t selection);

// "by Attribute" chosen: the current window's selection into the checks.
void load_attribute_checks();
// "Change Attrib's as shown": the checks into the current window's
// selection, the ATR: field redrawn, the window read again and a redraw
// of every window requested.
void apply_attribute_checks();
// Reset to Defaults: the selection from the Selection Attribs settings,
// no mask, normal polarity; the window is read again and redrawn.
void reset_selection_to_defaults();

}  // namespace filewin
