/*
 * Checks that reading a directory fills a file window with the entries its selection and mask let
 * through, and that the totals agree with them. The tests put files on a host folder that stands
 * for drive C:, open a window on it, call read_directory and look at the window's entries, counts
 * and messages. Where the search itself must fail or be watched, a test installs its own DOS layer
 * with dos::set_dos. That layer belongs to the test, so the fixture's host must be set again
 * before the test ends and the layer is destroyed.
 */
#include "filewin/directory_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "filewin/mask.h"
#include "filewin/status_line.h"
#include "support/dos_wrapper.h"
#include "support/wrapped_drive.h"
#include "tests/filewin/dirread_fixture.h"
#include "support/screen_text.h"

namespace filewin {
namespace {

using testing::DirReadFixture;

class DirectoryReadTest : public DirReadFixture {
 protected:
  // C:\MIX with one file of each kind the selection tells apart (its "."
  // and ".." are never listed).
  void make_mixed_directory() {
    // RO.C has two attributes on purpose: it must be listed under either of them. X and X.COM
    // differ only in having an extension, which tells apart the masks that ask for none.
    struct File {
      const char* name;
      std::uint8_t attributes;
    } files[] = {
        {"PLAIN.TXT", 0},
        {"ARCH.C", dos::kAttrArchive},
        {"RO.C", dos::kAttrReadOnly | dos::kAttrArchive},
        {"HID.TXT", dos::kAttrHidden},
        {"SYS.COM", dos::kAttrSystem},
        {"X", 0},
        {"X.COM", 0},
    };
    for (const File& f : files) {
      tmp.write_file(std::string("c/mix/") + f.name, "data");
      // The attributes come after the data is written, as a read-only file could refuse the write.
      // A failed ASSERT here leaves only this helper and not the test that called it.
      ASSERT_TRUE(dos::dos().set_attributes(std::string("C:\\MIX\\") + f.name, f.attributes).ok())
          << f.name;
    }
    tmp.make_dir("c/mix/sub");
  }
};

TEST_F(DirectoryReadTest, SelectionAttributesAndMaskChooseTheEntries) {
  make_mixed_directory();
  // An entry is listed if it has at least one of the selected attributes, so hidden and system
  // together give both HID.TXT and SYS.COM. The mask then applies to directories as well. Polarity
  // 0 turns it round: "*.C" keeps 2 of the 8 entries with polarity 1 and the other 6 with 0. "X*"
  // has no extension part and so does not match X.COM.
  struct Case {
    std::uint8_t selection;
    const char* mask;
    std::uint8_t polarity;
    std::vector<std::string> listed;
  } cases[] = {
      {0x77, "", 1, {"ARCH.C", "HID.TXT", "PLAIN.TXT", "RO.C", "SUB", "SYS.COM", "X", "X.COM"}},
      // Normal only: nothing with any of the five attributes.
      {kSelectNormal, "", 1, {"PLAIN.TXT", "X", "X.COM"}},
      {dos::kAttrArchive, "", 1, {"ARCH.C", "RO.C"}},
      {dos::kAttrReadOnly, "", 1, {"RO.C"}},
      {dos::kAttrHidden | dos::kAttrSystem, "", 1, {"HID.TXT", "SYS.COM"}},
      {dos::kAttrDirectory, "", 1, {"SUB"}},
      {0x77, "*.C", 1, {"ARCH.C", "RO.C"}},
      {0x77, "*.C", 0, {"HID.TXT", "PLAIN.TXT", "SUB", "SYS.COM", "X", "X.COM"}},
      {kSelectNormal, "X*", 1, {"X"}},
  };
  FileWindow& w = open_window("C:\\MIX");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mask) + " selection " + std::to_string(c.selection));
    w.selection_attributes = c.selection;
    std::snprintf(w.mask, sizeof w.mask, "%s", c.mask);
    w.mask_polarity = c.polarity;
    // The same window is read again with new settings, so each read must replace the entries of
    // the one before.
    read_directory();
    EXPECT_EQ(names(w), c.listed);
    EXPECT_EQ(w.selected_files, c.listed.size());
    for (int k = 0; k < w.entry_count; ++k) {
      EXPECT_EQ(w.entries[k].attributes & ~kAttrStoredMask, 0);
      // In an ordinary window the entries have no directory of their own and refer to the window's
      // path.
      EXPECT_EQ(w.entries[k].directory, kDirectoryOwnPath);
    }
  }
}

