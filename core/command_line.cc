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

// The shape of a chain of options: pieces of a switch character and one
// other character, the last perhaps a lone switch ("/X/E", "-x/y", "/F/").
// Read as options even where a letter is not one, each reported as it
// comes.
bool is_option_chain_shape(std::string_view argument) {
  if (argument.empty() || !is_switch(argument.front())) return false;
  for (std::size_t at = 0; at < argument.size(); at += 2) {
    if (!is_switch(argument[at])) return false;
    if (at + 1 < argument.size() && is_switch(argument[at + 1])) return false;
  }
  return true;
}

bool is_listed_letter(char c) {
  constexpr std::string_view kLetters = "ECSF24TM";
  return kLetters.find(dos::to_upper(c)) != std::string_view::npos;
}

void upper_in_place(char* argument) { dos::upper_in_place({argument, std::strlen(argument)}); }

void take_dos_start(std::string_view upper_cased) {
  g_command_line.start_directory =
      StartDirectory{std::string(upper_cased), std::string(upper_cased), dos::kErrNone};
}

// A host path as the start directory: its DOS path, or why it has none (a
// path that names nothing cannot be entered).
void take_host_start(const std::string& typed,
                     const std::optional<dos::DosResult<std::string>>& place) {
  StartDirectory start{typed, {}, dos::kErrNoEntry};
  if (place) {
    start.error = place->error;
    if (place->ok()) start.dos_path = place->value;
  }
  g_command_line.start_directory = start;
}

// The file of -P, as typed; an empty name names none and is said as a bad
// option (`option` is how it was given).
void take_print_dir_file(std::string_view file, std::string_view option) {
  if (file.empty()) {
    report_bad_option(option);
    return;
  }
  g_command_line.print_dir_file = std::string(file);
}

// What an argument is, in the order these are tried.
enum class ArgumentKind {
  kEndOfOptions,    // "--"
  kPrintDir,        // -P or --print-dir: the next argument is the file
  kPrintDirJoined,  // --print-dir=FILE
  kOptions,         // carried out (bad letters reported)
  kBadOption,       // reported whole, nothing carried out
  kHostStart,       // a host path
  kStartDirectory,  // a start directory: a host path when one exists, else a DOS path
};

constexpr std::string_view kPrintDirLong = "--print-dir";
constexpr std::string_view kPrintDirJoined = "--print-dir=";

ArgumentKind classify(std::string_view argument, const HostPathLookup& lookup,
                      std::optional<dos::DosResult<std::string>>& place) {
  if (argument == "--") return ArgumentKind::kEndOfOptions;
  if (is_print_dir_option(argument)) return ArgumentKind::kPrintDir;
  if (argument.starts_with(kPrintDirJoined)) return ArgumentKind::kPrintDirJoined;
  if (argument.empty() || !is_switch(argument.front())) return ArgumentKind::kStartDirectory;
  if (is_listed_option_chain(argument)) return ArgumentKind::kOptions;
  // A name that exists on the host is the start directory, beginning with
  // "/" or "-" alike ("/tmp", "-notes").
  if (lookup) place = lookup(std::string(argument));
  if (place) return ArgumentKind::kHostStart;
  if (is_option_chain_shape(argument)) return ArgumentKind::kOptions;
  if (argument.front() == '/' && argument.find('/', 1) != std::string_view::npos)
    return ArgumentKind::kHostStart;
  return ArgumentKind::kBadOption;
}

// A start directory: the host path it names when one exists; else one
// beginning with "/" is a host path that names nothing, and any other is a
// DOS path.
void take_start_directory(char* argument, const HostPathLookup& lookup) {
  const std::string typed = argument;
  if (typed.empty()) return;  // names no directory
  std::optional<dos::DosResult<std::string>> place;
  if (lookup) place = lookup(typed);
  if (place || typed.front() == '/') {
    take_host_start(typed, place);
    return;
  }
  upper_in_place(argument);
  take_dos_start(argument);
}

}  // namespace

CommandLine& command_line() { return g_command_line; }

void command_line_reset() { g_command_line = CommandLine{}; }

bool is_print_dir_option(std::string_view argument) {
  return argument == "-P" || argument == kPrintDirLong;
}

bool is_listed_option_chain(std::string_view argument) {
  if (argument.empty() || argument.size() % 2 != 0) return false;
  for (std::size_t at = 0; at < argument.size(); at += 2)
    if (!is_switch(argument[at]) || !is_listed_letter(argument[at + 1])) return false;
  return true;
}

void parse_command_line(int count, char** arguments, const HostPathLookup& lookup) {
  bool mask_next = false;
  bool print_dir_next = false;
  bool options_ended = false;
  for (int i = 0; i < count; ++i) {
    char* argument = arguments[i];
    if (print_dir_next) {
      print_dir_next = false;
      take_print_dir_file(argument, arguments[i - 1]);
      continue;
    }
    if (mask_next) {
      mask_next = false;
      upper_in_place(argument);
      take_mask(argument);
      continue;
    }
    if (options_ended) {
      take_start_directory(argument, lookup);
      continue;
    }
    std::optional<dos::DosResult<std::string>> place;
    switch (classify(argument, lookup, place)) {
      case ArgumentKind::kEndOfOptions: options_ended = true; break;
      case ArgumentKind::kPrintDir:
        if (i + 1 < count) {
          print_dir_next = true;
        } else {
          report_bad_option(argument);  // no file follows
        }
        break;
      case ArgumentKind::kPrintDirJoined:
        take_print_dir_file(argument + kPrintDirJoined.size(), argument);
        break;
      case ArgumentKind::kOptions:
        upper_in_place(argument);
        run_options(argument, mask_next);
        break;
      case ArgumentKind::kBadOption:
        upper_in_place(argument);
        report_bad_option(argument);
        break;
      case ArgumentKind::kHostStart: take_host_start(argument, place); break;
      case ArgumentKind::kStartDirectory: take_start_directory(argument, lookup); break;
    }
  }
}

}  // namespace core
