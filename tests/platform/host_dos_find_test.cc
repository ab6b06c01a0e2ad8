/*
 * Runs directory searches on mapped host directories, and on a disk image, and checks which
 * entries they give and what each record says. A search starts with find_first, which fills a
 * FindData, and goes on with find_next on the same record until an error ends it or find_close
 * drops it. Many checks compare two routes to the same entry, such as a wildcard search against an
 * exact name, or a search against a lookup by path, and expect them to agree.
 */
#include "platform/host_dos.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

#include "platform/host_dos_fixture.h"
#include "support/fat_images.h"

namespace dos {
namespace {

using HostDosFindTest = HostDosTest;

// Every name a search gives, in order.
std::vector<std::string> find_all(HostDos& host, const std::string& pattern,
                                  std::uint8_t mask) {
  std::vector<std::string> names;
  FindData data;
  // A search that finds nothing already fails at find_first, so the empty list needs no case of
  // its own.
  for (DosStatus s = host.find_first(pattern, mask, data); s.ok(); s = host.find_next(data))
    names.push_back(data.name);
  EXPECT_EQ(data.search, 0u);  // a search run to its end is released
  // The order of a host directory is not fixed, so the names are sorted; callers compare whole
  // lists, and set_difference below needs sorted input.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(HostDosFindTest, MasksAndWildcardsChooseTheEntries) {
  tmp.write_file("c/a.txt", "aaa");
  tmp.write_file("c/b.doc", "");
  tmp.write_file("c/readme", "");
  tmp.write_file("c/sys.bin", "");
  tmp.write_file("c/.hidden", "");
  tmp.write_file("c/sub/inner.txt", "");
  auto host = start({{'C', "c"}}, "c");
  // Set before the two searches, so that SYS.BIN is missing from both and the alias of .hidden is
  // their only difference.
  ASSERT_TRUE(host->set_attributes("SYS.BIN", kAttrSystem).ok());
  // The dot-file shows under its alias, which only a hidden search finds.
  std::vector<std::string> with_hidden = find_all(*host, "*.*", kAttrHidden);
  std::vector<std::string> plain = find_all(*host, "*.*", 0);
  std::vector<std::string> extra;
  std::set_difference(with_hidden.begin(), with_hidden.end(), plain.begin(), plain.end(),
                      std::back_inserter(extra));
  ASSERT_EQ(extra.size(), 1u);
  const std::string hidden = extra[0];

  // Hidden, system and directory bits add entries to the plain ones, while read-only and archive
  // change nothing; the volume bit alone gives no files. A pattern without a dot matches names
  // without an extension, so * finds README only. The . and .. entries appear in a subdirectory
  // but not in the root.
  const struct {
    const char* pattern;
    std::uint8_t mask;
    std::vector<std::string> names;
  } cases[] = {
      {"*.*", 0, {"A.TXT", "B.DOC", "README"}},
      {"*.*", kAttrReadOnly | kAttrArchive, {"A.TXT", "B.DOC", "README"}},
      {"*.*", kAttrDirectory, {"A.TXT", "B.DOC", "README", "SUB"}},
      {"*.*", kAttrSystem, {"A.TXT", "B.DOC", "README", "SYS.BIN"}},
      {"*.*", kAttrHidden, {hidden, "A.TXT", "B.DOC", "README"}},
      {"*", 0, {"README"}},
      {"*.TXT", 0, {"A.TXT"}},
      {"c:\\?.*", 0, {"A.TXT", "B.DOC"}},
      {"a.txt", 0, {"A.TXT"}},
      {"SUB\\*.*", 0, {"INNER.TXT"}},
      {"/sub/*.*", kAttrDirectory, {".", "..", "INNER.TXT"}},
      {"*.*", kAttrVolume, {}},  // no label yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " mask " + std::to_string(c.mask));
    // The alias in hidden is not known beforehand, so neither is its place in the order.
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(find_all(*host, c.pattern, c.mask), expected);
  }
  FindData data;
  EXPECT_EQ(host->find_first("*.XYZ", 0, data).error, kErrNoEntry);
  EXPECT_EQ(dos_last_error(), kErrNoEntry);
  EXPECT_EQ(host->find_first("\\NODIR\\*.*", 0, data).error, kErrNoEntry);

  ASSERT_TRUE(host->find_first("A.TXT", 0, data).ok());
  EXPECT_EQ(data.size, 3u);
  EXPECT_EQ(data.attribute & kAttrArchive, kAttrArchive);
  EXPECT_NE(data.date, 0);
  EXPECT_EQ(host->find_next(data).error, kErrNoEntry);
}

TEST_F(HostDosFindTest, VolumeLabelIsFoundOnlyWhenAskedFor) {
  tmp.write_file("c/a.txt", "");
  tmp.make_dir("c/sub");
  auto host = start({{'C', "c"}}, "c");
  // Drives are numbered from A as 0, so 2 is C; 9 below would be J, which is not mapped.
  ASSERT_TRUE(host->create_volume_label(2, "my disk 01").ok());
  EXPECT_EQ(host->find_volume_label(2).value, "my disk 01");  // kept as given
  // A search shows the label in the form of a file name, with a dot after the eighth character:
  // "my disk " with its space, then 01.
  EXPECT_EQ(find_all(*host, "*.*", kAttrVolume), std::vector<std::string>{"my disk .01"});
  EXPECT_EQ(find_all(*host, "*.*", kAttrVolume | kAttrDirectory),
            (std::vector<std::string>{"A.TXT", "SUB", "my disk .01"}));
  EXPECT_EQ(find_all(*host, "*.*", 0), std::vector<std::string>{"A.TXT"});
  // The label belongs to the root, so the same mask finds nothing in a subdirectory.
  EXPECT_EQ(find_all(*host, "\\SUB\\*.*", kAttrVolume), std::vector<std::string>{});
  ASSERT_TRUE(host->rename_volume_label(2, "OTHER").ok());
  EXPECT_EQ(host->find_volume_label(2).value, "OTHER");
  EXPECT_EQ(host->find_volume_label(9).error, kErrInvalid);
}

TEST_F(HostDosFindTest, SearchesRunSideBySideAndKeepFullSizes) {
  for (const char* name : {"one", "two", "three"}) tmp.write_file(std::string("c/") + name, "");
  int fd = ::open((tmp / "c/big").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::uint64_t five_gb = 5ull << 30;
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(five_gb)), 0);  // sparse
  ::close(fd);
  auto host = start({{'C', "c"}}, "c");

