// Image drives on damaged disks: one table of damage done to an image
// that mkfs.fat and mtools made, each case checked against fsck.fat -n
// (which must find the damage too) and for what the drive does with it.
// A disk that cannot be read at all is not ready; a readable disk with a
// damaged FAT or directory keeps reading what can be read and refuses
// every change with the damaged-disk error, so not one byte of the image
// changes; a disk with lost clusters only is no damaged disk.
#include <algorithm>
#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fat_drive.h"
#include "support/fat_image_bytes.h"
#include "support/fat_images.h"

namespace test {
namespace {

using dos::CreateMode;
using dos::FatImageDrive;
using dos::OpenMode;

constexpr int kDriveNotReady = dos::kCritical + dos::kCriticalNotReady;

// The files of the image before any damage: name and content.
struct Content {
  const char* path;
  std::string bytes;
};
const std::vector<Content>& contents() {
  static const std::vector<Content> files = {
      {"\\A.TXT", std::string(3000, 'a')},
      {"\\B.TXT", std::string(1500, 'b')},
      {"\\EMPTY.TXT", ""},
      {"\\KEEP.TXT", std::string(600, 'k')},
      {"\\SUB\\C.TXT", std::string(2000, 'c')},
      {"\\SUB\\DEEP\\D.TXT", std::string(700, 'd')},
      {"\\SUB\\DEEP\\E.TXT", std::string(900, 'e')},
  };
  return files;
}

// A fresh image holding the files above, made by the tools a user has.
std::string make_image(const TempDir& dir, FatImageKind kind) {
  const std::string image = make_fat_image(dir, "disk.img", kind);
  std::string out;
  const std::string mtools = "MTOOLS_SKIP_CHECK=1 ";
  EXPECT_EQ(run_command(mtools + "mmd -i " + shell_quote(image) + " ::/SUB ::/SUB/DEEP", &out), 0)
      << out;
  for (const Content& file : contents()) {
    const std::string host = dir.write_file("content.tmp", file.bytes);
    std::string path = file.path;
    for (char& c : path) c = c == '\\' ? '/' : c;
    mtools_put(image, host, "::" + path);
  }
  return image;
}

std::string read_whole(dos::Drive& drive, const std::string& path, int& error) {
  error = dos::kErrNone;
  auto file = drive.open(path, OpenMode::kRead);
  if (!file.ok()) {
    error = file.error;
    return {};
  }
  std::string content;
  char buffer[4096];
  for (int guard = 0; guard < 64; ++guard) {
    auto got = file.value->read(buffer, sizeof buffer);
    if (!got.ok()) {
      error = got.error;
      break;
    }
    if (got.value == 0) break;
    content.append(buffer, got.value);
  }
  return content;
}

enum class Outcome { kNotReady, kDamaged, kWritable };

struct Damage {
  const char* what;
  Outcome outcome;
  std::function<void(FatImageBytes&)> apply;
  // A file whose read must fail with the damaged-disk error before it
  // gives all the bytes its entry claims (nullptr: none in particular).
  const char* unreadable = nullptr;
  FatImageKind kind = FatImageKind::kFloppy1440;
  // Whether KEEP.TXT, which no damage names, still reads whole (not with
  // a zeroed FAT, which leaves no chain at all).
  bool keep_readable = true;
};

std::uint32_t cluster_of(FatImageBytes& image, const char* path, std::size_t index) {
  return image.chain(path).at(index);
}

void store16_at(FatImageBytes& image, std::uint64_t offset, std::uint32_t value) {
  std::string two(2, '\0');
  dos::store16(reinterpret_cast<std::uint8_t*>(two.data()), value);
  image.put(offset, two);
}

void zero_fat_copy(FatImageBytes& image, std::uint32_t copy) {
  const dos::FatGeometry& g = image.geometry();
  // The media byte and the end mark of the first two entries stay.
  const std::size_t keep = g.fat_bits == 16 ? 4 : 3;
  image.put(g.fat_offset + copy * g.fat_bytes + keep, std::string(g.fat_bytes - keep, '\0'));
}

std::vector<Damage> damages() {
  using I = FatImageBytes;
  const auto end = [](I& image) { return image.geometry().fat_bits == 16 ? 0xFFFFu : 0xFFFu; };
  std::vector<Damage> table = {
      // The disk cannot be read: no boot sector, or not even the areas
      // before the data.
      {"image of 0 bytes", Outcome::kNotReady, [](I& i) { i.resize(0); }},
      {"image cut to 100 bytes", Outcome::kNotReady, [](I& i) { i.resize(100); }},
      {"image cut to 512 bytes", Outcome::kNotReady, [](I& i) { i.resize(512); }},
      {"image cut to 3000 bytes", Outcome::kNotReady, [](I& i) { i.resize(3000); }},
      {"image cut inside the root directory", Outcome::kNotReady,
       [](I& i) { i.resize(i.geometry().root_offset + 1024); }},
      {"FAT16 image cut to 3000 bytes", Outcome::kNotReady, [](I& i) { i.resize(3000); }, nullptr,
       FatImageKind::kDisk32M},
      {"boot sector zeroed", Outcome::kNotReady, [](I& i) { i.put(0, std::string(512, '\0')); }},
      {"sector size 0", Outcome::kNotReady, [](I& i) { store16_at(i, 11, 0); }},
      {"sector size 100", Outcome::kNotReady, [](I& i) { store16_at(i, 11, 100); }},
      {"sector size 8192", Outcome::kNotReady, [](I& i) { store16_at(i, 11, 8192); }},
      {"no sectors per cluster", Outcome::kNotReady, [](I& i) { i.put(13, std::string(1, '\0')); }},
      {"cluster of 3 sectors", Outcome::kNotReady, [](I& i) { i.put(13, "\x03"); }},
      {"cluster of 128 KB", Outcome::kNotReady,
       [](I& i) {
         store16_at(i, 11, 1024);
         i.put(13, "\x80");
       }},
      {"no reserved sector", Outcome::kNotReady, [](I& i) { store16_at(i, 14, 0); }},
      {"no FAT", Outcome::kNotReady, [](I& i) { i.put(16, std::string(1, '\0')); }},
      {"five FATs", Outcome::kNotReady, [](I& i) { i.put(16, "\x05"); }},
      {"no root entries", Outcome::kNotReady, [](I& i) { store16_at(i, 17, 0); }},
      {"no total sectors", Outcome::kNotReady,
       [](I& i) {
         store16_at(i, 19, 0);
         i.put(32, std::string(4, '\0'));
       }},
      {"volume smaller than its FATs", Outcome::kNotReady, [](I& i) { store16_at(i, 19, 10); }},
      {"FAT of no sectors", Outcome::kNotReady, [](I& i) { store16_at(i, 22, 0); }},
      {"FAT too small for the clusters", Outcome::kNotReady, [](I& i) { store16_at(i, 22, 1); }},
      {"more clusters than FAT16 holds", Outcome::kNotReady,
       [](I& i) {
         store16_at(i, 19, 0);
         i.put(32, std::string("\x00\x00\x20\x00", 4));  // 2 M sectors of one
         store16_at(i, 22, 0xFFFF);
       }},

      // Readable, but damaged: the FAT.
      {"FAT zeroed", Outcome::kDamaged, [](I& i) { zero_fat_copy(i, 0), zero_fat_copy(i, 1); },
       "\\A.TXT", FatImageKind::kFloppy1440, false},
      {"first FAT copy zeroed", Outcome::kDamaged, [](I& i) { zero_fat_copy(i, 0); }, "\\A.TXT",
       FatImageKind::kFloppy1440, false},
      {"FAT16 FAT zeroed", Outcome::kDamaged,
       [](I& i) { zero_fat_copy(i, 0), zero_fat_copy(i, 1); }, "\\A.TXT", FatImageKind::kDisk32M,
       false},
      {"file chain points at itself", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 2), cluster_of(i, "\\A.TXT", 2)); },
       "\\A.TXT"},
      {"file's first cluster points at itself", Outcome::kDamaged,
       [](I& i) { i.set_fat(i.first_cluster("\\A.TXT"), i.first_cluster("\\A.TXT")); }, "\\A.TXT"},
      {"file chain loops back to its start", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 2), i.first_cluster("\\A.TXT")); }, "\\A.TXT"},
      {"FAT16 file chain points at itself", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 0), cluster_of(i, "\\A.TXT", 0)); }, "\\A.TXT",
       FatImageKind::kDisk32M},
      {"file chain runs into a free cluster", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 3), 0); }, "\\A.TXT"},
      {"file chain leaves the disk", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 1), i.geometry().cluster_count + 40); },
       "\\A.TXT"},
      {"file chain into a reserved value", Outcome::kDamaged,
       [end](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 1), end(i) - 15); }, "\\A.TXT"},
      {"file chain into cluster 1", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 1), 1); }, "\\A.TXT"},
      {"file chain into a bad cluster", Outcome::kDamaged,
       [end](I& i) { i.set_fat(cluster_of(i, "\\A.TXT", 2), end(i) - 8); }, "\\A.TXT"},
      // A cluster linked from two chains belongs to neither for sure.
      {"two chains join", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\B.TXT", 2), cluster_of(i, "\\A.TXT", 3)); },
       "\\A.TXT"},
      {"two entries share their first cluster", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\B.TXT", i.first_cluster("\\A.TXT")); }},
      {"an entry starts inside another file's chain", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\B.TXT", cluster_of(i, "\\A.TXT", 2)); }, "\\B.TXT"},
      {"file longer than its chain", Outcome::kDamaged, [](I& i) { i.set_size("\\A.TXT", 9000); },
       "\\A.TXT"},
      {"chain longer than the file", Outcome::kDamaged, [](I& i) { i.set_size("\\A.TXT", 700); }},
      {"empty file with a chain", Outcome::kDamaged, [](I& i) { i.set_size("\\B.TXT", 0); }},
      {"file with a size and no cluster", Outcome::kDamaged,
       [](I& i) { i.set_size("\\EMPTY.TXT", 400); }, "\\EMPTY.TXT"},
      {"file starting past the disk", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\B.TXT", i.geometry().cluster_count + 2); }, "\\B.TXT"},
      // The directory's first cluster still lists C.TXT, which reads.
      {"directory chain points at itself", Outcome::kDamaged,
       [](I& i) { i.set_fat(i.first_cluster("\\SUB"), i.first_cluster("\\SUB")); }},
      {"directory without a cluster", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\SUB", 0); }},
      {"directory starting past the disk", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\SUB", i.geometry().cluster_count + 9); }},
      {"directory is its own parent's cluster", Outcome::kDamaged,
       [](I& i) { i.set_first_cluster("\\SUB\\DEEP", i.first_cluster("\\SUB")); }},
      // Only a walk of every directory finds these.
      {"deep file chain runs into a free cluster", Outcome::kDamaged,
       [](I& i) { i.set_fat(cluster_of(i, "\\SUB\\DEEP\\E.TXT", 1), 0); }, "\\SUB\\DEEP\\E.TXT"},
      {"deep files share a cluster", Outcome::kDamaged,
       [](I& i) {
         i.set_fat(cluster_of(i, "\\SUB\\DEEP\\D.TXT", 1), cluster_of(i, "\\SUB\\DEEP\\E.TXT", 1));
       },
       "\\SUB\\DEEP\\E.TXT"},
      {"deep file's clusters marked free", Outcome::kDamaged,
       [](I& i) {
         for (std::uint32_t c : i.chain("\\SUB\\DEEP\\E.TXT")) i.set_fat(c, 0);
       },
       "\\SUB\\DEEP\\E.TXT"},
      {"image cut inside the data area", Outcome::kDamaged,
       [](I& i) { i.resize(i.geometry().cluster_offset(i.first_cluster("\\SUB\\DEEP\\E.TXT"))); },
       "\\SUB\\DEEP\\E.TXT"},

      // Not damaged.
      {"healthy disk", Outcome::kWritable, [](I&) {}},
      {"lost clusters only", Outcome::kWritable,
       [end](I& i) {
         const std::uint32_t far = i.geometry().cluster_count - 10;
         i.set_fat(far, far + 1);
         i.set_fat(far + 1, end(i));
       }},
      {"deleted entry naming stale clusters", Outcome::kWritable,
       [](I& i) {
         const std::uint64_t entry = i.entry_offset("\\B.TXT");
         for (std::uint32_t c : i.chain("\\B.TXT")) i.set_fat(c, 0);
         i.put(entry, "\xE5");
       }},
  };
  return table;
}

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.what; }

class FatDamageTest : public ::testing::TestWithParam<Damage> {};

TEST_P(FatDamageTest, ReadsWhatCanBeReadAndWritesNothing) {
  const Damage& damage = GetParam();
  TempDir tmp;
  const std::string image = make_image(tmp, damage.kind);
  {
    FatImageBytes bytes(image);
    damage.apply(bytes);
  }
  std::string report;
  const bool clean_before = fsck_clean(image, &report);
  // fsck.fat sees the damage too: the table damages for real.
  if (damage.outcome != Outcome::kWritable) {
    EXPECT_FALSE(clean_before) << report;
  }
  const std::string raw_before = read_host_file(image);
  const auto image_unchanged = [&] { return read_host_file(image) == raw_before; };

  FatImageDrive drive(image);
  if (damage.outcome == Outcome::kNotReady) {
    EXPECT_FALSE(drive.ready());
    EXPECT_EQ(drive.read_directory("\\").error, kDriveNotReady);
    EXPECT_EQ(drive.create("\\NEW.TXT", 0, CreateMode::kExclusive).error, kDriveNotReady);
    EXPECT_EQ(drive.make_directory("\\NEWDIR").error, kDriveNotReady);
    EXPECT_FALSE(drive.space().valid);
    EXPECT_TRUE(image_unchanged());
    return;
  }
  ASSERT_TRUE(drive.ready());
  // Reading goes on: the root lists, and a file the damage does not touch
  // reads whole.
  auto root = drive.read_directory("\\");
  ASSERT_TRUE(root.ok()) << root.error;
  bool keep_listed = false;
  for (const dos::DirEntry& e : root.value) keep_listed = keep_listed || e.dos_name == "KEEP.TXT";
  EXPECT_TRUE(keep_listed);
  (void)drive.read_directory("\\SUB");
  (void)drive.read_directory("\\SUB\\DEEP");
  int error = 0;
  if (damage.keep_readable) {
    EXPECT_EQ(read_whole(drive, "\\KEEP.TXT", error), std::string(600, 'k'));
    EXPECT_EQ(error, dos::kErrNone);
  }
  if (damage.unreadable) {
    auto claimed = drive.stat(damage.unreadable);
    ASSERT_TRUE(claimed.ok()) << damage.unreadable;
    const std::string got = read_whole(drive, damage.unreadable, error);
    EXPECT_EQ(error, dos::kErrDamaged) << damage.unreadable;
    EXPECT_LT(got.size(), claimed.value.size);
  }

  if (damage.outcome == Outcome::kDamaged) {
    const int refused = dos::kErrDamaged;
    EXPECT_EQ(drive.create("\\NEW.TXT", 0, CreateMode::kExclusive).error, refused);
    EXPECT_EQ(drive.create("\\KEEP.TXT", 0, CreateMode::kReplace).error, refused);
    EXPECT_EQ(drive.make_directory("\\NEWDIR").error, refused);
    EXPECT_EQ(drive.set_label("LABEL").error, refused);
    EXPECT_EQ(drive.remove("\\KEEP.TXT").error, refused);
    EXPECT_EQ(drive.rename("\\KEEP.TXT", "\\OTHER.TXT").error, refused);
    EXPECT_EQ(drive.replace("\\KEEP.TXT", "\\B.TXT").error, refused);
    EXPECT_EQ(drive.set_attributes("\\KEEP.TXT", dos::kAttrHidden).error, refused);
    EXPECT_EQ(drive.open("\\KEEP.TXT", OpenMode::kWrite).error, refused);
    EXPECT_TRUE(image_unchanged());
    return;
  }
  // A disk that is not damaged takes a new file; fsck.fat finds nothing
  // new to mend.
  auto file = drive.create("\\NEW.TXT", 0, CreateMode::kExclusive);
  ASSERT_TRUE(file.ok()) << file.error;
  const std::string text(5000, 'n');
  ASSERT_EQ(file.value->write(text.data(), text.size()).value, text.size());
  ASSERT_TRUE(file.value->close().ok());
  EXPECT_EQ(mtools_read(image, "::/NEW.TXT"), text);
  std::string after;
  EXPECT_EQ(fsck_clean(image, &after), clean_before) << after;
  // No file needs mending: fsck.fat names each one on a line of its own.
  std::istringstream lines(after);
  for (std::string line; std::getline(lines, line);)
    EXPECT_FALSE(line.rfind('/', 0) == 0 && line.rfind(image, 0) != 0) << after;
}

INSTANTIATE_TEST_SUITE_P(Table, FatDamageTest, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                           std::string name;
                           for (const char* p = param.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
}  // namespace test
