#include "app/settings.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/dialogs.h"
#include "platform/host_dos.h"
#include "platform/host_drive.h"
#include "support/environment.h"
#include "support/injecting_dos.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"
#include "ui/screen.h"

namespace app {
namespace {

// What the dialogs were asked, and how the test answers them.
struct DialogLog {
  std::vector<std::string> messages;
  std::vector<std::string> prompts;
  std::string offered;
  std::optional<std::string> answer;  // nothing = Esc; "\x01" = take the offered text
  ui::KeyCode key = 'N';
};
DialogLog g_log;

void log_message(std::string_view text) { g_log.messages.emplace_back(text); }
std::optional<std::string> log_input(std::string_view prompt, const std::string& initial, int) {
  g_log.prompts.emplace_back(prompt);
  g_log.offered = initial;
  if (g_log.answer && *g_log.answer == "\x01") return initial;
  return g_log.answer;
}
ui::KeyCode log_ask(std::string_view question) {
  g_log.prompts.emplace_back(question);
  return g_log.key;
}

std::string bytes_text(const Settings& s) {
  return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

// A record whose every byte differs from the defaults where it can, and
// which stays valid (text fields terminated, values in range).
std::string patterned_record() {
  Settings s;
  auto* b = reinterpret_cast<std::uint8_t*>(&s);
  for (std::size_t i = 0; i < kSettingsSize; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  s.version = kSettingsVersion;
  s.files_per_window = 2000;
  s.sort_key = 3;
  s.sort_descending = 1;
  s.extra_file_info = 2;
  settings_sanitize(s);
  return bytes_text(s);
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char buffer[PATH_MAX];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    saved_cwd_ = buffer;
    work_ = dir_.make_dir("work");
    ASSERT_EQ(::chdir(work_.c_str()), 0);
    ::test::reset_program_state();
    platform::Environment environment;
    environment.home = dir_ / "home";
    environment.xdg_config_home = dir_ / "config";
    environment.path = dir_ / "nowhere";
    platform::set_environment(environment);
    start_dos();
    g_log = DialogLog{};
    app_dialogs().message = log_message;
    app_dialogs().input = log_input;
    app_dialogs().ask = log_ask;
  }
  void TearDown() override {
    dos::set_dos(nullptr);
    host_dos_.reset();
    ::test::reset_program_state();
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  }

  // FMFILES set but empty: no directory where a new settings file would
  // go, so writing one asks where.
  void no_settings_directory() { set_variable(&platform::Environment::fmfiles, ""); }
  static void set_variable(::test::EnvironmentField field, std::optional<std::string> value) {
    ::test::set_variable(field, std::move(value));
  }

  // Drive C: is the temporary directory; the DOS current directory is C:\WORK.
  void start_dos() {
    dos::set_dos(nullptr);
    std::vector<dos::DriveMount> drives;
    drives.push_back({2, std::make_unique<dos::HostDrive>(dir_.path())});
    host_dos_ = std::make_unique<dos::HostDos>(std::move(drives));
    dos::set_dos(host_dos_.get());
  }

  test::TempDir dir_;
  std::string work_;
  std::string saved_cwd_;
  std::unique_ptr<dos::HostDos> host_dos_;
};

TEST_F(SettingsTest, NoFileKeepsDefaultsSilently) {
  settings_load();
  EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults()));
  EXPECT_TRUE(g_log.messages.empty());
  EXPECT_EQ(derived_settings().selection_attributes, 0x71);
  // Colour mode takes the colour scheme.
  EXPECT_EQ(ui::screen().role_attributes[0], 0x0F);
  EXPECT_EQ(ui::screen().role_attributes[9], 0x0C);
}

TEST_F(SettingsTest, FullRecordIsReadAndWrittenBackByteForByte) {
  std::string record = patterned_record();
  dir_.write_file("work/FM.CFG", record);
  settings_load();
  EXPECT_TRUE(g_log.messages.empty());
  EXPECT_EQ(bytes_text(settings()), record);
  EXPECT_EQ(settings().files_per_window, 2000);

  settings_write();
  EXPECT_TRUE(g_log.prompts.empty());
  EXPECT_EQ(dir_.read_file("work/FM.CFG"), record);
}

TEST_F(SettingsTest, OtherVersionsAreRejectedWithTheMessage) {
  struct Case {
    const char* label;
    std::string content;
  } cases[] = {
      {"version 8", std::string(1, '\x08') + patterned_record().substr(1)},
      {"version 10", std::string(1, '\x0A') + patterned_record().substr(1)},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    settings_reset();
    g_log.messages.clear();
    dir_.write_file("work/FM.CFG", c.content);
    settings_load();
    ASSERT_EQ(g_log.messages.size(), 1u) << c.label;
    EXPECT_EQ(g_log.messages[0], "Unsupported version of FM.CFG found, defaults used") << c.label;
    EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults())) << c.label;
  }
}

