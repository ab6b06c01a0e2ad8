// The boxes the settings and command-line code show, reached through one
// record of function pointers.  They go to the prompts of the user
// interface; tests put their own in to answer the questions and to see
// what was shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/keys.h"

namespace app {

struct AppDialogs {
  // A message box with the usual tone, abandon code 0.
  void (*message)(std::string_view text) = nullptr;
  // The one-line input without a title, cursor at the end of the initial
  // text; nothing after Esc.
  std::optional<std::string> (*input)(std::string_view prompt, const std::string& initial,
                                      int width) = nullptr;
  // A one-key question whose mouse answer is Y.
  ui::KeyCode (*ask)(std::string_view question) = nullptr;
};

AppDialogs& app_dialogs();
// Back to the prompts of the user interface.
void app_dialogs_reset();

}  // namespace app
