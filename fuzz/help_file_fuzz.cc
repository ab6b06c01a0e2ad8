// Feeds arbitrary bytes to the help viewer as the help file "fm.hlp",
// found through FMFILES.  The first byte gives how many of the following
// bytes are keystrokes (each picks a key from a fixed table: topic letters,
// bar mode, Left, Right, Enter, F1); the rest is the file.  Every topic the
// reader returns must be within its limits, and the viewer must end with
// the file closed, its mode left and the screen given back, by Esc once
// the keys run out, by Quit, or by abandoning the command after a read
// error.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/modes.h"
#include "app/settings.h"
#include "core/mode_stack.h"
#include "help/help_file.h"
#include "help/help_viewer.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host_dos.h"
#include "platform/tty_input.h"
#include "ui/keyboard.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/mouse.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string g_file;
std::unique_ptr<dos::HostDos> g_host;
std::string g_keys;  // terminal bytes still to hand out
int g_messages = 0;

const char* const kKeys[] = {"a", "b", "c", "d", "e", "f", "h", "k", "l", "m", "n", "o", "p",
                             "q", "r", "s", "t", "w", "x", "P", "*", "\r", "\x1b[C", "\x1b[D",
                             "\x1bOP", "1", " "};

term::ReadResult fuzz_read(std::uint8_t* buffer, std::size_t capacity, int) {
  if (g_keys.empty()) return {term::ReadStatus::kEnd, 0};
  std::size_t n = g_keys.size() < capacity ? g_keys.size() : capacity;
  std::memcpy(buffer, g_keys.data(), n);
  g_keys.erase(0, n);
  return {term::ReadStatus::kBytes, n};
}

// The reader alone: the top topic and every topic reachable from it.
void walk_topics(help::HelpReader& f) {
  std::vector<std::uint32_t> todo{0};
  for (int visited = 0; visited < 64 && !todo.empty(); ++visited) {
    std::uint32_t at = todo.back();
    todo.pop_back();
    std::optional<help::HelpTopic> topic = help::read_help_topic(f, at, 48);
    if (!topic) continue;
    check(!topic->status.empty() && topic->status[0] == ' ');
    check(topic->status.size() < static_cast<std::size_t>(help::kHelpLineLimit));
    check(topic->references.size() <= static_cast<std::size_t>(help::kMaxTopicReferences));
    check(topic->lines.size() <= 48);
    for (const help::HelpReference& r : topic->references) {
      check(!r.label.empty() && r.label.find(' ') == std::string::npos);
      todo.push_back(r.offset);
    }
    for (const std::string& line : topic->lines)
      check(line.size() <= static_cast<std::size_t>(help::kHelpLineLimit));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fm-help-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  platform::Environment environment;
  environment.fmfiles = dir;
  platform::set_environment(environment);
  g_file = std::string(dir) + "/" + help::kHelpFileName;
  g_host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, dir}}), 4096);
  dos::set_dos(g_host.get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t key_count = size > 0 ? data[0] : 0;
  if (key_count > size - (size > 0 ? 1 : 0)) key_count = size > 0 ? size - 1 : 0;
  g_keys.clear();
  for (std::size_t i = 0; i < key_count; ++i) g_keys += kKeys[data[1 + i] % (sizeof kKeys / sizeof *kKeys)];
  const std::uint8_t* file = size > 0 ? data + 1 + key_count : data;
  const std::size_t file_size = size > 0 ? size - 1 - key_count : 0;

  std::FILE* out = std::fopen(g_file.c_str(), "wb");
  if (!out) return 0;
  if (file_size) std::fwrite(file, 1, file_size, out);
  std::fclose(out);

  std::string found;
  const dos::DosResult<int> in = dos::dos().open_program_file(help::kHelpFileName, found);
  if (in.ok()) {
    help::HelpReader reader(in.value);
    walk_topics(reader);
    (void)dos::dos().close_file(in.value);
  }

  ui::screen_reset();
  ui::menu_reset();
  app::settings_reset();
  app::app_state_reset();
  help::help_reset();
  // The file windows alone on the mode stack, which answers help's requests.
  core::mode_stack_reset();
  ui::keyboard_reset();
  ui::mouse_reset();
  ui::set_hangup_hook([] {});
  term::set_input_source(fuzz_read);
  platform::clock_set_ticks(1000);
  app::app_dialogs().message = [](std::string_view) { ++g_messages; };
  help::attach_help_commands(nullptr);

  const auto cells = ui::screen().cells;
  try {
    help::open_help();
  } catch (const ui::AbandonCommand&) {
  }
  check(!app::mode_entered(app::Mode::kHelp));
  check(core::mode_stack().depth == 1);
  check(help::help_state().handle == -1);
  check(ui::screen().saved_screens.empty());
  check(ui::screen().cells == cells);
  return 0;
}