TEST_F(SettingsTest, ShortFileFillsOnlyTheFirstPart) {
  std::string record = patterned_record();
  dir_.write_file("work/FM.CFG", record.substr(0, 31));
  settings_load();
  std::string loaded = bytes_text(settings());
  std::string defaults = bytes_text(settings_defaults());
  EXPECT_EQ(loaded.substr(0, 31), record.substr(0, 31));
  EXPECT_EQ(loaded.substr(31), defaults.substr(31));
}

TEST_F(SettingsTest, LongerFileGivesOnlyTheRecord) {
  std::string record = patterned_record();
  dir_.write_file("work/FM.CFG", record + std::string(600, '\x7F'));
  settings_load();
  EXPECT_EQ(bytes_text(settings()), record);
}

TEST_F(SettingsTest, HostileValuesAreMadeSafe) {
  std::string record(kSettingsSize, '\xFF');
  record[0] = static_cast<char>(kSettingsVersion);
  dir_.write_file("work/FM.CFG", record);
  settings_load();
  const Settings& s = settings();
  EXPECT_EQ(s.editor_hook[40], '\0');
  EXPECT_EQ(s.viewer_hook[40], '\0');
  EXPECT_EQ(s.tree_write_drives[5], '\0');
  EXPECT_EQ(s.point_and_go_table[9].extensions[11], '\0');
  EXPECT_EQ(s.point_and_go_table[9].prototype[50], '\0');
  EXPECT_EQ(s.udk_table[29].prototype[50], '\0');
  EXPECT_EQ(s.sort_key, 0);
  EXPECT_EQ(s.extra_file_info, 0);
  EXPECT_EQ(s.files_per_window, 1000);
  // Plain flags and colours are kept as they came.
  EXPECT_EQ(s.color_scheme[4], 0xFF);
  EXPECT_EQ(derived_settings().selection_attributes, 0x77);
}

TEST_F(SettingsTest, DirectoryNamedLikeTheFileIsPassedOver) {
  dir_.make_dir("work/FM.CFG");
  settings_load();
  EXPECT_TRUE(g_log.messages.empty());
  EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults()));

  // The search goes on to PATH, where a real file lies.
  std::string record = patterned_record();
  dir_.write_file("bin/FM.CFG", record);
  set_variable(&platform::Environment::path, dir_.path() + "/empty:" + dir_.path() + "/bin");
  settings_load();
  EXPECT_EQ(bytes_text(settings()), record);
}

TEST_F(SettingsTest, FmfilesWinsOverTheWorkingDirectory) {
  Settings other = settings_defaults();
  other.snow_check = 0;
  other.esc_exits = 1;
  dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
  dir_.write_file("files/FM.CFG", bytes_text(other));
  for (std::string value : {dir_ / "files", dir_ / "files/"}) {
    settings_reset();
    set_variable(&platform::Environment::fmfiles, value);
    settings_load();
    EXPECT_EQ(settings().snow_check, 0) << value;
    EXPECT_EQ(settings().esc_exits, 1) << value;
  }
  // Without the variable the working directory's file is used.
  set_variable(&platform::Environment::fmfiles, std::nullopt);
  settings_load();
  EXPECT_EQ(settings().esc_exits, 0);
}

TEST_F(SettingsTest, FmfilesEndingInColonIsJoinedWithoutSeparator) {
  Settings other = settings_defaults();
  other.esc_exits = 1;
  dir_.write_file("work/C:FM.CFG", bytes_text(other));
  set_variable(&platform::Environment::fmfiles, "C:");
  settings_load();
  EXPECT_EQ(settings().esc_exits, 1);
}

