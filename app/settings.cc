#include "app/settings.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "app/dialogs.h"
#include "platform/dos.h"
#include "platform/dos_case.h"
#include "platform/dos_paths.h"
#include "platform/program_files.h"
#include "platform/write_beside.h"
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

// A typed directory as one a name is joined to: a bare drive ("A:") is
// that drive's current directory, as DOS reads it.
std::string typed_directory(const std::string& typed) {
  if (typed.size() != 2 || typed[1] != ':' || dos::drive_number(typed[0]) < 0) return typed;
  const dos::DosResult<std::string> current =
      dos::dos().current_directory(dos::drive_code(typed[0]));
  return current.ok() ? typed + "\\" + current.value : typed;
}

std::string settings_message(std::string_view before, std::string_view after) {
  std::string text(before);
  text += kSettingsFileName;
  text += after;
  return text;
}

// How writing the settings file went.
enum class Written { kDone, kNotMade, kNotWritten };

// The bytes as the whole of the settings file at `target`, through a new
// file beside it that takes its place once complete, so a failure changes
// nothing (platform/write_beside.h).
Written write_settings_file(dos::FileSpace space, std::string_view target,
                            const std::vector<std::uint8_t>& contents) {
  dos::BesideFile file = dos::begin_write_beside(space, target);
  if (file.handle < 0) return Written::kNotMade;
  const dos::DosResult<std::size_t> put =
      dos::dos().write_file(file.handle, contents.data(), contents.size());
  dos::DosStatus status{put.error};
  if (status.ok() && put.value != contents.size()) status = {dos::kErrNoSpace};
  if (!status.ok()) {
    dos::set_dos_last_error(status.error);
    dos::abandon_write_beside(file);
    return Written::kNotWritten;
  }
  status = dos::finish_write_beside(file, target);
  return status.ok() ? Written::kDone : Written::kNotWritten;
}

// Reads up to `count` bytes from the handle, to its end.
dos::DosResult<std::size_t> read_up_to(int handle, std::uint8_t* into, std::size_t count) {
  std::size_t have = 0;
  while (have < count) {
    const dos::DosResult<std::size_t> got = dos::dos().read_file(handle, into + have, count - have);
    if (!got.ok()) return {have, got.error};
    if (got.value == 0) break;
    have += got.value;
  }
  return {have, dos::kErrNone};
}

// What the settings file holds past the record, to be written back.
dos::DosStatus read_tail(int handle, std::vector<std::uint8_t>& contents) {
  const dos::DosResult<std::uint64_t> at =
      dos::dos().seek_file(handle, kSettingsSize, dos::SeekFrom::kStart);
  if (!at.ok()) return {at.error};
  std::uint8_t block[4096];
  for (;;) {
    const dos::DosResult<std::size_t> got = read_up_to(handle, block, sizeof block);
    if (!got.ok()) return {got.error};
    if (got.value == 0) return {};
    contents.insert(contents.end(), block, block + got.value);
  }
}

// The contents into the settings file found, else into a new one where
// the next start looks first (FMFILES, or the settings directory where
// Linux keeps them, made when missing); `ask` when there is no such
// place.  The program's own file: a fault is reported, never asked about.
Written write_program_settings(std::vector<std::uint8_t>& contents, bool& ask) {
  const dos::CriticalErrorsPlain plain;
  dos::Dos& d = dos::dos();
  // Found for reading: a file on a read-only medium is still the one to
  // report about, not taken for one that is missing.
  std::string found;
  const dos::DosResult<int> file = d.open_program_file(kSettingsFileName, found);
  if (file.ok()) {
    // Whatever the file holds past the record stays.
    const dos::DosStatus tail = read_tail(file.value, contents);
    (void)d.close_file(file.value);
    if (!tail.ok()) {
      dos::set_dos_last_error(tail.error);
      return Written::kNotWritten;
    }
    // For a file that is there, a new one that cannot be made beside it
    // is a failure to write it.
    const Written result = write_settings_file(dos::FileSpace::kProgramFiles, found, contents);
    return result == Written::kNotMade ? Written::kNotWritten : result;
  }
  if (file.error != dos::kErrNoEntry) {
    dos::set_dos_last_error(file.error);
    return Written::kNotWritten;
  }
  const std::string target =
      platform::new_program_file_path(kSettingsFileName, platform::environment());
  ask = target.empty();
  if (ask) return Written::kNotMade;
  return write_settings_file(dos::FileSpace::kProgramFiles, target, contents);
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
  // The program's own file: a fault is reported, never asked about.
  const dos::CriticalErrorsPlain plain;
  dos::Dos& d = dos::dos();
  std::string found;
  const dos::DosResult<int> file = d.open_program_file(kSettingsFileName, found);
  if (file.ok() || file.error != dos::kErrNoEntry) {
    // A short file fills only the first part; the rest keeps its values.
    Settings loaded = s;
    dos::DosResult<std::size_t> got{0, file.error};
    if (file.ok()) {
      got = read_up_to(file.value, bytes_of(loaded), kSettingsSize);
      (void)d.close_file(file.value);
    }
    if (!got.ok()) {
      // Not a record to use, and the user is told: a later Write Setup
      // would put the defaults in place of the file.
      dos::set_dos_last_error(got.error);
      std::string text = settings_message("Error reading ", ": ");
      text += ui::error_message(got.error);
      text += " - defaults used";
      app_dialogs().message(text);
    } else if (got.value == 0 || loaded.version != kSettingsVersion) {
      app_dialogs().message(settings_message("Unsupported version of ", " found, defaults used"));
    } else {
      settings_sanitize(loaded);
      s = loaded;
    }
  }
  settings_derive();
}

void settings_write() {
  Settings& s = g_settings.record;
  // The record stays as it is when the file cannot be written, so the
  // colours are stored into a copy first.
  Settings written = s;
  store_role_attributes(written);
  std::vector<std::uint8_t> contents(bytes_of(written), bytes_of(written) + kSettingsSize);
  bool ask = false;
  Written result = write_program_settings(contents, ask);
  if (ask) {
    // The current directory is the current window's path.
    const std::string offered = dos_current_path();
    const std::optional<std::string> answer = app_dialogs().input(
        settings_message("Can't find ", ", enter target directory (ENTER = current, ESC to quit):"),
        offered, kTargetDirWidth);
    if (!answer || answer->empty()) return;
    result = write_settings_file(dos::FileSpace::kDrive,
                                 dos::join_path(typed_directory(*answer), kSettingsFileName),
                                 contents);
  }
  switch (result) {
    case Written::kDone: s = written; return;
    case Written::kNotMade:
      app_dialogs().message(settings_message("Can't open ", " - parameters not written"));
      return;
    case Written::kNotWritten: report_not_written(); return;
  }
}

void settings_offer_write() {
  ui::KeyCode answer = app_dialogs().ask("Write changed parameters to disk? (y/N): ");
  if (answer == 'Y' || answer == 'y') settings_write();
}

}  // namespace app
