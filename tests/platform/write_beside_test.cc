// The one way a file written whole replaces another (write_beside.h), in
// each kind of place it serves: a host directory drive, a FAT image drive
// and the program's own files.  One table: each place, with and without
// an older target, with every call of the run failing in turn in each way
// a medium fails; the target is always wholly old or wholly new, and no
// other name is left behind.
#include "platform/write_beside.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/host_dos.h"
#include "support/fat_images.h"
#include "support/injecting_dos.h"
#include "support/program_reset.h"
#include "support/temp_dir.h"

namespace dos {
namespace {

using test::DosCall;
using test::Fault;

struct Place {
  const char* name;
  FileSpace space;
  const char* target;  // "{root}" stands for the temporary directory
  // The file being written has a name of its own until it is in place (a
  // host drive makes it with no name at all, on file systems that can).
  bool named_while_written;
};
const Place kPlaces[] = {
    {"host drive", FileSpace::kDrive, "C:\\SUB\\OUT.DAT", false},
    {"image drive", FileSpace::kDrive, "E:\\OUT.DAT", true},
    {"program files", FileSpace::kProgramFiles, "{root}/prog/out.dat", true},
};

class WriteBesideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    ::test::reset_program_state();
    tmp.make_dir("c/sub");
    tmp.make_dir("prog");
    image_ = ::test::make_fat_image(tmp, "e.img", ::test::FatImageKind::kFloppy1440);
    host_ = std::make_unique<HostDos>(mount_host_drives({{2, tmp / "c"}, {4, image_}}), 1024);
    set_dos(host_.get());
  }
  void TearDown() override {
    set_dos(nullptr);
    host_.reset();
    ::test::reset_program_state();
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  }

  std::string target_of(const Place& place) const {
    std::string target = place.target;
    if (target.starts_with("{root}")) target = tmp.path() + target.substr(6);
    return target;
  }
  // The target's bytes ("" when it is missing) and the names beside it.
  std::string bytes_of(const Place& place) {
    const std::string target = target_of(place);
    if (place.space == FileSpace::kProgramFiles) {
      if (::access(target.c_str(), F_OK) != 0) return "";
      return tmp.read_file(target.substr(tmp.path().size() + 1));
    }
    const DosResult<int> h = host_->open_file(target, OpenMode::kRead);
    if (!h.ok()) return "";
    std::string out;
    char block[256];
    for (DosResult<std::size_t> got;
         (got = host_->read_file(h.value, block, sizeof block)).ok() && got.value > 0;)
      out.append(block, got.value);
    (void)host_->close_file(h.value);
    return out;
  }
  std::set<std::string> names_beside(const Place& place) {
    const std::string target = target_of(place);
    std::set<std::string> names;
    if (place.space == FileSpace::kProgramFiles) {
      for (const auto& e : std::filesystem::directory_iterator(tmp / "prog"))
        names.insert(e.path().filename());
      return names;
    }
    const std::string pattern = target.substr(0, target.rfind('\\') + 1) + "*.*";
    FindData found;
    for (DosStatus at = host_->find_first(pattern, kAttrSearchAll, found); at.ok();
         at = host_->find_next(found))
      if (std::string(found.name) != "." && std::string(found.name) != "..")
        names.insert(found.name);
    return names;
  }
  void put_old(const Place& place) {
    ASSERT_TRUE(write_beside(place.space, target_of(place), "old bytes", 9).ok());
  }

  test::TempDir tmp;
  std::unique_ptr<HostDos> host_;
  std::string image_;

 private:
  std::string saved_cwd_;
};

const std::string kNew(20000, 'n');

