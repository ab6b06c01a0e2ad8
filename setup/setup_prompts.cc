/*
 * Asks for single values in prompts and stores them in app::settings() before offering to write
 * the settings. typed_number also serves the command table editor and reports bad text as -1.
 */
#include "setup/setup_prompts.h"

#include <optional>
#include <string>

#include "app/settings.h"
#include "ui/prompts.h"

namespace setup {

namespace {

constexpr int kFilesWidth = 4;
constexpr int kHookWidth = 40;

}  // namespace

// The caller's max_digits must keep the result within int. Blanks followed by 42 give 4 * 10 + 2 =
// 42; a trailing blank, a sign or an all-blank text gives -1.
int typed_number(const std::string& text, std::size_t max_digits) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text.size() - start > max_digits) return -1;
  int n = 0;
  for (std::size_t k = start; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return -1;
    n = n * 10 + (text[k] - '0');
  }
  return n;
}

void set_files_per_window() {
  const std::string limit = std::to_string(app::kMaxFilesPerWindow);
  const std::string prompt = "Enter # files per window (max of " + limit + "): ";
  const std::string refusal =
      "# files per window must be >= " + std::to_string(app::kMinFilesPerWindow) +
      " and <= " + limit;
  std::uint16_t& setting = app::settings().files_per_window;
  int value = 0;
  while (true) {
    const std::string current = std::to_string(setting);
    std::optional<std::string> answer =
        ui::input_line("Set # files per window", prompt, current.c_str(), 0, kFilesWidth, nullptr);
    if (!answer || answer->empty()) return;
    value = typed_number(*answer, kFilesWidth);
    // Bad text arrives as -1, below the minimum, and so gets the same refusal as a number out of
    // range.
    if (value >= app::kMinFilesPerWindow && value <= app::kMaxFilesPerWindow) break;
    ui::message_box(0, 0, {refusal});
  }
  if (value == setting) return;
  setting = static_cast<std::uint16_t>(value);
  ui::message_box(ui::kMessageQuiet, 0, {"Note: current windows still use the old # files."});
  app::settings_offer_write();
}

void define_external_hook(ExternalHook hook) {
  app::Settings& s = app::settings();
  // An array reference lets store_field_text deduce the field's size; both hook fields must have
  // the same size for this to compile.
  char(&field)[sizeof s.editor_hook] =
      hook == ExternalHook::kEditor ? s.editor_hook : s.viewer_hook;
  const char* prompt =
      hook == ExternalHook::kEditor ? "Editor cmd prototype: " : "Viewer cmd prototype: ";
  std::optional<std::string> answer =
      ui::input_line("Define External Hook", prompt, field, 0, kHookWidth, nullptr);
  if (!answer) return;
  store_field_text(field, *answer);
  app::settings_offer_write();
}

}  // namespace setup