TEST_F(SettingsTest, NameMatchesIgnoringCaseWhenNoExactMatch) {
  Settings lower = settings_defaults();
  lower.esc_exits = 1;
  dir_.write_file("work/fm.cfg", bytes_text(lower));
  settings_load();
  EXPECT_EQ(settings().esc_exits, 1);
  // An exact match comes first.
  dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
  settings_load();
  EXPECT_EQ(settings().esc_exits, 0);
}

TEST_F(SettingsTest, BlackOnBlackRoleIsKeptLikeAnyOther) {
  Settings s = settings_defaults();
  s.color_scheme[3] = 0x00;
  dir_.write_file("work/FM.CFG", bytes_text(s));
  settings_load();
  const auto& roles = ui::screen().role_attributes;
  EXPECT_EQ(roles[2], 0x1E);
  EXPECT_EQ(roles[3], 0x00);
  EXPECT_EQ(roles[4], 0x17);

  settings_write();
  std::string file = dir_.read_file("work/FM.CFG");
  EXPECT_EQ(file.substr(12, 10), std::string("\x0F\x20\x1E\x00\x17\x1A\x4F\x70\x0E\x0C", 10));
}

TEST_F(SettingsTest, RolesGoBackIntoTheSchemeOfTheWorkingMode) {
  dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
  const std::string colour_defaults = bytes_text(settings_defaults()).substr(12, 10);
  const std::string mono_defaults = bytes_text(settings_defaults()).substr(2, 10);
  for (int mode : {7, 2}) {
    settings_reset();
    ui::screen().working_mode = mode;
    settings_load();
    EXPECT_EQ(ui::screen().role_attributes[1], 0x70) << mode;  // the monochrome scheme
    ui::screen().role_attributes[1] = 0x0F;
    settings_write();
    std::string file = dir_.read_file("work/FM.CFG");
    std::string mono = mono_defaults;
    mono[1] = 0x0F;
    EXPECT_EQ(file.substr(2, 10), mono) << mode;
    EXPECT_EQ(file.substr(12, 10), colour_defaults) << mode;
    dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
  }
}

TEST_F(SettingsTest, WritingWithoutFileCreatesItInTheOfferedDirectory) {
  no_settings_directory();
  settings().esc_exits = 1;
  g_log.answer = "\x01";
  settings_write();
  ASSERT_EQ(g_log.prompts.size(), 1u);
  EXPECT_EQ(g_log.prompts[0],
            "Can't find FM.CFG, enter target directory (ENTER = current, ESC to quit):");
  EXPECT_EQ(g_log.offered, "C:\\WORK");
  EXPECT_TRUE(g_log.messages.empty());
  // New files get the lower-case host name.
  EXPECT_EQ(dir_.read_file("work/fm.cfg").size(), kSettingsSize);

  // The new file is found by the next load.
  settings_reset();
  settings_load();
  EXPECT_EQ(settings().esc_exits, 1);
  EXPECT_EQ(g_log.messages.size(), 0u);
}

// A drive typed alone is its current directory, as DOS reads "C:".
TEST_F(SettingsTest, WritingWithoutFileIntoABareDriveUsesItsCurrentDirectory) {
  no_settings_directory();
  g_log.answer = "c:";
  settings_write();
  EXPECT_TRUE(g_log.messages.empty());
  EXPECT_EQ(dir_.read_file("work/fm.cfg").size(), kSettingsSize);
}

TEST_F(SettingsTest, WritingWithoutFileEndsOnEscOrEmptyAnswer) {
  no_settings_directory();
  for (std::optional<std::string> answer : {std::optional<std::string>(), std::optional<std::string>("")}) {
    g_log.answer = answer;
    settings_write();
  }
  EXPECT_TRUE(g_log.messages.empty());
  settings_load();  // still nothing to find
  EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults()));
}

TEST_F(SettingsTest, WritingIntoMissingDirectoryReportsAndKeepsTheRecord) {
  no_settings_directory();
  ui::screen().working_mode = 3;
  ui::screen().role_attributes.fill(0x44);
  g_log.answer = "C:\\NOSUCH";
  settings_write();
  ASSERT_EQ(g_log.messages.size(), 1u);
  EXPECT_EQ(g_log.messages[0], "Can't open FM.CFG - parameters not written");
  EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults()));
}