TEST_F(WriteBesideTest, EveryFailureLeavesTheTargetWhollyOldOrWhollyNew) {
  for (const Place& place : kPlaces) {
    for (bool older : {false, true}) {
      SCOPED_TRACE(std::string(place.name) + (older ? ", over an older file" : ", a new file"));
      const std::string target = target_of(place);
      ASSERT_EQ(bytes_of(place), "");
      if (older) put_old(place);
      const std::string before = bytes_of(place);
      const std::set<std::string> names_before = names_beside(place);
      // A run without faults, counted.
      std::array<int, static_cast<std::size_t>(DosCall::kCount)> counts{};
      {
        test::InjectingDos counting(*host_);
        set_dos(&counting);
        ASSERT_TRUE(write_beside(place.space, target, kNew.data(), kNew.size()).ok());
        set_dos(host_.get());
        for (std::size_t k = 0; k < counts.size(); ++k) counts[k] = counting.count(DosCall(k));
      }
      EXPECT_EQ(bytes_of(place), kNew);
      std::set<std::string> names_after = names_beside(place);
      EXPECT_EQ(names_after.size(), names_before.size() + (older ? 0 : 1));
      for (DosCall call : {DosCall::kCreate, DosCall::kWrite, DosCall::kClose, DosCall::kRename,
                           DosCall::kSetAttributes}) {
        for (int n = 1; n <= counts[static_cast<std::size_t>(call)]; ++n) {
          for (Fault fault :
               {Fault::kDiskFull, Fault::kAccessDenied, Fault::kIoError, Fault::kReadOnly}) {
            SCOPED_TRACE(std::string(test::call_name(call)) + " #" + std::to_string(n) + ": " +
                         test::fault_name(fault));
            // Back to the state before.
            if (older)
              put_old(place);
            else if (place.space == FileSpace::kProgramFiles)
              (void)host_->delete_program_file(target);
            else
              (void)host_->delete_file(target);
            ASSERT_EQ(bytes_of(place), before);
            test::InjectingDos failing(*host_);
            set_dos(&failing);
            failing.arm(call, n, fault);
            const DosStatus status = write_beside(place.space, target, kNew.data(), kNew.size());
            const int last_error = dos_last_error();
            set_dos(host_.get());
            EXPECT_TRUE(failing.fired());
            const std::string now = bytes_of(place);
            if (status.ok()) {
              EXPECT_EQ(now, kNew);
            } else {
              EXPECT_EQ(now, before);
              EXPECT_EQ(last_error, status.error);
            }
            EXPECT_EQ(names_beside(place), status.ok() ? names_after : names_before);
          }
        }
      }
      if (place.space == FileSpace::kProgramFiles)
        (void)host_->delete_program_file(target);
      else
        (void)host_->delete_file(target);
    }
  }
  // Every cluster a failed write took on the image is free again.
  std::string report;
  EXPECT_TRUE(::test::fsck_clean(image_, &report)) << report;
}

// A temporary name another file holds is never touched; a write given up
// leaves nothing and keeps the error it was given up for.
TEST_F(WriteBesideTest, TakenNamesStayAndAnAbandonedWriteLeavesNothing) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.name);
    const std::string target = target_of(place);
    // The first name tried is the one the clock gives now; the second run
    // of the same second must pass it.
    BesideFile first = begin_write_beside(place.space, target);
    ASSERT_GE(first.handle, 0);
    ASSERT_TRUE(host_->write_file(first.handle, "someone else's", 14).ok());
    ASSERT_TRUE(host_->close_file(first.handle).ok());
    first.handle = -1;
    BesideFile second = begin_write_beside(place.space, target);
    ASSERT_GE(second.handle, 0);
    EXPECT_NE(second.path, first.path);
    set_dos_last_error(kErrNoSpace);
    abandon_write_beside(second);
    EXPECT_EQ(dos_last_error(), kErrNoSpace);
    EXPECT_EQ(second.handle, -1);
    EXPECT_TRUE(second.path.empty());
    // The other file is as it was; only it is there (where it has a name).
    const std::set<std::string> names = names_beside(place);
    EXPECT_EQ(names.size(), place.named_while_written ? 1u : 0u);
    ASSERT_TRUE(finish_write_beside(first, target).ok());
    EXPECT_EQ(bytes_of(place), "someone else's");
    EXPECT_EQ(names_beside(place).size(), 1u);
    if (place.space == FileSpace::kProgramFiles)
      (void)host_->delete_program_file(target);
    else
      (void)host_->delete_file(target);
  }
}

}  // namespace
}  // namespace dos