  // Each search keeps its place through its own record, so a whole inner search between two outer
  // steps must not move or end the outer one.
  FindData outer, inner;
  std::vector<std::string> outer_names;
  int inner_runs = 0;
  for (DosStatus s = host->find_first("*.*", 0, outer); s.ok(); s = host->find_next(outer)) {
    outer_names.push_back(outer.name);
    if (std::string(outer.name) == "BIG") {
      // Five gigabytes do not fit the 32-bit size, which stops at its highest value instead of
      // wrapping round to one gigabyte; full_size keeps the true 5368709120.
      EXPECT_EQ(outer.size, 0xFFFFFFFFu);
      EXPECT_EQ(outer.full_size, five_gb);
    }
    std::size_t count = 0;
    for (DosStatus t = host->find_first("*.*", 0, inner); t.ok(); t = host->find_next(inner))
      ++count;
    EXPECT_EQ(count, 4u);
    ++inner_runs;
  }
  EXPECT_EQ(outer_names.size(), 4u);
  EXPECT_EQ(inner_runs, 4);

  // Searches dropped unfinished are forgotten oldest first; newer ones go on.
  std::vector<FindData> dropped(kMaxSearches + 1);
  // One search more than the limit is started, so the last start pushes out the first, whose
  // record then answers as if it had run out.
  for (FindData& d : dropped) ASSERT_TRUE(host->find_first("*.*", 0, d).ok());
  EXPECT_EQ(host->find_next(dropped.front()).error, kErrNoEntry);
  EXPECT_TRUE(host->find_next(dropped.back()).ok());

