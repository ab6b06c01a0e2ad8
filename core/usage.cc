#include "core/usage.h"

#include <cstdio>
#include <cstring>

namespace core {

const std::string_view kUsageText =
    "Usage: fm [options] [directory]\n"
    "Folimare 1.1, a full-screen text-mode file manager.\n"
    "\n"
    "Options (\"-\" works as \"/\"; several may follow each other, as in /E/S):\n"
    "  /E         use expanded memory (if available) for this run\n"
    "  /C         do not use expanded memory\n"
    "  /S         video snow checking on (kept in the app::settings, no effect here)\n"
    "  /F         video snow checking off\n"
    "  /2         stay at the current number of lines\n"
    "  /4         switch to 43 or 50 lines where the terminal can show them\n"
    "  /T         start in the directory tree window\n"
    "  /M mask    list only the names matching the mask in the first window;\n"
    "             ~mask lists all the others\n"
    "  directory  start in this directory: a DOS path such as C:\\WORK, or a host\n"
    "             directory under a drive, such as /home/user/proj or proj/src\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "\n"
    "Environment:\n"
    "  FMDRIVES    drive letters and host directories, as in 'C=/srv/dos;D=/mnt/data'\n"
    "              (unset: C: is / and H: is $HOME)\n"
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
  std::string_view text;
  for (int i = 1; i < argc && text.empty(); ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) text = kUsageText;
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) text = kVersionText;
  }
  if (text.empty()) return std::nullopt;
  bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // A closed or full standard output is a failure, not a success.
  if (std::fflush(stdout) != 0) written = false;
  return written ? 0 : 1;
}

}  // namespace core
