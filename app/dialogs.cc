/*
 * Keeps one record of function pointers, filled with thin wrappers over the ui prompts. Callers go
 * through app_dialogs(), and a replaced pointer stays in force until app_dialogs_reset() rebuilds
 * the record.
 */
#include "app/dialogs.h"

#include "ui/prompts.h"

namespace app {
namespace {

void show_message(std::string_view text) { ui::message_box(0, 0, {text}); }

std::optional<std::string> ask_line(std::string_view prompt, const std::string& initial,
                                    int width) {
  // Passing the text's length as the cursor position puts the cursor after its last character.
  return ui::input_line(nullptr, prompt, initial.c_str(), static_cast<int>(initial.size()), width,
                        nullptr);
}

ui::KeyCode ask_one_key(std::string_view question) { return ui::ask_key(question, 'Y'); }

AppDialogs defaults() {
  AppDialogs d;
  d.message = show_message;
  d.input = ask_line;
  d.ask = ask_one_key;
  return d;
}

AppDialogs g_dialogs = defaults();

}  // namespace

AppDialogs& app_dialogs() { return g_dialogs; }

void app_dialogs_reset() { g_dialogs = defaults(); }

}  // namespace app
