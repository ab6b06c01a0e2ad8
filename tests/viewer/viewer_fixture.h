// Set-up shared by the viewer tests: drive C: over a temporary directory
// (from the directory reading fixture), files made there and opened through
// DOS, and the viewer's state pointed at them.
#pragma once

#include <string>

#include "tests/filewin/dirread_fixture.h"
#include "viewer/view_buffer.h"
#include "viewer/viewer_state.h"

namespace viewer::testing {

class ViewerFixture : public filewin::testing::DirReadFixture {
 protected:
  void SetUp() override {
    DirReadFixture::SetUp();
    viewer_reset();
    view_buffer_reset();
  }
  void TearDown() override {
    close_file();
    viewer_reset();
    view_buffer_reset();
    DirReadFixture::TearDown();
  }

  // Writes `content` as C:\NAME, opens it and the cache, the viewer in the
  // given mode with its size.
  void open_file(const std::string& name, const std::string& content, char mode = 'A') {
    tmp.write_file("c/" + name, content);
    dos::DosResult<int> opened = dos::dos().open_file(name, dos::OpenMode::kRead);
    ASSERT_TRUE(opened.ok());
    ViewerState& s = viewer_state();
    s.handle = opened.value;
    s.file_size = static_cast<std::int64_t>(content.size());
    s.view_mode = mode;
    view_open_buffer(s.handle);
  }
  void close_file() {
    ViewerState& s = viewer_state();
    if (s.handle < 0) return;
    view_close_buffer();
    (void)dos::dos().close_file(s.handle);
    s.handle = -1;
  }
  int handle() const { return viewer_state().handle; }

  // A string of `size` bytes that differ from block to block and within.
  static std::string pattern(std::size_t size) {
    std::string text(size, '\0');
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>((k * 7 + k / 16384) & 0xFF);
    return text;
  }
};

}  // namespace viewer::testing
