// Windows over drive C: for the window ring and tagging tests: a few
// files in C:\ and C:\SUB, the first window read from C:\, and every
// window given back at the end.
#pragma once

#include <string>

#include "app/settings.h"
#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "filewin/window_ring.h"
#include "tests/filewin/dirread_fixture.h"

namespace filewin::testing {

class RingFixture : public DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    app::settings().files_per_window = 200;
    tmp.write_file("c/ALPHA.TXT", "aaaa");
    tmp.write_file("c/BETA.TXT", "bb");
    tmp.write_file("c/GAMMA.DOC", "g");
    tmp.make_dir("c/SUB");
    tmp.write_file("c/SUB/INNER.TXT", "inner");
    open_window("C:\\", 0x77, 200);
    read_directory();
  }
  void TearDown() override {
    filewin::expand_window();
    DirReadFixture::TearDown();
  }

  static FileWinState& state() { return filewin_state(); }
  static std::string path_of(int index) {
    FileWinState& s = filewin_state();
    return index == s.current_index ? s.current.path : s.ring[static_cast<std::size_t>(index)].path;
  }
  static std::string dos_directory() {
    dos::DosResult<std::string> dir = dos::dos().current_directory(0);
    return std::string(1, static_cast<char>('A' + dos::dos().current_drive())) + ":\\" + dir.value;
  }
  // Opens a window and moves it into `path`, as a change of directory does.
  void open_on(const char* path) {
    filewin::open_window();
    ASSERT_TRUE(dos::dos().change_directory(path).ok());
    reread_current_window();
  }
};

}  // namespace filewin::testing