TEST_F(DirectoryReadTest, EntriesCarryWhatTheSearchFoundAndTotalsAre64Bit) {
  FileWindow& w = open_window("C:\\");
  tmp.write_file("c/small.txt", "12345");
  // A sparse file past 4 GiB: the 32-bit DOS size saturates, the entry does not.
  const std::uint64_t big = (std::uint64_t{5} << 30) + 7;
  int fd = ::creat((tmp / "c/big.dat").c_str(), 0644);
  ASSERT_GE(fd, 0);
  // Setting the length makes the file large without writing its data, so the test needs no real 5
  // GiB on the disk.
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(big)), 0);
  ::close(fd);
  tmp.write_file("c/A Long Host Name.text", "x");
  // These are leftovers of an earlier state. Reading must put the cursor back to the top and clear
  // the tags, since they belonged to entries that are gone.
  w.cursor = 2;
  w.tagged_files = 3;
  w.tagged_bytes = 99;

  read_directory();
  ASSERT_EQ(w.entry_count, 3);
  EXPECT_EQ(w.selected_bytes, big + 5 + 1);
  EXPECT_EQ(w.selected_files, 3);
  EXPECT_EQ(w.cursor, 0);
  EXPECT_EQ(w.tagged_files, 0);
  EXPECT_EQ(w.tagged_bytes, 0u);
  // Every name is the DOS layer's own, found again under that name.
  dos::FindData found;
  for (int k = 0; k < w.entry_count; ++k) {
    const FileEntry& e = w.entries[k];
    ASSERT_TRUE(dos::dos().find_first(std::string("C:\\") + e.name, 0x16, found).ok()) << e.name;
    EXPECT_STREQ(found.name, e.name);
    // The entry's size is compared with the 64-bit field of the search result; the 32-bit one
    // could not hold 5 GiB + 7.
    EXPECT_EQ(e.size, found.full_size);
    EXPECT_EQ(e.date, found.date);
    EXPECT_EQ(e.time, found.time);
    // Each search that was opened is closed before `found` is used for the next one.
    dos::dos().find_close(found);
  }
  // The long host name appears under its DOS alias.
  std::vector<std::string> listed = names(w);
  EXPECT_EQ(listed[1], "BIG.DAT");
  EXPECT_EQ(listed[2], "SMALL.TXT");
  EXPECT_NE(listed[0].find('~'), std::string::npos);
  // An 8.3 name has at most 8 + 1 + 3 characters.
  EXPECT_LE(listed[0].size(), 12u);
  // Sequence numbers are the reading order: a permutation of 0..2.
  std::vector<int> seq;
  // The window is sorted by name, so the numbers need not stand in order here. Together they must
  // still be 0, 1 and 2 with none missing or used twice.
  for (int k = 0; k < 3; ++k) seq.push_back(w.entries[k].sequence);
  std::sort(seq.begin(), seq.end());
  EXPECT_EQ(seq, (std::vector<int>{0, 1, 2}));
}

// find_first fails as for a directory the user may not read.
class UnreadableDos : public test::DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  dos::DosStatus find_first(std::string_view, std::uint8_t, dos::FindData&) override {
    dos::set_dos_last_error(dos::kErrAccess);
    return {dos::kErrAccess};
  }
  // A search can be started in two ways, and both must fail, or a read that uses the other one
  // would still find the file. The last error is set along with the result, as code may look at
  // either.
  dos::DosStatus find_first_limited(std::string_view, std::uint8_t, const dos::FindLimit&,
                                    dos::FindData&) override {
    dos::set_dos_last_error(dos::kErrAccess);
    return {dos::kErrAccess};
  }
};

