#include "app/settings.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "app/dialogs.h"
#include "app/program_files.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/program_file_write.h"
#include "ui/keys.h"
#include "ui/prompts.h"
#include "ui/screen.h"

namespace app {
namespace {

constexpr std::uint8_t kMonoDefaults[kSchemeSize] = {0x07, 0x70, 0x0F, 0x70, 0x70,
                                                     0x07, 0x0F, 0x07, 0x0F, 0x70};
constexpr std::uint8_t kColorDefaults[kSchemeSize] = {0x0F, 0x20, 0x1E, 0x70, 0x17,
                                                      0x1A, 0x4F, 0x70, 0x0E, 0x0C};
constexpr std::uint16_t kDefaultFilesPerWindow = 1000;
constexpr int kTargetDirWidth = 65;

std::uint8_t* bytes_of(Settings& s) { return reinterpret_cast<std::uint8_t*>(&s); }

template <std::size_t N>
void terminate_text(char (&field)[N]) {
  field[N - 1] = '\0';
}

// The DOS current directory as "C:\DIR".
std::string dos_current_path() {
  dos::Dos& d = dos::dos();
  std::string path(1, dos::drive_letter(d.current_drive()));
  path += ":\\";
  dos::DosResult<std::string> dir = d.current_directory(0);
  if (dir.ok()) path += dir.value;
  return path;
}

// A DOS directory and a name, with a backslash between them unless the
// directory is empty or already ends in one of "\", "/" or ":".
std::string join_dos_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty()) {
    char last = path.back();
    if (last != '\\' && last != '/' && last != ':') path += '\\';
  }
  path += name;
  return path;
}

std::string settings_message(std::string_view before, std::string_view after) {
  std::string text(before);
  text += kSettingsFileName;
  text += after;
  return text;
}

// How writing the settings file went.
enum class Written { kDone, kNotMade, kNotWritten };

// The record into a new file beside the target, made exclusively and
// marked unfinished; -1 and the mark -1 when no name is free.
int create_beside(std::string_view directory, std::string& temp, int& mark) {
  for (char digit = '0'; digit <= '9'; ++digit) {
    temp = join_dos_path(directory, std::string("FMCFG$") + digit + ".TMP");
    dos::DosResult<int> made =
        dos::dos().create_file_named(temp, 0, dos::CreateMode::kExclusive, {}, &mark);
    if (made.ok()) return made.value;
    if (made.error != dos::kErrExists) return -1;
  }
  return -1;
}

// Makes the settings file in a DOS directory through the DOS layer: the
// record is written into a new file beside any settings file there, which
// takes its place only when complete, so a failure changes nothing.
Written create_settings_file(std::string_view directory, Settings& s) {
  dos::Dos& d = dos::dos();
  const std::string target = join_dos_path(directory, kSettingsFileName);
  std::string temp;
  int mark = -1;
  const int handle = create_beside(directory, temp, mark);
  if (handle < 0) return Written::kNotMade;
  const dos::DosResult<std::size_t> put = d.write_file(handle, bytes_of(s), kSettingsSize);
  dos::DosStatus status = {put.ok() ? dos::kErrNone : put.error};
  if (status.ok() && put.value != kSettingsSize) status = {dos::kErrNoSpace};
  const dos::DosStatus closed = d.close_file(handle);
  if (status.ok()) status = closed;
  // The finished file takes the place of any old one in one step.
  if (status.ok()) status = d.replace_file(temp, target, {});
  if (!status.ok()) {
    (void)d.delete_file(temp);
    dos::set_dos_last_error(status.error);
  }
  d.mark_finished(mark);
  return status.ok() ? Written::kDone : Written::kNotWritten;
}

// "Can't write FM.CFG: " and the system's message for the last error.
void report_not_written() {
  std::string text = settings_message("Can't write ", ": ");
  text += ui::error_message(dos::dos_last_error());
  text += " - parameters not written";
  app_dialogs().message(text);
}

// The current role colours go back into the scheme they were loaded from.
void store_role_attributes(Settings& s) {
  const ui::ScreenState& screen = ui::screen();
  std::uint8_t* scheme = screen.working_mode == 3 ? s.color_scheme : s.mono_scheme;
  std::memcpy(scheme, screen.role_attributes.data(), kSchemeSize);
}

}  // namespace

SettingsState g_settings;

Settings settings_defaults() {
  Settings s;
  std::memset(&s, 0, sizeof s);
  s.version = kSettingsVersion;
  s.snow_check = 1;
  std::memcpy(s.mono_scheme, kMonoDefaults, kSchemeSize);
  std::memcpy(s.color_scheme, kColorDefaults, kSchemeSize);
  s.files_per_window = kDefaultFilesPerWindow;
  s.overwrite_check = 1;
  s.use_ems = 1;
  s.select_normal = 1;
  s.select_archive = 1;
  s.select_directory = 1;
  s.select_readonly = 1;
  s.sound_effects = 1;
  s.use_mouse = 1;
  return s;
}


void settings_reset() { g_settings = SettingsState{}; }


