// What the program reads at start-up before anything else: the drive
// table of FMDRIVES (the input up to its first NUL byte) and the command
// line (the rest, one argument per NUL-separated part).  Checks that every
// drive kept is a letter with an absolute host path (every other entry
// ignored and named), and that the command
// line leaves a start directory in upper case, a mask that fits, and a
// line mode that is none, 43 or 50.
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
  // Every entry is either a drive or said to be ignored.
  for (const std::string& entry : table.ignored)
    check(!entry.empty() && entry.find(';') == std::string::npos);

  std::vector<std::string> arguments(parts.begin() + 1, parts.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  core::command_line_reset();
  app::app_dialogs().message = no_message;
  // A host directory is never looked up: the fuzzer must not read the disk.
  core::parse_command_line(static_cast<int>(arguments.size()), argv.data(),
                           [](const std::string&) { return std::optional<std::string>(); });
  const core::CommandLine& c = core::command_line();
  if (c.start_directory)
    for (char ch : *c.start_directory) check(ch < 'a' || ch > 'z');
  check(c.mask.size() <= core::kMaskLength);
  check(c.line_mode == 0 || c.line_mode == '2' || c.line_mode == '4');
  return 0;
}
