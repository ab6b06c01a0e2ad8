// The drive's directory indexes: changes the drive makes itself are applied
// in place and trusted without a scan; changes by others are still seen.
#include "platform/host_dir_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dir_index_check.h"
#include "platform/dos_names.h"
#include "platform/host_drive.h"
#include "support/temp_dir.h"

namespace dos {
namespace {

class HostDirCacheTest : public ::testing::Test {
 protected:
  DirIndex fresh_index(const std::string& dir) {
    HostDirNames scan = scan_host_names(dir);
    EXPECT_EQ(scan.error, 0) << dir;
    return build_dir_index(std::move(scan.names));
  }
  // The index the drive holds for `dir`, taken without a scan.
  std::string cached_difference(const std::string& dir) {
    DirIndexCache& cache = drive_.index_cache();
    const std::size_t scans = cache.scans();
    int error = 0;
    const auto index = cache.get(dir, error);
    if (!index) return "no index: errno " + std::to_string(error);
    if (cache.scans() != scans) return "scanned again";
    return index_difference(*index, fresh_index(dir));
  }
  // One change of the drive's own in each directory ends the moments after
  // the fixture's changes in which a scan is not trusted.
  void settle() {
    for (const char* warm : {"\\WARM.TMP", "\\SUB\\WARM.TMP"}) {
      create(warm);
      ASSERT_TRUE(drive_.remove(warm).ok());
    }
    int error = 0;
    for (const std::string& dir : {root_, sub_}) ASSERT_TRUE(drive_.index_cache().get(dir, error));
  }
  void create(const std::string& path, std::string_view host_name = {}) {
    auto made = drive_.create(path, 0, CreateMode::kExclusive, host_name);
    ASSERT_TRUE(made.ok()) << path << ": " << made.error;
    ASSERT_TRUE(made.value->close().ok());
  }

  test::TempDir tmp_;
  std::string root_ = tmp_.make_dir("root");
  std::string sub_ = tmp_.make_dir("root/sub");
  HostDrive drive_{root_};
};

TEST_F(HostDirCacheTest, OwnChangesKeepTheIndexAFreshScanWouldBuild) {
  const std::string long_name = "Long File Name.txt";
  const std::string report = "Quarterly Report.txt";
  // A direct name equal to the long name's first alias: removing it moves
  // that alias, so the index is built again.
  const std::string taken = to_lower(alias_candidate(long_name, 0));
  tmp_.write_file("root/" + long_name, "l");
  tmp_.write_file("root/" + taken, "t");
  tmp_.write_file("root/readme.txt", "r");
  tmp_.write_file("root/sub/inner.txt", "i");
  settle();

  const std::string report_alias = alias_candidate(report, 0);
  struct Step {
    std::string op, from, to, host_name;
  };
  const Step steps[] = {
      {"create", "\\NEW.TXT", "", ""},
      {"create", "\\SUB\\" + report_alias, "", report},
      {"rename", "\\NEW.TXT", "\\SUB\\NEW.TXT", ""},
      {"rename", "\\SUB\\" + report_alias, "\\" + report_alias, ""},
      {"rename", "\\README.TXT", "\\READ.ME", ""},
      {"create", "\\SUB\\~FM00001.TMP", "", ""},
      {"replace", "\\SUB\\~FM00001.TMP", "\\SUB\\INNER.TXT", ""},
      {"create", "\\~FM00002.TMP", "", ""},
      {"replace", "\\~FM00002.TMP", "\\COPY.TXT", ""},
      {"remove", "\\" + to_upper(taken), "", ""},
      {"mkdir", "\\DIR2", "", ""},
      {"rename", "\\DIR2", "\\DIR3", ""},
      {"rmdir", "\\DIR3", "", ""},
      {"mkdir", "\\" + alias_candidate("Some Directory", 0), "", "Some Directory"},
      {"remove", "\\COPY.TXT", "", ""},
      {"remove", "\\SUB\\NEW.TXT", "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.op + " " + step.from + " " + step.to);
    int error = kErrNone;
    if (step.op == "create") {
      create(step.from, step.host_name);
    } else if (step.op == "rename") {
      error = drive_.rename(step.from, step.to).error;
    } else if (step.op == "replace") {
      error = drive_.replace(step.from, step.to).error;
    } else if (step.op == "remove") {
      error = drive_.remove(step.from).error;
    } else if (step.op == "mkdir") {
      error = drive_.make_directory(step.from, step.host_name).error;
    } else {
      error = drive_.remove_directory(step.from).error;
    }
    ASSERT_EQ(error, kErrNone);
    EXPECT_EQ(cached_difference(root_), "");
    EXPECT_EQ(cached_difference(sub_), "");
  }
  EXPECT_EQ(tmp_.read_file("root/" + report), "");
  EXPECT_EQ(tmp_.read_file("root/read.me"), "r");
  struct stat st {};
  EXPECT_EQ(::stat((tmp_ / "root/Some Directory").c_str(), &st), 0);
  // The alias of the long name moved back to its first candidate.
  ASSERT_TRUE(drive_.stat("\\" + alias_candidate(long_name, 0)).ok());
  EXPECT_EQ(drive_.stat("\\" + alias_candidate(long_name, 0)).value.host_name, long_name);
}

TEST_F(HostDirCacheTest, ChangesByOthersAreSeenAfterOwnChanges) {
  create("\\OWN.TXT");
  create("\\SUB\\OWN.TXT");
  ASSERT_TRUE(drive_.stat("\\OWN.TXT").ok());
  // Another program adds a file; its time stamp differs from the one the
  // drive's change left, as a later clock tick gives.
  tmp_.write_file("root/other.txt", "o");
  const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, root_.c_str(), times, 0), 0);
  EXPECT_TRUE(drive_.stat("\\OTHER.TXT").ok());
  EXPECT_TRUE(drive_.stat("\\OWN.TXT").ok());
  // Another directory put in the place of one the drive knows.
  ASSERT_EQ(::rename(sub_.c_str(), (tmp_ / "root/old").c_str()), 0);
  tmp_.write_file("root/sub/fresh.txt", "f");
  EXPECT_TRUE(drive_.stat("\\SUB\\FRESH.TXT").ok());
  EXPECT_EQ(drive_.stat("\\SUB\\OWN.TXT").error, kErrNoEntry);
  EXPECT_TRUE(drive_.stat("\\OLD\\OWN.TXT").ok());
}

TEST_F(HostDirCacheTest, OwnChangesNeedNoScanPerFile) {
  for (int i = 0; i < 50; ++i) tmp_.write_file("root/sub/f" + std::to_string(i) + ".dat", "x");
  settle();
  const std::size_t scans = drive_.index_cache().scans();
  // What a copy does for each file: a temporary file put in place.
  for (int i = 0; i < 50; ++i) {
    const std::string name = "\\SUB\\C" + std::to_string(i) + ".DAT";
    ASSERT_EQ(drive_.stat(name).error, kErrNoEntry);
    create("\\SUB\\~FM00001.TMP");
    ASSERT_TRUE(drive_.set_attributes("\\SUB\\~FM00001.TMP", kAttrArchive).ok());
    ASSERT_TRUE(drive_.replace("\\SUB\\~FM00001.TMP", name).ok());
    ASSERT_TRUE(drive_.stat(name).ok());
  }
  EXPECT_EQ(drive_.index_cache().scans(), scans);
  EXPECT_EQ(cached_difference(sub_), "");
}

// An index kept for a listing that gave only its first aliases is whole
// when it is next asked for: every name is found under the alias a fresh
// index gives it, and the listing keeps reading the names it holds.
TEST_F(HostDirCacheTest, AnIndexAskedForAfterAListingHasEveryAlias) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 500; ++i) {
    hosts.push_back("report number " + std::to_string(i) + ".text");
    tmp_.write_file("root/sub/" + hosts.back(), "r");
  }
  DirIndexCache cache;
  HostDirNames scan = scan_host_names(sub_);
  ASSERT_EQ(scan.error, 0);
  // Read as if long after the last change, so the index is trusted.
  scan.started.tv_sec += 10;
  const auto listed = cache.store_for_listing(std::move(scan));
  give_aliases_through(*listed, 3);
  ASSERT_FALSE(listed->complete());
  int error = 0;
  const auto index = cache.get(sub_, error);
  ASSERT_TRUE(index) << error;
  EXPECT_EQ(cache.scans(), 1u);  // the same index, not a new scan
  EXPECT_TRUE(index->complete());
  EXPECT_EQ(index_difference(*index, fresh_index(sub_)), "");
  for (const std::string& host : hosts) ASSERT_NE(index->position_of_host(host), NameTable::npos);
}

