/*
 * Answers a request for help or the version by scanning the arguments in order and writing one
 * fixed text to standard output. The scan recognises options with the same helpers as the command
 * line, so that an operand spelled like an option is not mistaken for one. The caller gets an exit
 * code when a text was asked for, and nothing when start-up should go on.
 */
#include "core/usage.h"

#include "core/command_line.h"
#include "platform/dos_case.h"
#include "platform/standard_streams.h"

namespace core {

// The defaults and the version number are spelled out by hand here, so a change to either
// elsewhere, such as the number in kVersionText, must be repeated in this text.
const std::string_view kUsageText =
    "Usage: fm [options] [directory]\n"
    "Folimare 1.1, a full-screen text-mode file manager.\n"
    "\n"
    "Options (letters in either case; \"-\" works as \"/\", and several may follow\n"
    "each other, as in /E/S):\n"
    "  /E         use expanded memory (if available) for this run\n"
    "  /C         do not use expanded memory\n"
    "  /S         video snow checking on (saved with the settings; no effect on a\n"
    "             terminal)\n"
    "  /F         video snow checking off\n"
    "  /2         stay at the current number of lines\n"
    "  /4         switch to 43 or 50 lines where the terminal can show them\n"
    "  /T         start in the directory tree window\n"
    "  /M mask    list only the names matching the mask in the first window;\n"
    "             ~mask lists all the others\n"
    "  -P FILE, --print-dir FILE\n"
    "             at the end, write the directory left in into FILE (nothing\n"
    "             when it has no Linux path), for a shell function to change to\n"
    "  --         every argument after it is a directory, never an option\n"
    "  directory  start in this directory: a DOS path such as C:\\WORK, or a\n"
    "             Linux directory under a drive, such as /home/user/proj or src\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "An argument is an option only when it is exactly one of the above (/T, -t,\n"
    "/E/S); one that names an existing file or directory, or that begins with /\n"
    "and holds another /, is the start directory (fm /tmp/new says it cannot\n"
    "switch there when it does not exist).\n"
    "\n"
    "Change the shell's directory to where Folimare was left:\n"
    "  fmcd() { f=$(mktemp) && fm -P \"$f\" \"$@\"; d=$(cat \"$f\"); rm -f \"$f\";\n"
    "           [ -d \"$d\" ] && cd \"$d\"; }\n"
    "\n"
    "Environment:\n"
    "  FMDRIVES    drive letters and host directories: 'C=/srv/dos;D=/mnt/data'\n"
    "              (unset, or no well-formed entry: C: is / and H: is $HOME)\n"
    "  FMFILES     directory searched first for FM.CFG and fm.hlp\n"
    "              (unset: $XDG_CONFIG_HOME/folimare, else ~/.config/folimare)\n"
    "  FMLINES     43 or 50: start as if the display had that many lines\n"
    "  FMDOSMEM    size of the DOS memory arena in KB (default 580)\n"
    "  FMEMSPAGES  16 KB pages of expanded memory (default 256, 0 for none)\n"
    "  ESCDELAY    milliseconds a lone Esc waits for the rest of a key (default 25)\n"
    "  NO_COLOR    when set, the monochrome colour scheme is used\n"
    "  TERM        the terminal's terminfo entry; one without an entry is taken\n"
    "              for an xterm with 16 colours\n";

std::optional<int> answer_information_option(int argc, char** argv) {
  // Stays empty until a request is found, so it also serves as the loop's stop condition: with "-V
  // -h" the version is chosen and -h is never looked at.
  std::string_view text;
  for (int i = 1; i < argc && text.empty(); ++i) {
    const std::string_view argument = argv[i];
    // After "--" nothing is an option; the file of -P and the mask of /M
    // are not options either.
    if (argument == "--") break;
    // The chain test comes first, so back() is read just for an accepted chain; a chain ending in
    // M, such as /E/M, takes the next argument as its mask.
    if (is_print_dir_option(argument) ||
        (is_listed_option_chain(argument) && dos::to_upper(argument.back()) == 'M')) {
      // Steps over the operand unread: in "fm /M -h" the -h is a mask and no help appears. When -P
      // is the last argument, the index merely passes argc and the loop ends.
      ++i;
      continue;
    }
    if (argument == "--help" || argument == "-h") text = kUsageText;
    if (argument == "--version" || argument == "-V") text = kVersionText;
  }
  if (text.empty()) return std::nullopt;
  // A closed or full standard output is a failure, not a success.
  return platform::write_standard_output(text) ? 0 : 1;
}

}  // namespace core
