// Abort in the critical-error box ends the program in the middle of a
// copy.  The unfinished copy is removed on the way out: the target keeps
// what it had, and neither a partial new file nor a temporary one is left.
#include "fileops/copy.h"

#include <cstdlib>

#include "app/shutdown.h"
#include "support/dos_wrapper.h"
#include "support/wrapped_drive.h"
#include "tests/fileops/copy_fixture.h"

namespace fileops::testing {
namespace {

// A medium gone bad: every write fails as a write fault.
class FaultingFile final : public test::WrappedFile {
 public:
  using WrappedFile::WrappedFile;
  dos::DosResult<std::size_t> write(const void*, std::size_t) override {
    return {0, dos::kCritical + dos::kCriticalWriteFault};
  }
};

class FaultingDrive final : public test::WrappedDrive {
 public:
  using WrappedDrive::WrappedDrive;

 protected:
  std::unique_ptr<dos::DriveFile> wrap_file(std::unique_ptr<dos::DriveFile> file) override {
    return std::make_unique<FaultingFile>(std::move(file));
  }
};

// What the critical-error box does when the answer is Abort.
dos::CriticalAnswer answer_abort(const dos::CriticalError&) { app::shutdown(1); }

class CopyAbortTest : public CopyFixture {
 protected:
  // C: as before, D: over the "d" folder on the failing medium.
  void mount_faulting_d() {
    const std::string d = tmp.make_dir("d");
    dos::set_dos(nullptr);
    host.reset();
    std::vector<dos::DriveMount> mounts = dos::mount_host_drives({{2, root}});
    mounts.push_back({3, std::make_unique<FaultingDrive>(d)});
    host = std::make_unique<dos::HostDos>(std::move(mounts), 8192);
    dos::set_dos(host.get());
  }
};

TEST_F(CopyAbortTest, AbortLeavesNoUnfinishedCopy) {
  tmp.write_file("c/new.txt", "a new file");
  tmp.write_file("c/old.txt", "a replacement");
  mount_faulting_d();
  tmp.write_file("d/old.txt", "kept as it was");
  app::settings().overwrite_check = 0;
  for (const char* name : {"NEW.TXT", "OLD.TXT"}) {
    SCOPED_TRACE(name);
    const std::string destination = std::string("D:\\") + name;
    const std::string source = std::string("C:\\") + name;
    EXPECT_EXIT(
        {
          dos::set_critical_error_hook(answer_abort);
          copy_one_file(destination, source, data(), 65535, 0x5821, 0x6000, 0x20);
          std::exit(99);  // the copy came back instead of ending the program
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(host_names("d"), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(tmp.read_file("d/old.txt"), "kept as it was");
  }
}

// The same through the tests' DOS wrapper, whose write fault makes the
// critical-error box answer Abort: the wrapper forwards the copy's own
// create call, so the file is marked unfinished and removed as well.
TEST_F(CopyAbortTest, AbortThroughTheWrapperLeavesNoUnfinishedCopy) {
  tmp.write_file("c/long name of a file.txt", std::string(200000, 'l'));
  tmp.write_file("c/SUB/OLD.TXT", "kept as it was");
  tmp.write_file("c/OLD.TXT", "a replacement");
  app::settings().overwrite_check = 0;
  const std::string alias = find("C:\\LONG*.TXT").name;
  struct Case {
    std::string name;
    int failing_write;  // the second: the new file already holds data
  };
  for (const Case& c : {Case{alias, 2}, Case{"OLD.TXT", 1}}) {
    const std::string& name = c.name;
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          test::FaultyDos faulty(*host);
          dos::set_dos(&faulty);
          faulty.fail_write(c.failing_write, test::WriteFault::kIoError);
          dos::set_critical_error_hook(answer_abort);
          copy_one_file("C:\\SUB\\" + name, "C:\\" + name, data(), 65535, 0x5821, 0x6000,
                        0x20);
          std::exit(99);  // the copy came back instead of ending the program
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(host_names("c/SUB"), (std::vector<std::string>{"INNER.TXT", "OLD.TXT"}));
    EXPECT_EQ(tmp.read_file("c/SUB/OLD.TXT"), "kept as it was");
  }
}

// Through the wrapper a copy takes the path the program takes: a new file
// keeps the long host name of its source.
TEST_F(CopyAbortTest, ACopyThroughTheWrapperKeepsTheHostName) {
  tmp.write_file("c/long name of a file.txt", "long");
  const std::string alias = find("C:\\LONG*.TXT").name;
  test::FaultyDos faulty(*host);
  dos::set_dos(&faulty);
  ASSERT_TRUE(copy_one_file("C:\\SUB\\" + alias, "C:\\" + alias, data(), 65535, 0x5821,
                            0x6000, 0x20));
  dos::set_dos(host.get());
  EXPECT_EQ(host_names("c/SUB"),
            (std::vector<std::string>{"INNER.TXT", "long name of a file.txt"}));
}

}  // namespace
}  // namespace fileops::testing
