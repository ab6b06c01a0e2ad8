// The settings record and the settings file.
//
// `Settings` is every user option in one fixed 2464-byte layout; the file
// "FM.CFG" is the record byte for byte, first byte the format version 9.
// Menu toggles point straight at its bytes, so writing the record saves the
// state of every toggle.  Flags are single bytes, 0 off, 1 on; text fields
// are NUL-terminated.
//
// Start-up fills the record with the defaults, `settings_load` replaces it
// from the file when one of the right version is found and derives the
// run-time state (role colours, selection attributes, sort order, Extra
// File Info) from it.  Nothing is saved unless `settings_write` is asked to.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

inline constexpr std::size_t kSettingsSize = 2464;
inline constexpr std::uint8_t kSettingsVersion = 9;
inline constexpr const char kSettingsFileName[] = "FM.CFG";
inline constexpr int kSchemeSize = 10;
// The range of # Files per Window.
inline constexpr std::uint16_t kMinFilesPerWindow = 100;
inline constexpr std::uint16_t kMaxFilesPerWindow = 2515;

// One point-and-go entry: a data file's extensions and the command to run.
struct PointAndGoEntry {
  char extensions[12];  // up to 11 characters, extensions separated by blanks
  char prototype[51];   // up to 50 characters
  std::uint8_t defined;
  std::uint8_t pause;
  std::uint8_t read;
};

// One user-defined key: entries 0-9 Alt-F1..F10, 10-19 Shift-, 20-29 Ctrl-.
struct UdkEntry {
  char prototype[51];
  std::uint8_t defined;
  std::uint8_t pause;
  std::uint8_t read;
};

struct Settings {
  std::uint8_t version;
  std::uint8_t snow_check;
  std::uint8_t mono_scheme[kSchemeSize];   // attributes of the ten roles
  std::uint8_t color_scheme[kSchemeSize];
  std::uint16_t files_per_window;          // little-endian in the file
  std::uint8_t reserved_24[2];
  std::uint8_t dos_verify;
  std::uint8_t reserved_27;
  std::uint8_t overwrite_check;
  std::uint8_t find_case_match;
  std::uint8_t use_ems;
  std::uint8_t select_normal;
  std::uint8_t select_archive;
  std::uint8_t select_directory;
  std::uint8_t select_hidden;
  std::uint8_t select_readonly;
  std::uint8_t select_system;
  std::uint8_t sound_effects;
  std::uint8_t view_7bit;
  std::uint8_t tree_write_prompt;
  char tree_write_drives[6];               // up to 5 upper-case letters
  std::uint8_t update_existing_only;
  std::uint8_t name_ext_columns;
  std::uint8_t skip_startup_wait;
  std::uint8_t sort_key;                   // 0 name, 1 ext, 2 date, 3 size, 4 unsorted
  std::uint8_t sort_descending;
  std::uint8_t extra_file_info;            // 0 off, 1 one column, 2 two columns
  std::uint8_t view_default_ascii;
  std::uint8_t view_default_hex;
  std::uint8_t esc_exits;
  std::uint8_t extended_lines;
  std::uint8_t use_mouse;
  std::uint8_t reserved_57[45];
  PointAndGoEntry point_and_go_table[10];
  UdkEntry udk_table[30];
  char editor_hook[41];                    // up to 40 characters
  char viewer_hook[41];
};

