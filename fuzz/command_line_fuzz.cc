// What the program reads at start-up before anything else: the drive
// table of FMDRIVES (the input up to its first NUL byte) and the command
// line (the rest, one argument per NUL-separated part).  Checks that every
// drive kept is a letter with an absolute host path (every other entry
// ignored and named), and that the command line leaves a start directory
// that is an upper-case DOS path or a host path with the reason it has
// none, a mask that fits, and a line mode that is none, 43 or 50.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "core/command_line.h"
#include "platform/host_dos.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void no_message(std::string_view) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(static_cast<char>(data[i]));
  }

  const dos::DriveTable table = dos::parse_drive_table(parts[0]);
  for (const dos::DriveMapping& m : table.mappings) {
    check(m.drive >= 0 && m.drive < 26);
    check(!m.host_root.empty() && m.host_root[0] == '/');
    check(m.host_root.find(';') == std::string::npos);
  }
  // An entry that names no drive is kept whole, to be said as written.
  for (const std::string& entry : table.ignored)
    check(!entry.empty() && entry.find(';') == std::string::npos);

  std::vector<std::string> arguments(parts.begin() + 1, parts.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  core::command_line_reset();
  app::app_dialogs().message = no_message;
  // A host directory is never looked up: the fuzzer must not read the disk.
  core::parse_command_line(static_cast<int>(arguments.size()), argv.data(), [](const std::string&) {
    return std::optional<dos::DosResult<std::string>>();
  });
  const core::CommandLine& c = core::command_line();
  // A DOS path to change to is upper case; a host path that names nothing
  // has none, and says why.
  if (c.start_directory) {
    const core::StartDirectory& start = *c.start_directory;
    for (char ch : start.dos_path) check(ch < 'a' || ch > 'z');
    check(start.error == dos::kErrNone ? !start.dos_path.empty() : start.dos_path.empty());
  }
  check(c.mask.size() <= core::kMaskLength);
  check(c.line_mode == 0 || c.line_mode == '2' || c.line_mode == '4');
  return 0;
}