  // A search left unfinished and closed gives nothing more.
  ASSERT_TRUE(host->find_first("*.*", 0, outer).ok());
  host->find_close(outer);
  EXPECT_EQ(outer.search, 0u);
  EXPECT_EQ(host->find_next(outer).error, kErrNoEntry);
}

// Every record a wildcard search gives, by name.
std::map<std::string, FindData> records(HostDos& host, const std::string& pattern,
                                        std::uint8_t mask) {
  std::map<std::string, FindData> out;
  FindData data;
  for (DosStatus s = host.find_first(pattern, mask, data); s.ok(); s = host.find_next(data))
    out[data.name] = data;
  return out;
}

TEST_F(HostDosFindTest, AnExactNameGivesTheRecordOfTheWildcardSearch) {
  tmp.write_file("c/a.txt", "aaa");
  tmp.write_file("c/a.tx", "aa");
  tmp.write_file("c/long file name.text", "long");
  tmp.write_file("c/.hidden", "h");
  tmp.write_file("c/sys.bin", "s");
  tmp.write_file("c/sub/inner.txt", "inner");
  auto host = start({{'C', "c"}}, "c");
  ASSERT_TRUE(host->set_attributes("SYS.BIN", kAttrSystem | kAttrReadOnly).ok());
  const std::vector<std::uint8_t> masks = {0, kAttrHidden, kAttrSystem, kAttrDirectory, 0x16};
  for (const std::uint8_t mask : masks) {
    SCOPED_TRACE(static_cast<int>(mask));
    const std::map<std::string, FindData> all = records(*host, "*.*", 0x16);
    const std::map<std::string, FindData> listed = records(*host, "*.*", mask);
    // Five files and SUB. The wide mask lists them whatever mask is under test, so the loop also
    // tries names that this mask must leave out.
    ASSERT_EQ(all.size(), 6u);
    for (const auto& [name, wild] : all) {
      SCOPED_TRACE(name);
      FindData exact;
      const DosStatus status = host->find_first(name, mask, exact);
      // A name the wildcard search leaves out under this mask must not be found when spelled out
      // either: the mask applies to exact names too.
      if (listed.count(name) == 0) {
        EXPECT_EQ(status.error, kErrNoEntry);
        continue;
      }
      ASSERT_TRUE(status.ok());
      EXPECT_STREQ(exact.name, wild.name);
      EXPECT_EQ(exact.attribute, wild.attribute);
      EXPECT_EQ(exact.date, wild.date);
      EXPECT_EQ(exact.time, wild.time);
      EXPECT_EQ(exact.size, wild.size);
      EXPECT_EQ(exact.full_size, wild.full_size);
      EXPECT_EQ(host->find_next(exact).error, kErrNoEntry);
    }
  }
  FindData data;
  ASSERT_TRUE(host->find_first("c:\\sub\\inner.txt", 0, data).ok());
  EXPECT_STREQ(data.name, "INNER.TXT");
  EXPECT_EQ(data.size, 5u);
  // A.T is the beginning of both A.TX and A.TXT and must match neither.
  EXPECT_EQ(host->find_first("A.T", 0, data).error, kErrNoEntry);
  EXPECT_EQ(dos_last_error(), kErrNoEntry);
  EXPECT_EQ(host->find_first("\\NODIR\\A.TXT", 0, data).error, kErrNoEntry);
  // A file another program made since the last search is found.
  tmp.write_file("c/later.txt", "12");
  ASSERT_TRUE(host->find_first("LATER.TXT", 0, data).ok());
  EXPECT_EQ(data.size, 2u);
}

// The identity a search gives an entry is the one entry_identity gives its
// path, the same while the name leads to the same host file, another one
// once it leads elsewhere (replaced, or an alias that moved).
TEST_F(HostDosFindTest, IdentitiesFollowWhatANameLeadsTo) {
  tmp.write_file("c/plain.txt", "p");
  tmp.write_file("c/longname_whatever.txt", "long");
  // This is the very alias the long name above takes once it is free, so while this file exists
  // the long one has to be listed under another.
  tmp.write_file("c/long~de6.txt", "short");
  auto host = start({{'C', "c"}}, "c");
  // Gives the identity a whole search reports for a name, or 0 when the name is not listed.
  // Returning from inside the loop leaves the search unfinished, so it is closed first.
  const auto listed = [&](const char* name) {
    FindData data;
    for (DosStatus s = host->find_first("*.*", 0, data); s.ok(); s = host->find_next(data))
      if (std::strcmp(data.name, name) == 0) {
        host->find_close(data);
        return data.identity;
      }
    return std::uint64_t{0};
  };
  const std::uint64_t plain = listed("PLAIN.TXT");
  const std::uint64_t shown = listed("LONG~DE6.TXT");
  ASSERT_NE(plain, 0u);
  ASSERT_NE(shown, 0u);
  EXPECT_NE(plain, shown);
  EXPECT_EQ(host->entry_identity("PLAIN.TXT").value, plain);
  EXPECT_EQ(host->entry_identity("C:\\LONG~DE6.TXT").value, shown);
  FindData exact;
  ASSERT_TRUE(host->find_first("PLAIN.TXT", 0, exact).ok());
  EXPECT_EQ(exact.identity, plain);

  // Changed in place the file stays the same; replaced it does not.
  tmp.write_file("c/plain.txt", "changed in place");
  EXPECT_EQ(host->entry_identity("PLAIN.TXT").value, plain);
  // (The old file lives on under another name, so its inode is not reused.)
  ASSERT_EQ(::rename((tmp / "c/plain.txt").c_str(), (tmp / "c/old.txt").c_str()), 0);
  EXPECT_EQ(host->entry_identity("PLAIN.TXT").error, kErrNoEntry);
  tmp.write_file("c/plain.txt", "another file");
  EXPECT_NE(host->entry_identity("PLAIN.TXT").value, plain);

  // The alias of the long name moves onto the name shown.
  ASSERT_EQ(::unlink((tmp / "c/long~de6.txt").c_str()), 0);
  // With the short file gone the same DOS name leads to the long-named one, so the lookup still
  // succeeds and only the identity tells that the target changed.
  const DosResult<std::uint64_t> now = host->entry_identity("LONG~DE6.TXT");
  ASSERT_TRUE(now.ok());
  EXPECT_NE(now.value, shown);
  EXPECT_EQ(host->entry_identity("NUL").value, 0u);  // a device: nothing to compare
}

// A search tells each entry's host name, where a link points and whether
// its target is missing; entry_name tells the same of a path, and an entry
// takes any host name the user gives it.
TEST_F(HostDosFindTest, EntriesTellTheirHostNamesAndLinks) {
  tmp.write_file("c/README.TXT", "plain");
  tmp.write_file("c/Quarterly report.pdf", "long");
  ASSERT_EQ(::symlink("README.TXT", (tmp / "c/shortcut").c_str()), 0);
  ASSERT_EQ(::symlink("gone away", (tmp / "c/stale").c_str()), 0);
  auto host = start({{'C', "c"}}, "c");
  std::map<std::string, FindData> found;
  FindData data;
  for (DosStatus s = host->find_first("*.*", 0, data); s.ok(); s = host->find_next(data))
    found[data.name] = data;
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found["README.TXT"].host_name, "README.TXT");
  EXPECT_EQ(found["SHORTCUT"].host_name, "shortcut");
  EXPECT_EQ(found["SHORTCUT"].link_target, "README.TXT");
  EXPECT_FALSE(found["SHORTCUT"].dangling_link);
  // The size is that of the target, the five bytes of "plain", while a link that leads nowhere has
  // size 0.
  EXPECT_EQ(found["SHORTCUT"].size, 5u);
  EXPECT_EQ(found["STALE"].link_target, "gone away");
  EXPECT_TRUE(found["STALE"].dangling_link);
  EXPECT_EQ(found["STALE"].size, 0u);
  // The alias of the long name is generated, so it is looked up through host_name and not written
  // out here.
  std::string report;
  for (const auto& [name, entry] : found)
    if (entry.host_name == "Quarterly report.pdf") report = name;
  ASSERT_FALSE(report.empty());

