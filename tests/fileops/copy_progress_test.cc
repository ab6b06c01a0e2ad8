// What Copy File(s) and Update Target Directory show while they copy, as
// it reaches the terminal: each flush of the screen is recorded with the
// left status field, the time and how many bytes of the copy had been
// written.  The clock stands still but where the DOS layer moves it (100
// ms a block), so a copy takes as long as the test says.
#include "fileops/copy_progress.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "filewin/tagging.h"
#include "platform/clock.h"
#include "support/dos_wrapper.h"
#include "tests/fileops/copy_fixture.h"
#include "ui/screen.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

constexpr std::int64_t kBlockMilliseconds = 100;

// Every read costs a block's time; copies inside the medium are refused,
// so every block is read.
class SlowDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosResult<std::size_t> read_file(int handle, void* buffer, std::size_t count) override {
    now += kBlockMilliseconds;
    platform::clock_set_milliseconds(now);
    return DosWrapper::read_file(handle, buffer, count);
  }
  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override {
    dos::DosResult<std::size_t> put = DosWrapper::write_file(handle, buffer, count);
    written += put.value;
    return put;
  }
  dos::DosResult<std::size_t> copy_data(int, int, std::size_t) override {
    return {0, dos::kErrInvalid};
  }
  std::int64_t now = 1000;
  std::uint64_t written = 0;
};

// What one flush showed.
struct Shown {
  std::string status;
  std::int64_t at;
  std::uint64_t written;
};

std::vector<Shown> g_shown;
SlowDos* g_slow = nullptr;

std::string left_status_field() {
  const ui::ScreenState& s = ui::screen();
  const int row = s.screen_rows - 1;
  std::string text;
  for (int column = 3; column < 28; ++column)
    text += static_cast<char>(ui::cell_char(ui::cell_at(row, column)));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void record_flush() {
  g_shown.push_back({left_status_field(), platform::clock_milliseconds(), g_slow->written});
}

class CopyProgressTest : public CopyFixture {
 protected:
  void SetUp() override {
    CopyFixture::SetUp();
    slow_ = std::make_unique<SlowDos>(dos::dos());
    g_slow = slow_.get();
    dos::set_dos(slow_.get());
    platform::clock_set_milliseconds(slow_->now);
    app::app().screen_ready = 1;
    g_shown.clear();
    backend_.flush = record_flush;
    ui::screen_attach_backend(&backend_);
  }
  void TearDown() override {
    ui::screen_attach_backend(nullptr);
    dos::set_dos(host.get());
    g_slow = nullptr;
    CopyFixture::TearDown();
  }
  static int index_of(const filewin::FileWindow& w, const char* name) {
    for (int k = 0; k < w.entry_count; ++k)
      if (std::string(w.entries[k].name) == name) return k;
    return -1;
  }
  std::unique_ptr<SlowDos> slow_;
  ui::ScreenBackend backend_;
};

// 20 blocks: two seconds.  The name is on the terminal before a byte is
// written; from half a second on the share done follows it, at most four
// times a second, rising and never 100% before the end.
TEST_F(CopyProgressTest, ALongCopyShowsItsNameFirstAndThenHowMuchIsDone) {
  tmp.write_file("c/BIG.DAT", std::string(20 * 65535, 'b'));
  filewin::reread_current_window();
  filewin::FileWindow& w = state().current;
  w.cursor = static_cast<std::uint16_t>(index_of(w, "BIG.DAT"));
  feed({"SUB\r"});
  copy_files('C');
  EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT").size(), 20u * 65535);

  auto first = g_shown.begin();
  while (first != g_shown.end() && first->status.rfind("copying BIG.DAT", 0) != 0) ++first;
  ASSERT_NE(first, g_shown.end());
  const std::int64_t start = first->at;
  EXPECT_EQ(first->status, "copying BIG.DAT");
  EXPECT_EQ(first->written, 0u);
  int last_percent = -1;
  std::int64_t last_at = -1000;
  int with_percent = 0;
  for (const Shown& s : g_shown) {
    SCOPED_TRACE(s.status + " at " + std::to_string(s.at - start));
    if (s.status.rfind("copying BIG.DAT", 0) != 0) continue;  // the prompt's frame, the end
    EXPECT_GE(s.at - last_at, kProgressInterval);
    last_at = s.at;
    const std::size_t blank = s.status.rfind(' ');
    if (s.status == "copying BIG.DAT") {
      EXPECT_LT(s.at - start, kProgressShowsDone);
      continue;
    }
    ASSERT_EQ(s.status.back(), '%');
    EXPECT_GE(s.at - start, kProgressShowsDone);
    const int percent = std::stoi(s.status.substr(blank + 1));
    EXPECT_GT(percent, last_percent);
    EXPECT_LT(percent, 100);
    EXPECT_NEAR(percent, static_cast<double>(s.written) * 100 / (20 * 65535), 6);
    last_percent = percent;
    ++with_percent;
  }
  // 2 s of copying at four writes a second, the first of them without a share.
  EXPECT_GE(with_percent, 5);
  EXPECT_LE(with_percent, 7);
}

// Small files one after another: the terminal is written at most every
// quarter of a second, whatever the number of files, and the name of each
// reaches the cell buffer.
TEST_F(CopyProgressTest, ARunOfSmallFilesWritesTheTerminalAFewTimesASecond) {
  for (int k = 0; k < 30; ++k) tmp.write_file("c/F" + std::to_string(k) + ".DAT", "small");
  filewin::reread_current_window();
  filewin::FileWindow& w = state().current;
  for (int k = 0; k < 30; ++k)
    filewin::toggle_tag(index_of(w, ("F" + std::to_string(k) + ".DAT").c_str()));
  feed({"SUB\r"});
  copy_files('T');
  // 30 files of two reads each: 6 s.
  int names = 0;
  std::int64_t last_at = -1000;
  for (const Shown& s : g_shown) {
    if (s.status.rfind("copying F", 0) != 0) continue;
    ++names;
    EXPECT_GE(s.at - last_at, kProgressInterval) << s.status;
    last_at = s.at;
  }
  EXPECT_GE(names, 20);
  EXPECT_LE(names, 6000 / kProgressInterval + 1);
  for (int k = 0; k < 30; ++k)
    EXPECT_EQ(tmp.read_file("c/SUB/F" + std::to_string(k) + ".DAT"), "small");
}

// Update Target Directory shows "Copying " the same way: the first file
// of the command before its data, and a long one with its share done.
TEST_F(CopyProgressTest, UpdateShowsTheNamesAndTheShareDoneTheSameWay) {
  tmp.write_file("c/BIG.DAT", std::string(10 * 65535, 'u'));
  filewin::reread_current_window();
  feed({"SUB\r"});
  update_target_directory();
  std::vector<std::string> copying;
  for (const Shown& s : g_shown) {
    if (s.status.rfind("Copying ", 0) != 0) continue;
    if (copying.empty()) {
      EXPECT_EQ(s.written, 0u) << s.status;
    }
    copying.push_back(s.status);
  }
  ASSERT_FALSE(copying.empty());
  EXPECT_EQ(copying.front(), "Copying ALPHA.TXT");
  EXPECT_TRUE(std::any_of(copying.begin(), copying.end(), [](const std::string& text) {
    return text.rfind("Copying BIG.DAT ", 0) == 0 && text.back() == '%';
  }));
  EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT").size(), 10u * 65535);
}

}  // namespace
}  // namespace fileops::testing