// With no settings file anywhere, Write Setup puts one where the next
// start looks first, without a question: in FMFILES when it is set, else
// where Linux keeps a user's settings (the directory made either way);
// found there again from any working directory.
TEST_F(SettingsTest, WithNoFileTheSettingsGoWhereTheNextStartLooksFirst) {
  struct Case {
    const char* fmfiles;    // under the temporary directory, nullptr for unset
    const char* xdg;        // XDG_CONFIG_HOME, nullptr for unset
    const char* directory;  // where the file goes, under the temporary directory
  } cases[] = {
      {nullptr, "config", "config/folimare"},
      {nullptr, nullptr, "home/.config/folimare"},
      {nullptr, "relative/config", "home/.config/folimare"},  // not absolute: ignored
      {"files", "config", "files"},
      {"made/for/files", "config", "made/for/files"},
  };
  dir_.make_dir("files");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    set_variable(&platform::Environment::fmfiles,
                 c.fmfiles ? std::optional<std::string>(dir_ / c.fmfiles) : std::nullopt);
    if (c.xdg == nullptr)
      set_variable(&platform::Environment::xdg_config_home, std::nullopt);
    else if (c.xdg[0] == 'r')
      set_variable(&platform::Environment::xdg_config_home, c.xdg);
    else
      set_variable(&platform::Environment::xdg_config_home, dir_ / c.xdg);
    settings_reset();
    g_log = DialogLog{};
    settings().esc_exits = 1;
    settings_write();
    EXPECT_TRUE(g_log.prompts.empty());
    EXPECT_TRUE(g_log.messages.empty());
    EXPECT_EQ(dir_.read_file(std::string(c.directory) + "/FM.CFG").size(), kSettingsSize);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "work/fm.cfg"));

    ASSERT_EQ(::chdir(dir_.make_dir("elsewhere").c_str()), 0);
    settings_reset();
    settings_load();
    EXPECT_EQ(settings().esc_exits, 1);
    // Written over in place the next time, still without a question.
    settings().view_7bit = 1;
    settings_write();
    EXPECT_TRUE(g_log.prompts.empty());
    EXPECT_EQ(dir_.read_file(std::string(c.directory) + "/FM.CFG")[38], 1);
    ASSERT_EQ(::chdir(work_.c_str()), 0);
  }
  // A settings directory that cannot be made is reported.
  dir_.write_file("blocker", "");
  set_variable(&platform::Environment::fmfiles, std::nullopt);
  set_variable(&platform::Environment::xdg_config_home, dir_ / "blocker");
  settings_reset();
  g_log = DialogLog{};
  settings_write();
  ASSERT_EQ(g_log.messages.size(), 1u);
  EXPECT_EQ(g_log.messages[0], "Can't open FM.CFG - parameters not written");
}

// A settings file written again keeps its permissions, whatever a new
// file would get (the umask here gives 0600).
TEST_F(SettingsTest, ARewrittenFileKeepsItsMode) {
  const mode_t saved_umask = ::umask(077);
  struct Case {
    const char* directory;  // where the file is found
    bool fmfiles;           // FMFILES names it (else it is the settings directory)
  } places[] = {{"files", true}, {"config/folimare", false}};
  for (const Case& place : places) {
    for (mode_t mode : {0644, 0640, 0604, 0664, 0600}) {
      SCOPED_TRACE(std::string(place.directory) + " " + std::to_string(mode));
      set_variable(
          &platform::Environment::fmfiles,
          place.fmfiles ? std::optional<std::string>(dir_ / place.directory) : std::nullopt);
      const std::string path = dir_.write_file(std::string(place.directory) + "/FM.CFG",
                                               bytes_text(settings_defaults()));
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
      settings_reset();
      settings().view_7bit = 1;
      settings_write();
      EXPECT_TRUE(g_log.messages.empty());
      EXPECT_EQ(dir_.read_file(std::string(place.directory) + "/FM.CFG")[38], 1);
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode);
    }
  }
  ::umask(saved_umask);
}

// A settings file that cannot be read whole is not used, and the user is
// told: a later Write Setup would otherwise put the defaults in its place.
TEST_F(SettingsTest, AReadErrorKeepsTheDefaultsAndSaysSo) {
  dir_.write_file("work/FM.CFG", patterned_record());
  ::test::InjectingDos failing(*host_dos_);
  dos::set_dos(&failing);
  failing.arm(::test::DosCall::kRead, 1, ::test::Fault::kIoError);
  settings_load();
  dos::set_dos(host_dos_.get());
  EXPECT_TRUE(failing.fired());
  EXPECT_EQ(g_log.messages,
            std::vector<std::string>{"Error reading FM.CFG: Unknown error - defaults used"});
  EXPECT_EQ(bytes_text(settings()), bytes_text(settings_defaults()));
}