// The file is the record as it lies in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(PointAndGoEntry) == 66 && sizeof(UdkEntry) == 54);
static_assert(offsetof(PointAndGoEntry, prototype) == 12 && offsetof(PointAndGoEntry, defined) == 63);
static_assert(offsetof(UdkEntry, defined) == 51 && offsetof(UdkEntry, read) == 53);
static_assert(sizeof(Settings) == kSettingsSize);
static_assert(offsetof(Settings, snow_check) == 1);
static_assert(offsetof(Settings, mono_scheme) == 2);
static_assert(offsetof(Settings, color_scheme) == 12);
static_assert(offsetof(Settings, files_per_window) == 22);
static_assert(offsetof(Settings, dos_verify) == 26);
static_assert(offsetof(Settings, overwrite_check) == 28);
static_assert(offsetof(Settings, find_case_match) == 29);
static_assert(offsetof(Settings, use_ems) == 30);
static_assert(offsetof(Settings, select_normal) == 31);
static_assert(offsetof(Settings, select_archive) == 32);
static_assert(offsetof(Settings, select_directory) == 33);
static_assert(offsetof(Settings, select_hidden) == 34);
static_assert(offsetof(Settings, select_readonly) == 35);
static_assert(offsetof(Settings, select_system) == 36);
static_assert(offsetof(Settings, sound_effects) == 37);
static_assert(offsetof(Settings, view_7bit) == 38);
static_assert(offsetof(Settings, tree_write_prompt) == 39);
static_assert(offsetof(Settings, tree_write_drives) == 40);
static_assert(offsetof(Settings, update_existing_only) == 46);
static_assert(offsetof(Settings, name_ext_columns) == 47);
static_assert(offsetof(Settings, skip_startup_wait) == 48);
static_assert(offsetof(Settings, sort_key) == 49);
static_assert(offsetof(Settings, sort_descending) == 50);
static_assert(offsetof(Settings, extra_file_info) == 51);
static_assert(offsetof(Settings, view_default_ascii) == 52);
static_assert(offsetof(Settings, view_default_hex) == 53);
static_assert(offsetof(Settings, esc_exits) == 54);
static_assert(offsetof(Settings, extended_lines) == 55);
static_assert(offsetof(Settings, use_mouse) == 56);
static_assert(offsetof(Settings, point_and_go_table) == 102);
static_assert(offsetof(Settings, udk_table) == 762);
static_assert(offsetof(Settings, editor_hook) == 2382);
static_assert(offsetof(Settings, viewer_hook) == 2423);

// What later subsystems read instead of re-deriving it from the record.
struct DerivedSettings {
  // Selection attributes of the windows: 01h read-only, 02h hidden,
  // 04h system, 10h directory, 20h archive, 40h normal.
  std::uint8_t selection_attributes = 0x71;
  std::uint8_t sort_key = 0;
  bool sort_descending = false;
  std::uint8_t extra_file_info = 0;
  // Extra File Info in one column needs a heading row above the entries.
  bool extra_info_heading = false;
};

// The record with its built-in defaults.
Settings settings_defaults();

// The one record of the run, and what was derived from it.  They lie at a
// fixed address, so that const tables (the menu toggles) can point at
// settings bytes; reach them through the accessors.
struct SettingsState {
  Settings record = settings_defaults();
  DerivedSettings derived;
};
extern SettingsState g_settings;
constexpr Settings& settings() { return g_settings.record; }
constexpr DerivedSettings& derived_settings() { return g_settings.derived; }
// Defaults again, nothing derived, the active-path hook removed.
void settings_reset();

// The selection attribute mask the select_* flags give.
std::uint8_t selection_mask(const Settings& s);

// Makes a record read from a file safe to use: every text field ends in
// NUL, and values that index tables or size storage (sort key, Extra File
// Info, files per window) that lie outside their range take the default.
void settings_sanitize(Settings& s);

// Step 3 of loading: role colours, selection mask, sort order, Extra File
// Info, sound and mouse flags, from the record as it is now.
void settings_derive();

// Reads "FM.CFG" (if found) over the defaults, then derives.
void settings_load();
// Write Setup To Disk.  The settings file found (or a new one in the
// directory the user then types) takes the record in one step, once it is
// wholly written, so a full disk, a read-only medium or an I/O error
// leaves the file as it was: "Can't write FM.CFG: " with the system's
// message " - parameters not written" says so ("Can't open ..." when no
// file can be made at all), and the record in memory is not changed.
// Bytes the file holds past the record stay.
void settings_write();
// Asks "Write changed parameters to disk? (y/N): " and writes on Y or y.
void settings_offer_write();

}  // namespace app
