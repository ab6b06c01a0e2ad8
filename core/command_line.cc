#include "core/command_line.h"

#include <cstring>
#include <string_view>

#include "app/dialogs.h"
#include "app/settings.h"
#include "platform/dos_case.h"

namespace core {
namespace {

CommandLine g_command_line;

bool is_switch(char c) { return c == '/' || c == '-'; }

// Carries out one option letter; false for a letter that is not one.
bool run_option(char letter, bool& mask_next) {
  CommandLine& c = g_command_line;
  app::Settings& s = app::settings();
  switch (letter) {
    case 'E': s.use_ems = 1; break;
    case 'C': s.use_ems = 0; break;
    case 'S': s.snow_check = 1; break;
    case 'F': s.snow_check = 0; break;
    case '2': c.line_mode = '2'; break;
    case '4': c.line_mode = '4'; break;
    case 'T': c.tree_start = true; break;
    case 'M': mask_next = true; return true;
    default: return false;
  }
  mask_next = false;
  return true;
}

void take_mask(std::string_view text) {
  CommandLine& c = g_command_line;
  c.mask.clear();
  if (!text.empty() && text.front() == '~') {
    c.mask_polarity = 0;
    text.remove_prefix(1);
  }
  c.mask = std::string(text.substr(0, kMaskLength));
}

void report_bad_option(std::string_view from_switch) {
  std::string text = "Bad command option: ";
  text += from_switch;
  text += " -- skipped!";
  app::app_dialogs().message(text);
}

// A chain of options: a switch character, a letter, and again while the
// character after the letter is a switch character.
void run_options(std::string_view argument, bool& mask_next) {
  std::size_t at = 0;
  while (at < argument.size() && is_switch(argument[at])) {
    if (at + 1 >= argument.size()) {
      // A switch character with nothing after it ends the argument.
      report_bad_option(argument.substr(at));
      mask_next = false;
      return;
    }
    if (!run_option(argument[at + 1], mask_next)) {
      report_bad_option(argument.substr(at));
      mask_next = false;
    }
    at += 2;
  }
}

}  // namespace

CommandLine& command_line() { return g_command_line; }

void command_line_reset() { g_command_line = CommandLine{}; }

bool may_be_host_directory(std::string_view argument) {
  if (argument.size() > 2 && argument.front() == '/') return true;
  return !argument.empty() && argument.front() != '-' && argument.front() != '/' &&
         argument.find('/') != std::string_view::npos;
}

void parse_command_line(int count, char** arguments, const HostDirectoryLookup& lookup) {
  bool mask_next = false;
  for (int i = 0; i < count; ++i) {
    if (!mask_next && lookup && may_be_host_directory(arguments[i])) {
      if (std::optional<std::string> dos_path = lookup(arguments[i])) {
        g_command_line.start_directory = *dos_path;
        continue;
      }
    }
    dos::upper_in_place({arguments[i], std::strlen(arguments[i])});
    std::string_view argument = arguments[i];
    if (mask_next) {
      mask_next = false;
      take_mask(argument);
    } else if (argument.empty()) {
      continue;  // names no directory
    } else if (!is_switch(argument.front())) {
      g_command_line.start_directory = std::string(argument);
    } else {
      run_options(argument, mask_next);
    }
  }
}

}  // namespace core