TEST_F(DirectoryReadTest, AnUnreadableDirectoryGivesAnEmptyWindow) {
  tmp.write_file("c/locked/inside.txt", "x");
  FileWindow& w = open_window("C:\\LOCKED");
  // A leftover total, which shows that a failed read still clears the window.
  w.selected_bytes = 5;
  std::unique_ptr<UnreadableDos> wrapper;
  if (::geteuid() == 0) {
    // Permission bits do not stop root; the search fails as it would.
    wrapper = std::make_unique<UnreadableDos>(*host);
    dos::set_dos(wrapper.get());
  } else {
    ASSERT_EQ(::chmod((tmp / "c/locked").c_str(), 0), 0);
  }
  read_directory();
  EXPECT_EQ(w.entry_count, 0);
  EXPECT_EQ(w.selected_files, 0);
  EXPECT_EQ(w.selected_bytes, 0u);
  EXPECT_TRUE(ui::test::key_feed().snapshots.empty());  // no message
  // The real host comes back before the wrapper is destroyed. The folder's permissions are
  // restored as well, so that the temporary tree can be removed.
  dos::set_dos(host.get());
  ::chmod((tmp / "c/locked").c_str(), 0755);
}

// The message depends on the window being full and not on names really being left out: 10 files in
// a window for 10 bring it up just as 13 do, and 9 do not.
TEST_F(DirectoryReadTest, AFullWindowReportsSkippedNamesEvenWhenNothingWasSkipped) {
  app::settings().use_ems = 1;
  dos::ems_driver_reset(8);
  app::ems_reset();
  FileWindow& w = open_window("C:\\", 0x77, 10);
  ASSERT_EQ(w.ems_pages, 1);
  struct Case {
    int files;
    bool message;
  } cases[] = {{9, false}, {10, true}, {13, true}};
  // The count lives outside the loop, because files stay from case to case: 9 are made, then 1
  // more, then 3 more.
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.files);
    for (; made < c.files; ++made) tmp.write_file("c/f" + std::to_string(made) + ".txt", "abc");
    ui::test::feed_reset();
    if (c.message) ui::test::feed({"\x1b"});
    read_directory();
    EXPECT_EQ(w.entry_count, std::min(c.files, 10));
    EXPECT_EQ(w.selected_bytes, 3u * w.entry_count);
    EXPECT_EQ(box_showed("Max # files per window reached, some file names skipped"), c.message);
    // The reset above also empties the recorded screens, so one snapshot means one box for this
    // read.
    EXPECT_EQ(ui::test::key_feed().snapshots.size(), c.message ? 1u : 0u);
  }
}

// A drive whose listings count the entries they are asked to read whole.
class CountingDrive final : public test::WrappedDrive {
 public:
  // The counter is only pointed to and must outlive the drive and its listings.
  CountingDrive(std::string root, std::size_t* read) : WrappedDrive(std::move(root)), read_(read) {}
  dos::DosResult<std::unique_ptr<dos::DirListing>> list_directory(std::string_view d) override {
    auto listing = WrappedDrive::list_directory(d);
    // Only a listing that was opened is wrapped. The wrapper takes ownership of the inner one and
    // passes its calls on.
    if (listing.ok()) listing.value = std::make_unique<Counting>(std::move(listing.value), read_);
    return listing;
  }

 private:
  struct Counting final : dos::DirListing {
    Counting(std::unique_ptr<dos::DirListing> listing, std::size_t* counter)
        : inner(std::move(listing)), read(counter) {}
    std::size_t size() const override { return inner->size(); }
    std::string_view dos_name(std::size_t i) const override { return inner->dos_name(i); }
    // Only this call is counted. Asking for the size or for a name does not add to the count, so a
    // reader may go through names freely.
    void read_entries(const std::vector<std::size_t>& positions,
                      std::vector<dos::DirEntry>& out) override {
      *read += positions.size();
      inner->read_entries(positions, out);
    }
    std::unique_ptr<dos::DirListing> inner;
    std::size_t* read;
  };
  std::size_t* read_;
};

