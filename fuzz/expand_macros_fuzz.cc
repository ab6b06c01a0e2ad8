// Expands arbitrary prototypes for the entries of a window over the
// hostile-names directory (tests/support/hostile_names.h): the first byte
// chooses the current entry, the second the processed one, the rest is the
// segment.  Checks what expand_command promises: a DOS form of at most 150
// characters (or nothing), and a host form whose text is the prototype's
// own with variable references in place of the macros, so that no byte of
// a host name or path ever becomes part of the shell text; each value is
// one of the entry's host names or paths.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "exec/macros.h"
#include "filewin/directory_read.h"
#include "filewin/entry_storage.h"
#include "filewin/filewin_state.h"
#include "platform/clock.h"
#include "platform/host_dos.h"
#include "platform/tty_input.h"
#include "tests/support/hostile_names.h"
#include "ui/keyboard.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

std::unique_ptr<dos::HostDos> g_host;
std::set<std::string> g_values;  // every host value an entry may give

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Esc to every message box, nothing to a poll.
term::ReadResult escape_source(std::uint8_t* buffer, std::size_t, int timeout_ms) {
  if (timeout_ms >= 0) return {term::ReadStatus::kTimeout, 0};
  buffer[0] = 0x1b;
  return {term::ReadStatus::kBytes, 1};
}

// Every host value an entry of the directory can give: its host name
// (with "./" before a leading "-" where it starts a word), without its
// extension, its path, the directory's path and the drive letter, a path
// with the separator that a backslash after it stands for.
void note_values(const std::string& dir) {
  g_values = {dir, dir + "/", "C"};
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename();
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == 0 || dot == std::string::npos ? name : name.substr(0, dot);
    for (const std::string& v : {name, stem}) {
      g_values.insert(v);
      g_values.insert("./" + v);
    }
    g_values.insert(dir + "/" + name);
    g_values.insert(dir + "/" + name + "/");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char root[] = "/tmp/fm-macros-fuzz-XXXXXX";
  if (!::mkdtemp(root)) return 1;
  test::HostileFixture made;
  if (!test::make_hostile_directory(root, made)) return 1;
  note_values(std::filesystem::canonical(root));
  g_host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}}), 8192);
  dos::set_dos(g_host.get());
  ui::screen_reset();
  platform::clock_set_ticks(100);
  term::set_input_source(escape_source);
  filewin::FileWindow& w = filewin::current_window();
  std::snprintf(w.path, sizeof w.path, "C:\\");
  w.selection_attributes = 0x77;
  if (filewin::allocate_entry_storage(w, 2000) == 0) return 1;
  filewin::read_directory();
  return w.entry_count > 0 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  filewin::FileWindow& w = filewin::current_window();
  w.cursor = static_cast<std::uint16_t>(data[0] % w.entry_count);
  const filewin::FileEntry& processed = w.entries[data[1] % w.entry_count];
  const std::string segment(reinterpret_cast<const char*>(data + 2), size - 2);
  ui::keyboard_reset();

  const exec::Expansion e = exec::expand_command(segment, processed);
  check(e.dos_text.size() <= exec::kMaxExpansion);
  check(exec::expand_macros(segment, processed) == e.dos_text);
  if (e.dos_text.empty()) return 0;
  // The shell text holds the prototype's bytes and the references only.
  std::set<char> allowed(segment.begin(), segment.end());
  for (char c : std::string("\"$'\\_FMACRO0123456789")) allowed.insert(c);
  for (char c : e.host.text) check(allowed.count(c) != 0);
  for (const auto& [variable, value] : e.host.values) {
    check(variable.compare(0, exec::kMacroVariablePrefix.size(), exec::kMacroVariablePrefix) == 0);
    check(g_values.count(value) != 0);
  }
  return 0;
}