// A directory too large to be read in one go is read in runs sorted and
// merged beside the reading: the names are those a plain listing finds,
// in byte order (names alike in their first 16 bytes and beyond, of every
// length), links kept where they lead to a file, a directory or nothing
// (and told as links), a FIFO dropped.
TEST_F(HostDirCacheTest, ALargeDirectoryScansAsASmallOneDoes) {
  const std::string big = tmp_.make_dir("root/big");
  std::vector<std::string> want;
  const auto add = [&](const std::string& name) {
    const int fd = ::open((big + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
    want.push_back(name);
  };
  for (int i = 0; i < 30000; ++i) {
    switch (i % 3) {
      case 0: add("f" + std::to_string(i)); break;
      case 1: add("a name shared by many files " + std::to_string(i) + ".txt"); break;
      default:
        add(std::string(static_cast<std::size_t>(1 + i % 40), 'q') + std::to_string(i));
        break;
    }
  }
  ASSERT_EQ(::mkdir((big + "/zsub").c_str(), 0755), 0);
  want.push_back("zsub");
  std::vector<std::string> links;
  for (int i = 0; i < 300; ++i) {
    const std::string link = "link" + std::to_string(i);
    const std::string target = i % 3 == 0 ? "missing" : i % 3 == 1 ? "f0" : "zsub";
    ASSERT_EQ(::symlink(target.c_str(), (big + "/" + link).c_str()), 0);
    want.push_back(link);
    links.push_back(link);
  }
  ASSERT_EQ(::mkfifo((big + "/pipe").c_str(), 0644), 0);
  std::sort(want.begin(), want.end());
  std::sort(links.begin(), links.end());

  const HostDirNames scan = scan_host_names(big);
  ASSERT_EQ(scan.error, 0);
  ASSERT_EQ(scan.names.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(scan.names[i], want[i]) << i;
  EXPECT_EQ(scan.links, links);
}

}  // namespace
}  // namespace dos
