// A break in the middle of one large copy is asked about at once, not
// after the file: a stop leaves the old target as it was, no partial or
// temporary file, and ends the command; No lets the copy go on.
#include "fileops/copy.h"

#include "filewin/tagging.h"
#include "platform/terminal.h"
#include "support/dos_wrapper.h"
#include "tests/fileops/copy_fixture.h"
#include "ui/interrupts.h"
#include "ui/keyboard.h"

namespace fileops::testing {
namespace {

using ui::test::feed;

// How the break comes: Ctrl-Break (SIGINT here), or Ctrl-C or Esc typed.
enum class BreakKind { kSignal, kCtrlC, kEsc };

// Brings the break just before the second block of the copy is written;
// copying inside the medium is refused, so every block is written here.
class BreakAtSecondWrite : public test::DosWrapper {
 public:
  BreakAtSecondWrite(dos::Dos& target, BreakKind kind) : DosWrapper(target), kind_(kind) {}
  dos::DosResult<std::size_t> write_file(int handle, const void* buffer,
                                         std::size_t count) override {
    if (++writes == 2) {
      switch (kind_) {
        case BreakKind::kSignal: term::interrupt_signals().fetch_add(1); break;
        case BreakKind::kCtrlC: ui::keyboard_put_pair({3, 0x2E}); break;
        case BreakKind::kEsc: ui::keyboard_put_pair({27, 0x01}); break;
      }
    }
    return DosWrapper::write_file(handle, buffer, count);
  }
  dos::DosResult<std::size_t> copy_data(int, int, std::size_t) override {
    return {0, dos::kErrInvalid};
  }
  int writes = 0;

 private:
  BreakKind kind_;
};

class CopyBreakTest : public CopyFixture {
 protected:
  void SetUp() override {
    CopyFixture::SetUp();
    tmp.write_file("c/BIG.DAT", std::string(200000, 'n'));
    tmp.write_file("c/SUB/BIG.DAT", "the old copy");
    filewin::read_directory();
    ui::install_handlers();
  }
  void TearDown() override {
    dos::set_dos(host.get());
    CopyFixture::TearDown();
  }
  static void tag(const char* name) {
    const filewin::FileWindow& w = filewin::current_window();
    for (int k = 0; k < w.entry_count; ++k)
      if (std::string(w.entries[k].name) == name) filewin::toggle_tag(k);
  }
};

TEST_F(CopyBreakTest, BreakInsideAFileStopsItThereOrLetsItGoOn) {
  struct Case {
    BreakKind kind;
    const char* answer;
    bool stopped;
  };
  const Case cases[] = {
      {BreakKind::kSignal, "y", true},
      {BreakKind::kCtrlC, "\r", true},
      {BreakKind::kEsc, "y", true},
      {BreakKind::kSignal, "n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("break ") + std::to_string(static_cast<int>(c.kind)) + " answer " +
                 c.answer);
    dos::set_dos(host.get());
    tmp.write_file("c/SUB/BIG.DAT", "the old copy");
    std::remove((tmp / "c/SUB/GAMMA.DOC").c_str());
    filewin::read_directory();
    tag("BIG.DAT");
    tag("GAMMA.DOC");
    BreakAtSecondWrite breaking(*host, c.kind);
    dos::set_dos(&breaking);
    ui::test::feed_reset();
    feed({"C:\\SUB\r", "y", c.answer});
    copy_files('T');
    EXPECT_TRUE(answers_used());
    EXPECT_TRUE(box_showed("Interrupt? (Y/n): "));
    if (c.stopped) {
      // Asked before the third block, so the copy was not run to its end,
      // and the command ended there: GAMMA.DOC, tagged after it, stays.
      EXPECT_EQ(breaking.writes, 2);
      EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT"), "the old copy");
      EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"BIG.DAT", "INNER.TXT"}));
    } else {
      EXPECT_EQ(tmp.read_file("c/SUB/BIG.DAT"), std::string(200000, 'n'));
      EXPECT_EQ(tmp.read_file("c/SUB/GAMMA.DOC"), "g");
    }
    EXPECT_EQ(ui::break_count(), 0);
    ui::clear_breaks();
  }
}

}  // namespace
}  // namespace fileops::testing