  const DosResult<EntryName> stale = host->entry_name("C:\\STALE");
  ASSERT_TRUE(stale.ok());
  EXPECT_EQ(stale.value.host_name, "stale");
  EXPECT_TRUE(stale.value.dangling_link);
  EXPECT_EQ(stale.value.identity, found["STALE"].identity);
  EXPECT_TRUE(stale.value.host_names);
  EXPECT_EQ(host->entry_name(report).value.host_name, "Quarterly report.pdf");
  EXPECT_EQ(host->entry_name("NUL").value.host_name, "NUL");
  EXPECT_EQ(host->entry_name("MISSING").error, kErrNoEntry);
  // A link whose target is missing gets an error of its own, so a caller can tell it from a name
  // that does not exist, which gives kErrNoEntry.
  EXPECT_EQ(host->open_file("STALE", OpenMode::kRead).error, kErrLinkTarget);

  // The new name holds é in UTF-8. The call returns the DOS name the entry has after the change,
  // and the calls below use that one instead of the old alias.
  const DosResult<std::string> renamed =
      host->rename_host_name(report, "Report \xc3\xa9t\xc3\xa9.pdf");
  ASSERT_TRUE(renamed.ok());
  EXPECT_EQ(host->entry_name(renamed.value).value.host_name, "Report \xc3\xa9t\xc3\xa9.pdf");
  EXPECT_EQ(host->rename_host_name(renamed.value, "README.TXT").error, kErrExists);
  EXPECT_EQ(dos_last_error(), kErrExists);
  EXPECT_EQ(host->rename_host_name("NUL", "x").error, kErrAccess);
}