std::uint8_t selection_mask(const Settings& s) {
  std::uint8_t mask = 0;
  if (s.select_readonly) mask |= dos::kAttrReadOnly;
  if (s.select_hidden) mask |= dos::kAttrHidden;
  if (s.select_system) mask |= dos::kAttrSystem;
  if (s.select_directory) mask |= dos::kAttrDirectory;
  if (s.select_archive) mask |= dos::kAttrArchive;
  if (s.select_normal) mask |= dos::kAttrNormal;
  return mask;
}

void settings_sanitize(Settings& s) {
  terminate_text(s.tree_write_drives);
  for (PointAndGoEntry& e : s.point_and_go_table) {
    terminate_text(e.extensions);
    terminate_text(e.prototype);
  }
  for (UdkEntry& e : s.udk_table) terminate_text(e.prototype);
  terminate_text(s.editor_hook);
  terminate_text(s.viewer_hook);
  if (s.sort_key > 4) s.sort_key = 0;
  if (s.sort_descending > 1) s.sort_descending = 1;
  if (s.extra_file_info > 2) s.extra_file_info = 0;
  if (s.files_per_window < kMinFilesPerWindow || s.files_per_window > kMaxFilesPerWindow)
    s.files_per_window = kDefaultFilesPerWindow;
}

void settings_derive() {
  const Settings& s = g_settings.record;
  DerivedSettings& d = g_settings.derived;
  ui::load_role_attributes(ui::screen().working_mode == 3 ? s.color_scheme : s.mono_scheme);
  d.selection_attributes = selection_mask(s);
  d.sort_key = s.sort_key <= 4 ? s.sort_key : 0;
  d.sort_descending = s.sort_descending != 0;
  d.extra_file_info = s.extra_file_info <= 2 ? s.extra_file_info : 0;
  d.extra_info_heading = d.extra_file_info == 1;
  ui::set_sound_effects(s.sound_effects != 0);
  ui::set_use_mouse(s.use_mouse != 0);
}

void settings_load() {
  Settings& s = g_settings.record;
  if (std::FILE* file = open_program_file(kSettingsFileName, "rb")) {
    int version = std::fgetc(file);
    if (version == kSettingsVersion) {
      // A short file fills only the first part; the rest keeps its values.
      Settings loaded = s;
      std::size_t got = std::fread(bytes_of(loaded) + 1, 1, kSettingsSize - 1, file);
      (void)got;
      std::fclose(file);
      settings_sanitize(loaded);
      s = loaded;
    } else {
      std::fclose(file);
      app_dialogs().message(settings_message("Unsupported version of ", " found, defaults used"));
    }
  }
  settings_derive();
}

void settings_write() {
  Settings& s = g_settings.record;
  // Found for reading: a file on a read-only medium is still the one to
  // report about, not taken for one that is missing.
  std::FILE* file = open_program_file(kSettingsFileName, "rb");
  if (!file && !program_files_variable_set()) {
    // Where Linux keeps a user's settings: no question to ask.
    Settings written = s;
    store_role_attributes(written);
    std::FILE* created = create_user_program_file(kSettingsFileName, "w+b");
    if (!created) {
      app_dialogs().message(settings_message("Can't open ", " - parameters not written"));
      return;
    }
    // The new file takes the record as any settings file does; one that
    // cannot is not left behind empty, to be taken for a damaged one.
    const dos::DosStatus status =
        platform::rewrite_program_file(created, bytes_of(written), kSettingsSize);
    if (!status.ok()) {
      std::remove(join_host_path(program_files_directory(), kSettingsFileName).c_str());
      dos::set_dos_last_error(status.error);
      report_not_written();
      return;
    }
    s = written;
    return;
  }
  if (!file) {
    // The current directory is the current window's path.
    std::string offered = dos_current_path();
    std::optional<std::string> answer = app_dialogs().input(
        settings_message("Can't find ", ", enter target directory (ENTER = current, ESC to quit):"),
        offered, kTargetDirWidth);
    if (!answer || answer->empty()) return;
    // The record stays as it is when the file cannot be made, so the
    // colours are stored into a copy first.
    Settings written = s;
    store_role_attributes(written);
    switch (create_settings_file(*answer, written)) {
      case Written::kDone:
        s = written;
        return;
      case Written::kNotMade:
        app_dialogs().message(settings_message("Can't open ", " - parameters not written"));
        return;
      case Written::kNotWritten:
        report_not_written();
        return;
    }
    return;
  }
  Settings written = s;
  store_role_attributes(written);
  // The record from the first byte; whatever the file holds past it stays.
  std::vector<std::uint8_t> contents(bytes_of(written), bytes_of(written) + kSettingsSize);
  if (std::fseek(file, kSettingsSize, SEEK_SET) == 0) {
    std::uint8_t tail[4096];
    for (std::size_t n; (n = std::fread(tail, 1, sizeof tail, file)) > 0;)
      contents.insert(contents.end(), tail, tail + n);
  }
  const dos::DosStatus status =
      platform::rewrite_program_file(file, contents.data(), contents.size());
  if (!status.ok()) {
    dos::set_dos_last_error(status.error);
    report_not_written();
    return;
  }
  s = written;
}

void settings_offer_write() {
  ui::KeyCode answer = app_dialogs().ask("Write changed parameters to disk? (y/N): ");
  if (answer == 'Y' || answer == 'y') settings_write();
}

}  // namespace app
