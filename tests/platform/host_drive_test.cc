// Host-specific behaviour of the host-directory drive; the behaviour of
// every drive is in drive_contract_test.cc.
#include "platform/host_drive.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos_names.h"
#include "platform/dos_time.h"
#include "support/temp_dir.h"

namespace dos {
namespace {

// A file system mounted for one test, unmounted at the end.
class ScopedMount {
 public:
  // A refused mount is not a test failure here: the result is kept in mounted_ and the caller
  // decides. errno is turned into text at once, before another library call can overwrite it, so
  // that why() can go into the skip message.
  ScopedMount(const std::string& target, const char* type, unsigned long flags) : target_(target) {
    mounted_ = ::mount("none", target.c_str(), type, flags, nullptr) == 0;
    if (!mounted_) why_ = std::strerror(errno);
  }
  // MNT_DETACH takes the mount out of the tree even while something in it is still open. As a
  // local of the test body, this object goes before the fixture's tmp_, so the mount is gone by
  // the time the temporary tree is.
  ~ScopedMount() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  // MS_REMOUNT changes the flags of the existing mount and keeps its contents, which is why the
  // type may be null. Whatever the test needs in the file system has to be written before this
  // call.
  bool remount_read_only() {
    return ::mount("none", target_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string target_;
  bool mounted_ = false;
  std::string why_;
};

class HostDriveTest : public ::testing::Test {
 protected:
  // The DOS name under which `host` is listed in `dir`, "" if it is not.
  std::string dos_name_of(const std::string& host, const std::string& dir = "\\") {
    auto listing = drive_.read_directory(dir);
    EXPECT_TRUE(listing.ok()) << listing.error;
    for (const DirEntry& entry : listing.value) {
      if (entry.host_name == host) return entry.dos_name;
    }
    return "";
  }
  // One read of at most 256 bytes, so it suits only the short files used here. A failed open comes
  // back as text, such as "<error 2>", so that a comparison with the expected contents fails and
  // shows the number.
  std::string read_all(const std::string& path) {
    auto file = drive_.open(path, OpenMode::kRead);
    if (!file.ok()) return "<error " + std::to_string(file.error) + ">";
    char buffer[256];
    auto got = file.value->read(buffer, sizeof buffer);
    return std::string(buffer, got.value);
  }
  std::string xattr(const std::string& path, const char* name) {
    char value[64];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(n));
  }

  // The order of these three matters: members are initialised as declared, so the directory exists
  // before root_ names it and root_ is set before the drive is built on it.
  test::TempDir tmp_;
  std::string root_ = tmp_.make_dir("root");
  HostDrive drive_{root_};
};

TEST_F(HostDriveTest, AwkwardHostNamesGetUniqueAliases) {
  const std::string hosts[] = {
      "readme.txt", "README.TXT", "ok.txt", "Long File Name.txt", "line\nbreak",
      "esc\x1b[2J", "bad\xff\xfe.txt", "$(touch x);`y`.sh", ".bashrc", "UPPER.C",
  };
  for (const std::string& host : hosts) tmp_.write_file("root/" + host, host);
  auto listing = drive_.read_directory("\\");
  ASSERT_TRUE(listing.ok());
  ASSERT_EQ(listing.value.size(), std::size(hosts));
  std::set<std::string> names;
  for (const DirEntry& entry : listing.value) {
    SCOPED_TRACE(entry.host_name);
    EXPECT_TRUE(is_valid_dos_name(entry.dos_name)) << entry.dos_name;
    EXPECT_TRUE(names.insert(entry.dos_name).second) << entry.dos_name;
    EXPECT_EQ(read_all("\\" + entry.dos_name), entry.host_name);
    const bool hidden = (entry.attributes & kAttrHidden) != 0;
    EXPECT_EQ(hidden, entry.host_name == ".bashrc");
    const bool direct = entry.host_name == "ok.txt" || entry.host_name == "UPPER.C";
    EXPECT_EQ(entry.dos_name == to_upper(entry.host_name), direct);
  }
  // Lookups are upper-cased and take "/" for "\".
  EXPECT_EQ(read_all("\\ok.TXT"), "ok.txt");
  EXPECT_EQ(drive_.stat("\\README.TXT").error, kErrNoEntry);
}

TEST_F(HostDriveTest, AliasesStayWhenNeighboursComeAndGo) {
  tmp_.write_file("root/Long File Name.txt", "x");
  tmp_.make_dir("root/sub");
  const std::string alias = dos_name_of("Long File Name.txt");
  ASSERT_FALSE(alias.empty());
  // The new neighbour differs from the first name by one letter near the end, so a scheme that cut
  // names short and numbered them by their place in the listing could hand the old alias to the
  // wrong file.
  tmp_.write_file("root/Long File Names.txt", "y");
  tmp_.write_file("root/readme.txt", "r");
  tmp_.write_file("root/README.txt", "R");
  EXPECT_EQ(dos_name_of("Long File Name.txt"), alias);
  ASSERT_EQ(::unlink((tmp_ / "root/Long File Names.txt").c_str()), 0);
  ASSERT_EQ(::unlink((tmp_ / "root/README.txt").c_str()), 0);
  EXPECT_EQ(dos_name_of("Long File Name.txt"), alias);
  // The lone readme is direct again, and changes by others are seen at once.
  EXPECT_EQ(read_all("\\README.TXT"), "r");
  tmp_.write_file("root/sub/late.txt", "late");
  EXPECT_EQ(read_all("\\SUB\\LATE.TXT"), "late");
}

TEST_F(HostDriveTest, NewEntriesGetHostNames) {
  auto made = drive_.create("\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(made.ok());
  // The DOS name is upper case, but with no host name given the new file appears on the host in
  // lower case: NEW.TXT becomes new.txt. The same holds for directories, so \A is root/a below.
  EXPECT_EQ(tmp_.read_file("root/new.txt"), "");
  ASSERT_TRUE(drive_.make_directory("\\A").ok());
  // "Bee Dir" would be listed under some alias other than B, and the caller could then not find
  // what it just made. The directory is therefore still created, but as plain "b".
  ASSERT_TRUE(drive_.make_directory("\\B", "Bee Dir").ok());  // refused: alias differs
  struct stat st {};
  EXPECT_EQ(::stat((tmp_ / "root/b").c_str(), &st), 0);

  // A long host name is kept where it shows under the DOS name asked for.
  const std::string long_name = "Quarterly Report.txt";
  // The alias is worked out first because create() keeps the long host name only when it would be
  // listed under exactly the DOS name in the path.
  const std::string alias = alias_candidate(long_name, 0);
  made = drive_.create("\\A\\" + alias, 0, CreateMode::kExclusive, long_name);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_EQ(made.value->write("q", 1).value, 1u);
  ASSERT_TRUE(made.value->close().ok());
  EXPECT_EQ(tmp_.read_file("root/a/" + long_name), "q");
  // Moving it under the same DOS name keeps the host name too.
  ASSERT_TRUE(drive_.rename("\\A\\" + alias, "\\" + alias).ok());
  EXPECT_EQ(tmp_.read_file("root/" + long_name), "q");
  EXPECT_EQ(dos_name_of(long_name), alias);
}

TEST_F(HostDriveTest, NameSharedByTwoHostFilesCannotBeCreated) {
  tmp_.write_file("root/a.txt", "lower");
  tmp_.write_file("root/A.TXT", "upper");
  // Both host files map to A.TXT, so the name stands for neither. Even kReplace, which would
  // otherwise overwrite an existing file, has to refuse; choosing one would destroy data the
  // caller never saw. The last two checks prove that both files kept their contents.
  EXPECT_EQ(drive_.create("\\A.TXT", 0, CreateMode::kReplace).error, kErrExists);
  EXPECT_EQ(drive_.make_directory("\\A.TXT").error, kErrExists);
  tmp_.write_file("root/other", "o");
  EXPECT_EQ(drive_.rename("\\OTHER", "\\A.TXT").error, kErrExists);
  EXPECT_EQ(tmp_.read_file("root/a.txt"), "lower");
  EXPECT_EQ(tmp_.read_file("root/A.TXT"), "upper");
}

TEST_F(HostDriveTest, LinksAreListedAsWhatTheyPointToAndDanglingOnesAsThemselves) {
  tmp_.write_file("root/target.txt", "12345");
  tmp_.make_dir("root/realdir");
  tmp_.write_file("root/realdir/inner.txt", "in");
  ASSERT_EQ(::symlink("target.txt", (tmp_ / "root/tolink.txt").c_str()), 0);
  ASSERT_EQ(::symlink("realdir", (tmp_ / "root/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (tmp_ / "root/dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp_ / "root/fifo").c_str(), 0600), 0);

  auto file = drive_.stat("\\TOLINK.TXT");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value.size, 5u);
  EXPECT_EQ(file.value.attributes & kAttrDirectory, 0);
  auto dir = drive_.stat("\\DIRLINK");
  ASSERT_TRUE(dir.ok());
  EXPECT_TRUE(dir.value.attributes & kAttrDirectory);
  EXPECT_EQ(read_all("\\DIRLINK\\INNER.TXT"), "in");
  EXPECT_EQ(file.value.link_target, "target.txt");
  EXPECT_FALSE(file.value.dangling);
  EXPECT_EQ(dir.value.link_target, "realdir");
  EXPECT_EQ(dos_name_of("fifo"), "");

  // A link to nothing is an empty file with the link's own date; it can be
  // renamed and removed, never opened.
  ASSERT_EQ(dos_name_of("dangling"), "DANGLING");
  struct timespec times[2] = {{0, UTIME_OMIT}, {315532800 + 86400 * 400, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (tmp_ / "root/dangling").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  auto dangling = drive_.stat("\\DANGLING");
  ASSERT_TRUE(dangling.ok());
  EXPECT_TRUE(dangling.value.dangling);
  EXPECT_EQ(dangling.value.link_target, "nowhere");
  EXPECT_EQ(dangling.value.size, 0u);
  EXPECT_EQ(dangling.value.attributes, kAttrArchive);
  EXPECT_EQ(dangling.value.date, dos::host_to_dos_time(315532800 + 86400 * 400).date);
  const auto listing = drive_.read_directory("\\");
  ASSERT_EQ(listing.value.size(), 5u);
  for (const DirEntry& entry : listing.value) {
    EXPECT_EQ(entry.dangling, entry.dos_name == "DANGLING") << entry.dos_name;
    if (!entry.dangling) continue;
    // A listing tells it as the stat of the path does.
    EXPECT_EQ(entry.link_target, "nowhere");
    EXPECT_EQ(entry.size, 0u);
    EXPECT_EQ(entry.attributes, kAttrArchive);
    EXPECT_EQ(entry.date, dangling.value.date);
    EXPECT_EQ(entry.time, dangling.value.time);
  }
  // Made a file between the listing's names and its entries, the name is
  // read as the file.
  {
    auto names = drive_.list_directory("\\");
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(::unlink((tmp_ / "root/dangling").c_str()), 0);
    tmp_.write_file("root/dangling", "now a file");
    std::vector<std::size_t> every(names.value->size());
    for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
    std::vector<DirEntry> entries;
    names.value->read_entries(every, entries);
    bool seen = false;
    for (const DirEntry& entry : entries) {
      if (entry.dos_name != "DANGLING") continue;
      seen = true;
      EXPECT_FALSE(entry.dangling);
      EXPECT_EQ(entry.link_target, "");
      EXPECT_EQ(entry.size, 10u);
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(::unlink((tmp_ / "root/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (tmp_ / "root/dangling").c_str()), 0);
  }
  EXPECT_EQ(drive_.open("\\DANGLING", OpenMode::kRead).error, kErrLinkTarget);
  EXPECT_EQ(drive_.open("\\DANGLING", OpenMode::kReadWrite).error, kErrLinkTarget);
  EXPECT_EQ(drive_.set_attributes("\\DANGLING", kAttrHidden).error, kErrLinkTarget);
  ASSERT_TRUE(drive_.rename("\\DANGLING", "\\GONE").ok());
  char text[16] = {};
  ASSERT_EQ(::readlink((tmp_ / "root/gone").c_str(), text, sizeof text - 1), 7);
  EXPECT_STREQ(text, "nowhere");
  ASSERT_TRUE(drive_.remove("\\GONE").ok());
  struct stat st {};
  EXPECT_NE(::lstat((tmp_ / "root/gone").c_str(), &st), 0);
  EXPECT_NE(::lstat((tmp_ / "root/nowhere").c_str(), &st), 0);
}

TEST_F(HostDriveTest, AttributesInHostForm) {
  const std::string path = tmp_.write_file("root/f.txt", "f");
  // Sets the mode outright, because the mode of a newly written file depends on the umask, and the
  // checks below need write bits that can be seen to go.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_TRUE(drive_.set_attributes("\\F.TXT", kAttrReadOnly | kAttrArchive).ok());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Read-only is kept in the permission bits alone: all three write bits are cleared.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(xattr(path, "user.DOSATTRIB"), "<none>");  // archive is the default
  ASSERT_TRUE(drive_.set_attributes("\\F.TXT", kAttrHidden).ok());
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Dropping read-only gives back the owner's write bit only; the group and other bits that 0666
  // had are not restored.
  EXPECT_EQ(st.st_mode & 0222, 0200u);
  // The text holds hidden (0x2) without archive (0x20), since a stored value replaces the default
  // set instead of adding to it.
  EXPECT_EQ(xattr(path, "user.DOSATTRIB"), "0x2");

  // Samba's form: hex text, possibly followed by a NUL and more data.
  const char samba[] = "0x24\0\x01\x02";
  // sizeof minus one stores seven bytes: "0x24", the NUL and two more, without the literal's own
  // terminator. The drive must stop at the NUL and read 0x24 as 0x20 + 0x04, archive and system.
  ASSERT_EQ(::setxattr(path.c_str(), "user.DOSATTRIB", samba, sizeof samba - 1, 0), 0);
  EXPECT_EQ(drive_.stat("\\F.TXT").value.attributes, kAttrSystem | kAttrArchive);

  const std::string dot = tmp_.write_file("root/.hidden", "h");
  const std::string alias = dos_name_of(".hidden");
  EXPECT_EQ(drive_.stat("\\" + alias).value.attributes, kAttrHidden | kAttrArchive);
  ASSERT_TRUE(drive_.set_attributes("\\" + alias, kAttrArchive).ok());
  // For a name with a leading dot the default is hidden plus archive, so plain archive is no
  // longer the default and must be written out. Without the stored "0x20" the file would turn
  // hidden again at the next look.
  EXPECT_EQ(xattr(dot, "user.DOSATTRIB"), "0x20");
  EXPECT_EQ(drive_.stat("\\" + alias).value.attributes, kAttrArchive);
}

TEST_F(HostDriveTest, HostTimesRoundDownAndClamp) {
  const std::string path = tmp_.write_file("root/t.txt", "t");
  std::tm local{};
  local.tm_year = 2011 - 1900;
  local.tm_mon = 4;
  local.tm_mday = 6;
  local.tm_hour = 7;
  local.tm_min = 8;
  local.tm_sec = 9;
  // A negative value lets mktime work out whether daylight saving time applies, so that the hour
  // read back is 7 in any time zone the test runs in.
  local.tm_isdst = -1;
  struct Case {
    std::time_t host;
    DosDate date;
    DosTime time;
  };
  // DOS times count in steps of two seconds, so 07:08:09 becomes 07:08:08. Dates run from 1980 to
  // 2107: the epoch and a time a year before it both clamp to the first midnight, and a time far
  // past 2107 clamps to the last step of the last day. The extra days keep each case clear of its
  // limit in every time zone.
  const Case cases[] = {
      {mktime(&local), make_dos_date(2011, 5, 6), make_dos_time(7, 8, 8)},
      {0, make_dos_date(1980, 1, 1), 0},
      {-86400 * 365, make_dos_date(1980, 1, 1), 0},
      {std::time_t{7'258'118'400} + 86400 * 400, make_dos_date(2107, 12, 31),
       make_dos_time(23, 59, 58)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    struct timespec times[2] = {{c.host, 0}, {c.host, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    auto entry = drive_.stat("\\T.TXT");
    EXPECT_EQ(entry.value.date, c.date);
    EXPECT_EQ(entry.value.time, c.time);
  }
}

TEST_F(HostDriveTest, FilesBeyondFourGigabytes) {
  auto file = drive_.create("\\BIG.DAT", 0, CreateMode::kReplace);
  ASSERT_TRUE(file.ok());
  // 5 GiB is 5368709120, past the 4294967296 where 32 bits wrap. The operand is widened before the
  // shift, since shifting a plain int that far would overflow.
  const std::int64_t five_gib = std::int64_t{5} << 30;
  ASSERT_EQ(file.value->seek(five_gib, SeekFrom::kStart).value, std::uint64_t(five_gib));
  // Writing one byte after the seek is enough to make the size 5368709121; the skipped range is
  // never written.
  ASSERT_EQ(file.value->write("!", 1).value, 1u);
  ASSERT_TRUE(file.value->close().ok());
  EXPECT_EQ(drive_.stat("\\BIG.DAT").value.size, std::uint64_t(five_gib) + 1);
  EXPECT_EQ(drive_.host_path("\\BIG.DAT"), tmp_ / "root/big.dat");
  EXPECT_EQ(drive_.host_path("\\"), root_);
  // A missing entry gives no path at all instead of a guess at the name it would get.
  EXPECT_EQ(drive_.host_path("\\NONE"), std::nullopt);
}

TEST_F(HostDriveTest, VanishedRootIsNotReady) {
  tmp_.write_file("root/f.txt", "f");
  tmp_.write_file("root/sub/g.txt", "g");
  // Directories resolved before the root went are no way round it.
  ASSERT_TRUE(drive_.stat("\\SUB\\G.TXT").ok());
  ASSERT_TRUE(test::remove_tree(root_));
  const int not_ready = kCritical + kCriticalNotReady;
  EXPECT_FALSE(drive_.ready());
  // One path lies directly in the root and the other below a directory that was already resolved,
  // so neither the fresh nor the remembered route may report a plain "not found".
  for (const char* path : {"\\F.TXT", "\\SUB\\G.TXT"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(drive_.stat(path).error, not_ready);
    EXPECT_EQ(drive_.open(path, OpenMode::kRead).error, not_ready);
    // kReplace would normally make the file, but it must not bring the missing root back.
    EXPECT_EQ(drive_.create(path, 0, CreateMode::kReplace).error, not_ready);
    EXPECT_EQ(drive_.remove(path).error, not_ready);
    EXPECT_EQ(drive_.rename(path, "\\H.TXT").error, not_ready);
    EXPECT_EQ(drive_.set_attributes(path, 0).error, not_ready);
  }
  EXPECT_EQ(drive_.read_directory("\\").error, not_ready);
  EXPECT_EQ(drive_.read_directory("\\SUB").error, not_ready);
  EXPECT_EQ(drive_.make_directory("\\D").error, not_ready);
  EXPECT_EQ(drive_.remove_directory("\\SUB").error, not_ready);
  EXPECT_EQ(drive_.label().error, not_ready);
  EXPECT_FALSE(drive_.space().valid);
}

TEST_F(HostDriveTest, FileSystemWithoutExtendedAttributes) {
  const std::string mount_point = tmp_.make_dir("ramfs");
  ScopedMount mount(mount_point, "ramfs", 0);
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount ramfs: " << mount.why();
  HostDrive drive(mount_point);
  auto made = drive.create("\\F.TXT", 0, CreateMode::kReplace);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_TRUE(made.value->close().ok());

  // Archive is the default and read-only needs just the mode bits, so this pair works where no
  // attribute text can be stored.
  EXPECT_TRUE(drive.set_attributes("\\F.TXT", kAttrArchive | kAttrReadOnly).ok());
  EXPECT_EQ(drive.stat("\\F.TXT").value.attributes, kAttrArchive | kAttrReadOnly);
  EXPECT_FALSE(drive.set_attributes("\\F.TXT", kAttrHidden).ok());
  // Zero looks harmless but differs from the default by the missing archive bit, so it needs
  // stored text and fails just as hidden does.
  EXPECT_FALSE(drive.set_attributes("\\F.TXT", 0).ok());
  // Both refused calls also asked for read-only to be cleared. Finding it still set shows that a
  // failed call changes nothing, not even the half it could have done.
  EXPECT_EQ(drive.stat("\\F.TXT").value.attributes, kAttrArchive | kAttrReadOnly);

  EXPECT_FALSE(drive.create("\\H.TXT", kAttrSystem, CreateMode::kExclusive).ok());
  // The attribute can only be stored once the file exists, so a failed create has to take its new
  // file away again.
  EXPECT_EQ(drive.stat("\\H.TXT").error, kErrNoEntry);
  EXPECT_FALSE(drive.set_label("RAM").ok());
  EXPECT_EQ(drive.label().error, kErrNoEntry);
}

TEST_F(HostDriveTest, ReadOnlyFileSystemIsWriteProtected) {
  const std::string mount_point = tmp_.make_dir("tmpfs");
  ScopedMount mount(mount_point, "tmpfs", 0);
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount tmpfs: " << mount.why();
  // Written through the host path while the mount is still writable; after the remount there would
  // be no way to put a file here.
  tmp_.write_file("tmpfs/keep.txt", "kept");
  ASSERT_TRUE(mount.remount_read_only());
  HostDrive drive(mount_point);
  const int protected_error = kCritical + kCriticalWriteProtected;
  EXPECT_EQ(drive.create("\\NEW.TXT", 0, CreateMode::kReplace).error, protected_error);
  EXPECT_EQ(drive.remove("\\KEEP.TXT").error, protected_error);
  EXPECT_EQ(drive.make_directory("\\D").error, protected_error);
  EXPECT_EQ(drive.open("\\KEEP.TXT", OpenMode::kWrite).error, protected_error);
  auto file = drive.open("\\KEEP.TXT", OpenMode::kRead);
  ASSERT_TRUE(file.ok());
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

TEST_F(HostDriveTest, HeldReplaceOfItsOwnNewFile) {
  tmp_.write_file("root/Old.txt", "old");
  drive_.hold_paths(true);
  auto made = drive_.create("\\~A.TMP", 0, CreateMode::kExclusive);
  ASSERT_TRUE(made.ok());
  ASSERT_TRUE(made.value->write("new", 3).ok());
  // Destroying the file object closes it, so the data is complete before the file is moved.
  made.value.reset();
  ASSERT_TRUE(drive_.replace("\\~A.TMP", "\\OLD.TXT").ok());
  EXPECT_EQ(read_all("\\OLD.TXT"), "new");
  // The contents are new but the host name is still Old.txt: replace() keeps the spelling of the
  // file it replaces, not that of the temporary one.
  EXPECT_EQ(dos_name_of("Old.txt"), "OLD.TXT");
  EXPECT_FALSE(drive_.stat("\\~A.TMP").ok());
  // A name made, removed and taken by a directory is checked again.
  ASSERT_TRUE(drive_.create("\\~B.TMP", 0, CreateMode::kExclusive).ok());
  ASSERT_TRUE(drive_.remove("\\~B.TMP").ok());
  ASSERT_TRUE(drive_.make_directory("\\~B.TMP").ok());
  // What the drive remembers about ~B.TMP from creating it as a file must not outlive the removal,
  // or replace() would move a directory as if it were that file.
  EXPECT_EQ(drive_.replace("\\~B.TMP", "\\NEW.TXT").error, kErrAccess);
  drive_.hold_paths(false);
  EXPECT_FALSE(drive_.stat("\\NEW.TXT").ok());
}

// Directories resolved once are reused only while their host path still
// leads to them; the drive's own renames and removals forget them.
TEST_F(HostDriveTest, ReusedDirectoriesFollowTheHost) {
  tmp_.write_file("root/a/b/f.txt", "f");
  tmp_.write_file("root/other/b/g.txt", "g");
  ASSERT_TRUE(drive_.stat("\\A\\B\\F.TXT").ok());
  // Another program puts a new directory where the old one was.
  ASSERT_EQ(::rename((root_ + "/a/b").c_str(), (root_ + "/a/old").c_str()), 0);
  tmp_.write_file("root/a/b/h.txt", "h");
  EXPECT_EQ(drive_.stat("\\A\\B\\F.TXT").error, kErrNoEntry);
  EXPECT_EQ(read_all("\\A\\B\\H.TXT"), "h");
  // ... or turns a directory above it into a link to another tree.
  ASSERT_TRUE(test::remove_tree(root_ + "/a"));
  ASSERT_EQ(::symlink((root_ + "/other").c_str(), (root_ + "/a").c_str()), 0);
  EXPECT_EQ(drive_.stat("\\A\\B\\H.TXT").error, kErrNoEntry);
  EXPECT_EQ(read_all("\\A\\B\\G.TXT"), "g");
  // The drive's own rename of a directory: paths below it lead nowhere.
  ASSERT_TRUE(drive_.rename("\\OTHER\\B", "\\OTHER\\C").ok());
  EXPECT_EQ(drive_.stat("\\A\\B\\G.TXT").error, kErrNoEntry);
  EXPECT_EQ(read_all("\\A\\C\\G.TXT"), "g");
  // A root gone is a drive not ready, whatever was resolved below it.
  ASSERT_TRUE(test::remove_tree(root_));
  EXPECT_EQ(drive_.stat("\\A\\C\\G.TXT").error, kCritical + kCriticalNotReady);
}

// Within a hold a path looked up twice is answered from memory, but never
// past a change the drive made.
TEST_F(HostDriveTest, HeldLookupsSeeEveryOwnChange) {
  tmp_.write_file("root/d/old.txt", "old");
  drive_.hold_paths(true);
  // This miss is what the hold may remember; the create that follows has to cancel it, or the next
  // stat would still report no entry.
  EXPECT_EQ(drive_.stat("\\D\\NEW.TXT").error, kErrNoEntry);
  auto made = drive_.create("\\D\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(made.ok());
  made.value.reset();
  EXPECT_TRUE(drive_.stat("\\D\\NEW.TXT").ok());
  EXPECT_EQ(drive_.create("\\D\\NEW.TXT", 0, CreateMode::kExclusive).error, kErrExists);
  ASSERT_TRUE(drive_.remove("\\D\\OLD.TXT").ok());
  EXPECT_EQ(drive_.stat("\\D\\OLD.TXT").error, kErrNoEntry);
  // The target name was just seen as missing and the source as present, so the rename has to
  // correct both remembered answers.
  ASSERT_TRUE(drive_.rename("\\D\\NEW.TXT", "\\D\\OLD.TXT").ok());
  EXPECT_EQ(drive_.stat("\\D\\NEW.TXT").error, kErrNoEntry);
  EXPECT_TRUE(drive_.stat("\\D\\OLD.TXT").ok());
  drive_.hold_paths(false);
}

}  // namespace
}  // namespace dos

namespace dos {
namespace {

// A listing read only at its start leaves the later aliases to be given;
// a lookup of any name afterwards finds it under the alias a whole listing
// gives, and a change of the directory keeps them all.
TEST_F(HostDriveTest, NamesAListingDidNotReachKeepTheirAliases) {
  tmp_.make_dir("root/crowd");
  for (int i = 0; i < 2000; ++i)
    tmp_.write_file("root/crowd/report number " + std::to_string(i) + ".text", "r");
  auto whole = drive_.read_directory("\\CROWD");
  ASSERT_TRUE(whole.ok());
  auto listing = drive_.list_directory("\\CROWD");
  ASSERT_TRUE(listing.ok());
  EXPECT_EQ(listing.value->dos_name(2), whole.value[2].dos_name);
  for (std::size_t k : {whole.value.size() - 1, whole.value.size() / 2}) {
    const DirEntry& want = whole.value[k];
    SCOPED_TRACE(want.host_name);
    auto found = drive_.stat("\\CROWD\\" + want.dos_name);
    ASSERT_TRUE(found.ok()) << found.error;
    EXPECT_EQ(found.value.host_name, want.host_name);
  }
  auto made = drive_.create("\\CROWD\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(made.ok()) << made.error;
  ASSERT_TRUE(made.value->close().ok());
  for (std::size_t i = 0; i < whole.value.size(); ++i)
    ASSERT_EQ(listing.value->dos_name(i), whole.value[i].dos_name);
  EXPECT_EQ(drive_.read_directory("\\CROWD").value.size(), whole.value.size() + 1);
}

// A directory large enough to be read by several threads, relative to
// itself: every entry gets the same attributes, date and size as when it is
// looked at alone, and the working directory is the one before.
TEST_F(HostDriveTest, LargeDirectoriesListLikeSmallOnes) {
  tmp_.make_dir("root/big");
  for (int i = 0; i < 3 * 256 + 7; ++i) {
    const std::string name = "root/big/f" + std::to_string(i) + (i % 5 == 0 ? ".longextension" : ".txt");
    tmp_.write_file(name, std::string(static_cast<std::size_t>(i % 13), 'x'));
    const std::string path = tmp_ / name;
    if (i % 7 == 0) {
      ASSERT_EQ(::setxattr(path.c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    }
    if (i % 11 == 0) {
      ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    }
    if (i % 3 == 0) {
      const struct timespec times[2] = {{1000000000 + i * 86400, 0}, {1000000000 + i * 86400, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
  }
  tmp_.make_dir("root/big/sub");
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  auto listing = drive_.read_directory("\\BIG");
  ASSERT_TRUE(listing.ok()) << listing.error;
  char after[4096];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);
  ASSERT_EQ(listing.value.size(), 3u * 256 + 7 + 1 + 2);  // and SUB, ".", ".."
  std::set<std::string> names;
  for (const DirEntry& entry : listing.value) {
    if (entry.dos_name == "." || entry.dos_name == "..") continue;
    SCOPED_TRACE(entry.host_name);
    names.insert(entry.host_name);
    auto alone = drive_.stat("\\BIG\\" + entry.dos_name);
    ASSERT_TRUE(alone.ok()) << alone.error;
    EXPECT_EQ(alone.value.host_name, entry.host_name);
    EXPECT_EQ(alone.value.attributes, entry.attributes);
    EXPECT_EQ(alone.value.date, entry.date);
    EXPECT_EQ(alone.value.time, entry.time);
    EXPECT_EQ(alone.value.size, entry.size);
    EXPECT_TRUE(entry.identity.known);
    EXPECT_EQ(alone.value.identity.device, entry.identity.device);
    EXPECT_EQ(alone.value.identity.inode, entry.identity.inode);
  }
  EXPECT_EQ(names.size(), 3u * 256 + 7 + 1);
  // The stored attribute bytes arrive: hidden and system on every seventh.
  int marked = 0;
  for (const DirEntry& entry : listing.value) marked += (entry.attributes & 0x06) == 0x06;
  EXPECT_EQ(marked, (3 * 256 + 7 + 6) / 7);
}

// The host's odd entries as a walk of the tree reads them, straight and
// read ahead (a directory of many, entered one after the other): the
// same DOS names as a whole listing (the file that shares a directory's
// upper-case name gives both aliases), the attributes another program
// stored and those of dot-directories, links to directories as
// directories, and nothing of dangling links, FIFOs or links to files.
TEST_F(HostDriveTest, WalkListingsReadTheHostAsWholeListingsDo) {
  for (int k = 0; k < 9; ++k) {
    const std::string dir = "root/many/d" + std::to_string(k);
    tmp_.make_dir(dir + "/Data");
    tmp_.write_file(dir + "/DATA", "clash");
    tmp_.make_dir(dir + "/.config");
    tmp_.make_dir(dir + "/kept");
    ASSERT_EQ(::setxattr((tmp_ / (dir + "/kept")).c_str(), "user.DOSATTRIB", "0x6", 3, 0), 0);
    tmp_.write_file(dir + "/file.txt", "f");
    ASSERT_EQ(::symlink("kept", (tmp_ / (dir + "/to-dir")).c_str()), 0);
    ASSERT_EQ(::symlink("file.txt", (tmp_ / (dir + "/to-file")).c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (tmp_ / (dir + "/dangling")).c_str()), 0);
    ASSERT_EQ(::mkfifo((tmp_ / (dir + "/pipe")).c_str(), 0600), 0);
  }
  const auto shown = [](const std::vector<DirEntry>& entries, bool with_attributes) {
    std::vector<std::string> out;
    for (const DirEntry& e : entries)
      if ((e.attributes & kAttrDirectory) != 0 && e.dos_name != "." && e.dos_name != "..")
        out.push_back(e.host_name + " " + e.dos_name +
                      (with_attributes ? " " + std::to_string(e.attributes) : ""));
    return out;
  };
  DirectoryIdentity identity;
  ASSERT_TRUE(drive_.read_subdirectories("\\MANY", false, identity).ok());
  for (int k = 0; k < 9; ++k) {
    const std::string dir = "\\MANY\\D" + std::to_string(k);
    SCOPED_TRACE(dir);
    auto walk = drive_.read_subdirectories(dir, false, identity);
    ASSERT_TRUE(walk.ok()) << walk.error;
    // The walk's names are the whole listing's (their attributes are not
    // read: the tree has no use for them).
    const auto listed = drive_.read_directory(dir).value;
    EXPECT_EQ(shown(walk.value, false), shown(listed, false));
    const std::vector<std::string> whole = shown(listed, true);
    ASSERT_EQ(whole.size(), 4u);  // .config, Data, kept, to-dir
    EXPECT_EQ(whole[0].substr(0, 13), ".config CONF~");
    EXPECT_EQ(whole[0].substr(whole[0].rfind(' ')), " 18");  // directory, hidden
    EXPECT_EQ(whole[1].substr(0, 10), "Data DATA~");
    EXPECT_EQ(whole[2], "kept KEPT 22");  // directory, hidden, system
    EXPECT_EQ(whole[3].substr(0, 7), "to-dir ");
  }
}

// The walk opens a directory relative to its parent when it read the
// parent before; in whatever order it goes (down, back up, into a cousin
// whose parent it did not read, to a name that has gone) each listing is
// the directory's own.
TEST_F(HostDriveTest, WalkListingsInAnyOrderReadTheirOwnDirectories) {
  for (const char* dir : {"root/a/b/c", "root/a/b/d", "root/a/e", "root/f/g/h", "root/f/i"})
    tmp_.make_dir(dir);
  const auto names = [](const std::vector<DirEntry>& entries) {
    std::string out;
    for (const DirEntry& e : entries)
      if ((e.attributes & kAttrDirectory) != 0 && e.dos_name != "." && e.dos_name != "..")
        out += e.dos_name + " ";
    return out;
  };
  struct Step {
    const char* dir;
    const char* shown;  // the subdirectories' names, or "error"
  } steps[] = {
      {"\\", "A F "},      {"\\A", "B E "},     {"\\A\\B", "C D "}, {"\\A\\B\\C", ""},
      {"\\A\\B\\D", ""}, {"\\A\\E", ""},      {"\\F\\G", "H "},   {"\\F", "G I "},
      {"\\F\\I", ""},      {"\\A\\B", "C D "}, {"\\F\\X", "error"}, {"\\F\\G\\H", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.dir);
    DirectoryIdentity identity;
    auto walk = drive_.read_subdirectories(step.dir, false, identity);
    if (std::string(step.shown) == "error") {
      EXPECT_EQ(walk.error, kErrNoEntry);
      continue;
    }
    ASSERT_TRUE(walk.ok()) << walk.error;
    EXPECT_EQ(names(walk.value), step.shown);
    EXPECT_EQ(names(drive_.read_directory(step.dir).value), step.shown);
    const DirectoryIdentity by_path = drive_.identity(step.dir);
    EXPECT_EQ(identity.inode, by_path.inode);
  }
}

// A pseudo file system is not read unless the walk starts in it, whether
// the walk comes to it straight or read ahead.
TEST_F(HostDriveTest, WalkListingsLeavePseudoFileSystemsUnread) {
  for (int k = 0; k < 9; ++k) tmp_.make_dir("root/many/d" + std::to_string(k));
  ASSERT_EQ(::symlink("/proc", (tmp_ / "root/many/proc").c_str()), 0);
  ASSERT_EQ(::symlink("/proc", (tmp_ / "root/proc").c_str()), 0);
  DirectoryIdentity identity;
  ASSERT_TRUE(drive_.read_subdirectories("\\MANY", false, identity).ok());
  for (const char* dir : {"\\MANY\\D0", "\\MANY\\PROC", "\\PROC"}) {
    SCOPED_TRACE(dir);
    auto walk = drive_.read_subdirectories(dir, false, identity);
    EXPECT_TRUE(walk.ok());
    EXPECT_EQ(identity.pseudo, dir != std::string("\\MANY\\D0"));
    if (identity.pseudo) {
      EXPECT_TRUE(walk.value.empty());
    }
  }
  ASSERT_TRUE(drive_.read_subdirectories("\\MANY", false, identity).ok());
  ASSERT_TRUE(drive_.read_subdirectories("\\MANY\\D0", false, identity).ok());
  for (const char* dir : {"\\MANY\\PROC", "\\PROC"}) {
    SCOPED_TRACE(dir);
    auto walk = drive_.read_subdirectories(dir, true, identity);
    EXPECT_TRUE(identity.pseudo);
    EXPECT_FALSE(walk.value.empty());  // /proc/self and the processes
  }
}

}  // namespace
}  // namespace dos
