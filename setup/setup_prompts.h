// The setup entries that ask for one value in a prompt: # Files per
// Window and the two External Pgm Hooks.  Each ends with the offer to
// write the settings when it changed something.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace setup {

// Stores the text into a text field of the settings, cut to the field
// and zero-filled to its end, so that FM.CFG holds nothing of an older,
// longer text (a cleared field is all zeros).
template <std::size_t N>
void store_field_text(char (&field)[N], std::string_view text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The number typed into a prompt: leading blanks, then at most
// `max_digits` digits and nothing else; -1 for any other text.
int typed_number(const std::string& text, std::size_t max_digits);

// "Set # files per window": asks until the answer lies in 100..2515 (or
// Esc or an empty answer ends it).  A new value is stored with the note
// that the open windows keep their old size; the windows opened later use
// it.
void set_files_per_window();

enum class ExternalHook { kEditor, kViewer };

// "Define External Hook": the editor's or the viewer's command prototype,
// up to 40 characters.  Esc keeps it; any other answer, an empty one too,
// replaces it.
void define_external_hook(ExternalHook hook);

}  // namespace setup