// On a disk image too, entry_identity gives a name what a search gave it
// (an image lists its DOS names as the entries' own).
TEST_F(HostDosFindTest, OnAnImageEntryIdentityIsWhatASearchGives) {
  tmp.make_dir("c");
  const std::string image = test::make_fat_image(tmp, "a.img", test::FatImageKind::kFloppy1440);
  auto host = start({{'A', "a.img"}, {'C', "c"}}, "c");
  for (const char* name : {"A:\\ONE.TXT", "A:\\EMPTY.TXT"}) {
    const DosResult<int> made = host->create_file(name, 0, CreateMode::kExclusive);
    ASSERT_TRUE(made.ok()) << name;
    // EMPTY.TXT stays without data: on a FAT volume an empty file has no first cluster, so its
    // identity cannot rest on where its data starts.
    if (std::strcmp(name, "A:\\ONE.TXT") == 0) {
      ASSERT_TRUE(host->write_file(made.value, "1", 1).ok());
    }
    ASSERT_TRUE(host->close_file(made.value).ok());
  }
  for (const char* name : {"ONE.TXT", "EMPTY.TXT"}) {
    SCOPED_TRACE(name);
    FindData found;
    ASSERT_TRUE(host->find_first(std::string("A:\\") + name, 0, found).ok());
    host->find_close(found);
    // Zero means there is nothing to compare, and two zeros would pass the equality below.
    ASSERT_NE(found.identity, 0u);
    EXPECT_EQ(host->entry_identity(std::string("A:\\") + name).value, found.identity);
  }
}

// A walk's search gives the directories alone, as the mask lets a whole
// search give them, with what the directory searched is.
TEST_F(HostDosFindTest, SubdirectorySearchesGiveTheDirectoriesAWholeSearchGives) {
  tmp.write_file("c/top/file.txt", "x");
  tmp.make_dir("c/top/one");
  // The leading dot makes this one hidden, so the plain directory mask leaves it out; inner, a
  // level deeper, must not come up at all.
  tmp.make_dir("c/top/.two");
  tmp.make_dir("c/top/three/inner");
  auto host = start({{'C', "c"}}, "c");
  // With mask 0 a whole search gives no directories, so both lists are empty, yet the directory
  // searched must still be identified.
  for (const std::uint8_t mask : {std::uint8_t{kAttrDirectory}, std::uint8_t{kAttrSearchAll},
                                  std::uint8_t{0}}) {
    SCOPED_TRACE(static_cast<int>(mask));
    std::vector<std::string> whole;
    // The walk gives neither files nor the two dot entries, so these are dropped from the whole
    // search before the lists are compared.
    for (const std::string& name : find_all(*host, "C:\\TOP\\*.*", mask))
      if (name != "." && name != ".." && name != "FILE.TXT") whole.push_back(name);
    std::vector<std::string> walk;
    FindData data;
    DirectoryIdentity searched;
    for (DosStatus s = host->find_first_subdirectory("C:\\TOP", mask, false, data, searched); s.ok();
         s = host->find_next(data))
      walk.push_back(data.name);
    std::sort(walk.begin(), walk.end());
    EXPECT_EQ(walk, whole);
    // Device and inode are compared as a pair because an inode number is unique only within one
    // device.
    const DirectoryIdentity by_path = host->identity("C:\\TOP");
    EXPECT_TRUE(searched.known);
    EXPECT_EQ(std::make_pair(searched.device, searched.inode),
              std::make_pair(by_path.device, by_path.inode));
  }
  EXPECT_EQ(find_all(*host, "C:\\TOP\\*.*", kAttrDirectory).size(), 5u);  // ., .., FILE.TXT, ONE, THREE
  FindData data;
  DirectoryIdentity searched;
  // This search and the next fail with the same error, and searched.known tells them apart: false
  // when the directory is missing, true when it exists but has no subdirectories.
  EXPECT_EQ(host->find_first_subdirectory("C:\\NONE", kAttrSearchAll, false, data, searched).error,
            kErrNoEntry);
  EXPECT_FALSE(searched.known);
  EXPECT_EQ(host->find_first_subdirectory("C:\\TOP\\ONE", kAttrSearchAll, false, data, searched).error,
            kErrNoEntry);
  EXPECT_TRUE(searched.known);
}

}  // namespace
}  // namespace dos