// A directory of more names than the window holds: the names are read in
// the directory's order until the window is full, and only the entries
// kept (of names the mask lets through) are read beyond their names.
TEST_F(DirectoryReadTest, AFullWindowReadsNoMoreEntriesThanItKeeps) {
  char name[32];
  for (int k = 0; k < 3000; ++k) {
    // One name in ten gets the extension DAT: numbers 7, 17, 27 and so on, 300 in all. The
    // hundredth of them is 99 * 10 + 7 = 997, hence F0997.DAT as the last name kept in the second
    // case.
    std::snprintf(name, sizeof name, "c/f%04d.%s", k, k % 10 == 7 ? "dat" : "txt");
    tmp.write_file(name, "ab");
  }
  std::size_t read = 0;
  std::vector<dos::DriveMount> mounts;
  // This is the only drive mounted, and its number 2 is C:, where the window is opened.
  mounts.push_back({2, std::make_unique<CountingDrive>(root, &read)});
  dos::HostDos counted(std::move(mounts), 8192);
  dos::set_dos(&counted);
  FileWindow& w = open_window("C:\\", 0x77, 100);
  struct Case {
    const char* mask;
    const char* first;  // the first name in the window's order
    const char* last;
  } cases[] = {{"", "F0000.TXT", "F0099.TXT"}, {"*.DAT", "F0007.DAT", "F0997.DAT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    std::snprintf(w.mask, sizeof w.mask, "%s", c.mask);
    w.mask_polarity = 1;
    read = 0;
    ui::test::feed_reset();
    ui::test::feed({"\x1b"});
    read_directory();
    ASSERT_EQ(w.entry_count, 100);
    EXPECT_TRUE(box_showed("Max # files per window reached, some file names skipped"));
    std::vector<std::string> shown = names(w);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown.front(), c.first);
    EXPECT_EQ(shown.back(), c.last);
    EXPECT_EQ(w.selected_bytes, 200u);
    // Reading all 3000 entries would show the same window. Only this count tells whether the work
    // stopped at the 100 that are kept.
    EXPECT_LE(read, 100u);
  }
  dos::set_dos(host.get());
}

TEST_F(DirectoryReadTest, ReadingAndSortingShowInTheStatusLineOnlyOnceTheScreenIsReady) {
  tmp.write_file("c/b.txt", "b");
  tmp.write_file("c/a.txt", "a");
  FileWindow& w = open_window("C:\\");
  struct Spy : test::DosWrapper {
    using DosWrapper::DosWrapper;
    std::vector<std::string> seen;
    // The status field is read from the screen in the middle of the search, before the next entry
    // is fetched, since the text is gone again when read_directory returns.
    dos::DosStatus find_next(dos::FindData& data) override {
      seen.push_back(::test::row_text(24, 3, 25));
      return DosWrapper::find_next(data);
    }
  } spy(*host);
  dos::set_dos(&spy);
  for (bool ready : {false, true}) {
    app::app().screen_ready = ready;
    spy.seen.clear();
    // The row is filled with "#" so that a field nobody wrote to can be told from one that was
    // cleared to spaces.
    ui::put_string_at(std::string(80, '#'), 24, 0);
    read_directory();
    // Without at least one find_next the next line would read an empty vector.
    ASSERT_FALSE(spy.seen.empty());
    EXPECT_EQ(spy.seen[0], ready ? "Reading...               " : std::string(25, '#'));
    EXPECT_EQ(::test::row_text(24, 3, 25), ready ? std::string(25, ' ') : std::string(25, '#'));
  }
  EXPECT_EQ(names(w), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  dos::set_dos(host.get());
}

}  // namespace
}  // namespace filewin
