// Set-up shared by the external-program tests: drive C: over a temporary
// directory, the current window read from a directory of it, commands run
// through /bin/sh, and message boxes answered from the key feed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "exec/exec_state.h"
#include "exec/host_names.h"
#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "filewin/tagging.h"
#include "platform/dos.h"
#include "support/environment.h"
#include "tests/filewin/dirread_fixture.h"
#include "ui/interrupts.h"
#include "ui/menu.h"

namespace exec::testing {

// The arguments a command recorded with printf '%s\0'.
inline std::vector<std::string> arguments(const std::string& recorded) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = recorded.find('\0', start)) != std::string::npos; start = end + 1)
    out.push_back(recorded.substr(start, end - start));
  return out;
}

// A defined user-defined key and a defined point-and-go entry.
inline void set_udk(int index, const std::string& prototype, bool pause = false,
                    bool read = false) {
  app::UdkEntry& e = app::settings().udk_table[index];
  std::snprintf(e.prototype, sizeof e.prototype, "%s", prototype.c_str());
  e.defined = 1;
  e.pause = pause;
  e.read = read;
}

inline void set_point_and_go(int index, const char* extensions, const std::string& prototype) {
  app::PointAndGoEntry& e = app::settings().point_and_go_table[index];
  std::snprintf(e.extensions, sizeof e.extensions, "%s", extensions);
  std::snprintf(e.prototype, sizeof e.prototype, "%s", prototype.c_str());
  e.defined = 1;
}

class ExecFixture : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    app::settings().files_per_window = 200;
    exec_reset();
    ui::menu_reset();
    ::test::set_variable(&platform::Environment::comspec, "/bin/sh");
    // For the commands run: they log there.
    ::setenv("FMLOG", (tmp / "log").c_str(), 1);
  }
  void TearDown() override {
    platform::environment_reset();
    ::unsetenv("FMLOG");
    ui::interrupts_reset();
    exec_reset();
    ui::menu_reset();
    DirReadFixture::TearDown();
  }

  // The current window on a DOS directory of C:, read.
  void read_window(const char* path = "C:\\") {
    ASSERT_TRUE(dos::dos().change_directory(path).ok()) << path;
    open_window(path, 0x77, 200);
    filewin::read_directory();
  }

  static filewin::FileWindow& current() { return filewin::current_window(); }
  static int index_of(const char* name) {
    const filewin::FileWindow& w = current();
    for (int k = 0; k < w.entry_count; ++k)
      if (std::strcmp(w.entries[k].name, name) == 0) return k;
    ADD_FAILURE() << name << " is not in the window";
    return 0;
  }
  static filewin::FileEntry& entry(const char* name) { return current().entries[index_of(name)]; }
  // The window's entry whose host name is `name`.
  static int index_of_host(const std::string& name) {
    const filewin::FileWindow& w = current();
    for (int k = 0; k < w.entry_count; ++k) {
      const std::optional<std::string> host = entry_host_path(w, w.entries[k]);
      if (host && host_base_name(*host) == name) return k;
    }
    ADD_FAILURE() << "no entry for host name " << name;
    return 0;
  }
  static void put_cursor_on(const char* name) {
    current().cursor = static_cast<std::uint16_t>(index_of(name));
  }
  static void tag(std::initializer_list<const char*> names) {
    for (const char* name : names) filewin::toggle_tag(index_of(name));
  }

  // What the commands appended to $FMLOG.
  std::string log() const {
    std::ifstream in(tmp / "log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
};

}  // namespace exec::testing
