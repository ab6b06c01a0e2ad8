// Hand-made help files and a clean viewer for the help tests: topics are
// placed at chosen offsets, so every reference is known in advance.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "help/help_file.h"
#include "help/help_viewer.h"
#include "platform/environment.h"
#include "platform/host_dos.h"
#include "platform/program_files.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"
#include "tests/ui/key_feed.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace help::test {

struct Ref {
  std::uint32_t offset = 0;
  std::string label_line;  // as stored: "Label target"
};

inline std::string offset_bytes(std::uint32_t offset) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(offset >> shift));
  return bytes;
}

// One topic record as the file holds it.
inline std::string topic_record(const std::string& header, const std::vector<Ref>& refs,
                                const std::vector<std::string>& lines) {
  std::string record = header + "\n";
  record.push_back(static_cast<char>(refs.size()));
  for (const Ref& r : refs) record += offset_bytes(r.offset) + r.label_line + "\n";
  record.push_back(static_cast<char>(lines.size()));
  for (const std::string& line : lines) record += line + "\n";
  return record;
}

// Writes the record at the offset, filling any gap before it with "x".
inline void place(std::string& file, std::uint32_t offset, const std::string& record) {
  if (file.size() < offset) file.resize(offset, 'x');
  file.replace(offset, record.size(), record);
}

// The DOS layer the help file is read through: the host DOS, with FMFILES
// naming `files` (drive C: is the same directory).  Installed while it
// lives.
class HelpDos {
 public:
  explicit HelpDos(const std::string& files)
      : cwd_(std::filesystem::current_path()), host_(dos::mount_host_drives({{2, files}}), 4096) {
    platform::Environment environment;
    environment.fmfiles = files;
    platform::set_environment(environment);
    dos::set_dos(&host_);
  }
  ~HelpDos() {
    dos::set_dos(nullptr);
    platform::environment_reset();
    std::filesystem::current_path(cwd_);
  }
  HelpDos(const HelpDos&) = delete;
  HelpDos& operator=(const HelpDos&) = delete;

 private:
  std::filesystem::path cwd_;  // the host DOS follows its drive there
  dos::HostDos host_;
};

// A help file on disk opened as the viewer opens it, and a reader over it.
class OpenHelpFile {
 public:
  // The file at the host path.
  explicit OpenHelpFile(const std::string& path) : dos_(path.substr(0, path.rfind('/'))) {
    std::string found;
    const dos::DosResult<int> file =
        dos::dos().open_program_file(path.substr(path.rfind('/') + 1), found);
    EXPECT_TRUE(file.ok()) << path;
    handle_ = file.ok() ? file.value : -1;
    reader_ = std::make_unique<HelpReader>(handle_);
  }
  ~OpenHelpFile() {
    if (handle_ >= 0) (void)dos::dos().close_file(handle_);
  }
  HelpReader& reader() { return *reader_; }
  int handle() const { return handle_; }

 private:
  HelpDos dos_;
  int handle_ = -1;
  std::unique_ptr<HelpReader> reader_;
};

struct ViewerLog {
  std::vector<std::string> titles;    // every text given to the status hook
  std::vector<std::string> messages;  // message boxes
};
inline ViewerLog& viewer_log() {
  static ViewerLog log;
  return log;
}

inline ui::MenuItem outer_bar[] = {
    {ui::kMenuBarEntry, 0, 0, nullptr, "Outer", nullptr, nullptr},
    {ui::kMenuBarEntry, 0, 0, nullptr, "Bar", nullptr, nullptr},
    {},
};

// FMFILES names a fresh directory holding the help file; the screen, the
// menus, the key reader (fed by the test) and the viewer start clean, with
// an outer bar installed as the program's would be.
class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::test::reset_program_state();
    dos_ = std::make_unique<HelpDos>(dir_.path());
    ui::clear_screen();
    ui::test::input_reset(1000);
    viewer_log() = ViewerLog{};
    app::app_dialogs().message = [](std::string_view text) {
      viewer_log().messages.emplace_back(text);
    };
    attach_help_commands([](std::string_view text) { viewer_log().titles.emplace_back(text); });
    ui::draw_menu_bar(outer_bar);
  }
  void TearDown() override {
    help_reset();
    dos_.reset();
    ::test::reset_program_state();
  }

  void write_help(const std::string& bytes) { dir_.write_file(kHelpFileName, bytes); }

  const std::vector<ui::test::Snapshot>& shots() const { return ui::test::key_feed().snapshots; }

  ::test::TempDir dir_;
  std::unique_ptr<HelpDos> dos_;
};

}  // namespace help::test
