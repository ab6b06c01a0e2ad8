// Feeds arbitrary bytes to settings_load as the settings file, found through
// FMFILES, and checks that the record it leaves is safe to use.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/dialogs.h"
#include "app/settings.h"
#include "platform/environment.h"
#include "platform/host_dos.h"
#include "ui/screen.h"

namespace {

std::string g_file;
std::unique_ptr<dos::HostDos> g_host;
int g_messages = 0;

void count_message(std::string_view) { ++g_messages; }

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fm-settings-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  platform::Environment environment;
  environment.fmfiles = dir;
  environment.path = dir;
  platform::set_environment(environment);
  g_file = std::string(dir) + "/FM.CFG";
  // Drive number 2 is C:, mounted on the temporary directory. set_dos gets a raw pointer, so a
  // global keeps the host alive across all inputs.
  g_host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, dir}}), 1024);
  dos::set_dos(g_host.get());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Opening with "wb" empties the file first, so a short input never keeps the tail of a longer
  // one before it.
  std::FILE* f = std::fopen(g_file.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  // Screen, settings and message count are globals that outlive one input, so they start over
  // before each load.
  ui::screen_reset();
  app::settings_reset();
  app::app_dialogs().message = count_message;
  g_messages = 0;
  app::settings_load();

  const app::Settings& s = app::settings();
  // The first byte alone decides: a one-byte file holding the right version must load without a
  // message, while an empty file or another version must give exactly one.
  bool accepted = size > 0 && data[0] == app::kSettingsVersion;
  check(g_messages == (accepted ? 0 : 1));
  // From here to the colour comparison the checks hold for rejected files too.
  check(s.version == app::kSettingsVersion);
  check(std::strlen(s.editor_hook) <= 40 && std::strlen(s.viewer_hook) <= 40);
  check(std::strlen(s.tree_write_drives) <= 5);
  for (const app::PointAndGoEntry& e : s.point_and_go_table)
    check(std::strlen(e.extensions) <= 11 && std::strlen(e.prototype) <= 50);
  for (const app::UdkEntry& e : s.udk_table) check(std::strlen(e.prototype) <= 50);
  check(s.sort_key <= 4 && s.extra_file_info <= 2);
  check(s.files_per_window >= 100 && s.files_per_window <= 2515);
  check(std::memcmp(ui::screen().role_attributes.data(), s.color_scheme, 10) == 0);
  // A shorter file is left out, since it need not supply the ten colour bytes at offsets 12 to 21.
  if (accepted && size >= app::kSettingsSize) {
    // A valid full record comes through unchanged in its colours.
    check(std::memcmp(s.color_scheme, data + 12, 10) == 0);
  }
  return 0;
}
