// Set-up shared by the file command tests: drive C: over a temporary
// directory holding ALPHA.TXT (4 bytes), BETA.TXT (2), GAMMA.DOC (1) and
// the directory SUB with INNER.TXT, an empty drive D:, the first window
// read from C:\, the Files commands attached to the menu tree, and keys
// from the key feed.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/menu_tree.h"
#include "fileops/file_commands.h"
#include "filewin/directory_read.h"
#include "filewin/filewin_state.h"
#include "filewin/tagging.h"
#include "filewin/window_ring.h"
#include "support/dos_wrapper.h"
#include "tests/filewin/dirread_fixture.h"
#include "ui/menu.h"

namespace fileops::testing {

class FileOpsFixture : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    app::settings().files_per_window = 200;
    tmp.write_file("c/ALPHA.TXT", "aaaa");
    tmp.write_file("c/BETA.TXT", "bb");
    tmp.write_file("c/GAMMA.DOC", "g");
    tmp.write_file("c/SUB/INNER.TXT", "inner");
    drive_d = tmp.make_dir("d");
    dos::set_dos(nullptr);
    host = std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, root}, {3, drive_d}}), 8192);
    dos::set_dos(host.get());
    register_file_commands();
  }
  void TearDown() override {
    filewin::expand_window();
    DirReadFixture::TearDown();
  }

  // The first window on C:\, read; call after the files are as wanted.
  void read_first_window() {
    open_window("C:\\", 0x77, 200);
    filewin::read_directory();
  }
  // A second window (made current) on the same directory or on `path`.
  void open_second_window(const char* path = nullptr) {
    filewin::open_window();
    if (path == nullptr) return;
    ASSERT_TRUE(dos::dos().change_directory(path).ok());
    filewin::reread_current_window();
  }
  // Routes the DOS calls through a wrapper of the host DOS from here on;
  // the fixture keeps it until the end of the test.
  template <class Wrapper>
  Wrapper& wrap_dos() {
    auto made = std::make_unique<Wrapper>(*host);
    Wrapper& wrapper = *made;
    wrapper_ = std::move(made);
    dos::set_dos(&wrapper);
    return wrapper;
  }
  test::FaultyDos& faulty_dos() { return wrap_dos<test::FaultyDos>(); }

  static filewin::FileWindow& current() { return filewin::current_window(); }
  static filewin::FileWindow& slot(int index) {
    return filewin::filewin_state().ring[static_cast<std::size_t>(index)];
  }
  // The names of the entries not removed, in window order.
  static std::vector<std::string> live_names(const filewin::FileWindow& w) {
    std::vector<std::string> out;
    for (int k = 0; k < w.entry_count; ++k)
      if (!filewin::entry_removed(w.entries[k])) out.emplace_back(w.entries[k].name);
    return out;
  }
  static int index_of(const filewin::FileWindow& w, const char* name) {
    for (int k = 0; k < w.entry_count; ++k)
      if (std::strcmp(w.entries[k].name, name) == 0) return k;
    ADD_FAILURE() << name << " is not in the window";
    return 0;
  }
  static filewin::FileEntry& entry(const filewin::FileWindow& w, const char* name) {
    return w.entries[index_of(w, name)];
  }
  static void put_cursor_on(const char* name) {
    current().cursor = static_cast<std::uint16_t>(index_of(current(), name));
  }
  static void tag(std::initializer_list<const char*> names) {
    for (const char* name : names) filewin::toggle_tag(index_of(current(), name));
  }
  // The DOS attributes of a path, or -1 when it does not exist.
  static int attributes_of(const char* path) {
    dos::DosResult<std::uint8_t> got = dos::dos().get_attributes(path);
    return got.ok() ? got.value : -1;
  }

  // The entry reached by following labels from the main bar.
  static const ui::MenuItem* menu_item(std::initializer_list<const char*> labels) {
    const ui::MenuItem* items = app::main_menu_bar();
    const ui::MenuItem* found = nullptr;
    for (const char* label : labels) {
      found = nullptr;
      for (const ui::MenuItem* item = items; item != nullptr && item->label != nullptr; ++item)
        if (std::strcmp(item->label, label) == 0) found = item;
      if (found == nullptr) return nullptr;
      items = found->submenu;
    }
    return found;
  }
  // Runs an entry's handler as the menu walker does when it is chosen.
  static void choose(std::initializer_list<const char*> labels) {
    const ui::MenuItem* item = menu_item(labels);
    ASSERT_NE(item, nullptr);
    const ui::MenuHandler handler = ui::entry_handler(*item);
    ASSERT_NE(handler, nullptr) << item->label;
    ui::menu_state().current = item;
    handler();
  }

  std::string drive_d;

 private:
  std::unique_ptr<dos::Dos> wrapper_;
};

}  // namespace fileops::testing
