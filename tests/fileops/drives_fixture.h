// Drives C: and D: over temporary folders and a drive B: whose medium is
// missing, with the current window read from C:\ and message boxes
// answered from the key feed.
#pragma once

#include <memory>
#include <string>

#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "tests/filewin/dirread_fixture.h"

namespace fileops::testing {

class DrivesFixture : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    d_root = tmp.make_dir("d");
    dos::set_dos(nullptr);
    host.reset();
    host = std::make_unique<dos::HostDos>(
        dos::mount_host_drives({{1, tmp / "no-disk"}, {2, root}, {3, d_root}}), 8192);
    dos::set_dos(host.get());
    open_window("C:\\");
    filewin::read_directory();
  }

  static std::string dos_cwd() {
    dos::Dos& d = dos::dos();
    return std::string{static_cast<char>('A' + d.current_drive()), ':', '\\'} +
           d.current_directory(0).value;
  }
  static filewin::FileWindow& window() { return filewin::current_window(); }

  std::string d_root;
};

}  // namespace fileops::testing