// Writes that fail for real (a file-size limit below the record, so every
// write past it gets EFBIG): a new settings file in the Linux settings
// directory is not left behind, and one already there keeps its bytes.
TEST_F(SettingsTest, AFailedWriteInTheUserSettingsDirectoryChangesNothing) {
  struct sigaction ignore {}, saved_action {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved_action), 0);
  rlimit saved_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  const auto limited = [&](auto write) {
    rlimit small = saved_limit;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    write();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved_limit), 0);
  };
  const std::string directory = dir_ / "config/folimare";

  settings().esc_exits = 1;
  limited([] { settings_write(); });
  ASSERT_EQ(g_log.messages.size(), 1u);
  // A write past the limit is reported as a full disk is.
  EXPECT_EQ(g_log.messages[0],
            "Can't write FM.CFG: No space left on device - parameters not written");
  EXPECT_TRUE(std::filesystem::is_empty(directory));

  // An older file found there is written over in one step, or not at all.
  const std::string older = bytes_text(settings_defaults());
  dir_.write_file("config/folimare/FM.CFG", older);
  settings_reset();
  settings_load();
  settings().view_7bit = 1;
  g_log = DialogLog{};
  limited([] { settings_write(); });
  ASSERT_EQ(g_log.messages.size(), 1u);
  EXPECT_EQ(dir_.read_file("config/folimare/FM.CFG"), older);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator{}),
            1);
  ASSERT_EQ(::sigaction(SIGXFSZ, &saved_action, nullptr), 0);
}

TEST_F(SettingsTest, OfferWritesOnlyOnYes) {
  dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
  settings_load();
  settings().view_7bit = 1;
  struct Case {
    ui::KeyCode key;
    bool written;
  } cases[] = {{'n', false}, {ui::kKeyEsc, false}, {ui::kKeyEnter, false}, {'y', true}, {'Y', true}};
  for (const Case& c : cases) {
    dir_.write_file("work/FM.CFG", bytes_text(settings_defaults()));
    g_log.key = c.key;
    g_log.prompts.clear();
    settings_offer_write();
    ASSERT_EQ(g_log.prompts.size(), 1u);
    EXPECT_EQ(g_log.prompts[0], "Write changed parameters to disk? (y/N): ");
    EXPECT_EQ(dir_.read_file("work/FM.CFG")[38] == 1, c.written) << c.key;
  }
}

TEST(SettingsDerivedTest, SelectionMaskSortAndExtraInfo) {
  struct Case {
    std::uint8_t normal, archive, directory, hidden, readonly, system;
    std::uint8_t mask;
  } masks[] = {
      {0, 0, 0, 0, 0, 0, 0x00}, {1, 0, 0, 0, 0, 0, 0x40}, {0, 1, 0, 0, 0, 0, 0x20},
      {0, 0, 1, 0, 0, 0, 0x10}, {0, 0, 0, 1, 0, 0, 0x02}, {0, 0, 0, 0, 1, 0, 0x01},
      {0, 0, 0, 0, 0, 1, 0x04}, {1, 1, 1, 1, 1, 1, 0x77},
  };
  for (const Case& c : masks) {
    Settings s = settings_defaults();
    s.select_normal = c.normal;
    s.select_archive = c.archive;
    s.select_directory = c.directory;
    s.select_hidden = c.hidden;
    s.select_readonly = c.readonly;
    s.select_system = c.system;
    EXPECT_EQ(selection_mask(s), c.mask);
  }

  ui::screen_reset();
  settings_reset();
  for (std::uint8_t info : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    settings().sort_key = 2;
    settings().sort_descending = 1;
    settings().extra_file_info = info;
    settings_derive();
    EXPECT_EQ(derived_settings().sort_key, 2);
    EXPECT_TRUE(derived_settings().sort_descending);
    EXPECT_EQ(derived_settings().extra_file_info, info);
    EXPECT_EQ(derived_settings().extra_info_heading, info == 1);
  }
  settings_reset();
}

}  // namespace
}  // namespace app
