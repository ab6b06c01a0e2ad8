// The identities a window keeps beside its entries travel with them: the
// entries are sorted, reversed, compacted, copied into a new window and
// joined by new ones, and each still finds what was listed under its name.
#include "filewin/entry_identity.h"

#include <filesystem>
#include <string>

#include "filewin/sort.h"
#include "filewin/window_ring.h"
#include "filewin/window_update.h"
#include "tests/filewin/ring_fixture.h"

namespace filewin::testing {
namespace {

class EntryIdentityTest : public RingFixture {
 protected:
  // Every live entry of the window is listed with what its path is now.
  static void expect_listed_as_now(const FileWindow& w) {
    int checked = 0;
    for (int k = 0; k < w.entry_count; ++k) {
      const FileEntry& e = w.entries[k];
      if (entry_removed(e)) continue;
      SCOPED_TRACE(e.name);
      const dos::DosResult<std::uint64_t> now =
          dos::dos().entry_identity(std::string(entry_directory(w, e)) + "\\" + e.name);
      ASSERT_TRUE(now.ok());
      EXPECT_NE(now.value, 0u);
      EXPECT_EQ(listed_entry_identity(w, e), now.value);
      ++checked;
    }
    EXPECT_EQ(checked, w.selected_files);
  }
};

TEST_F(EntryIdentityTest, IdentitiesTravelWithTheirEntries) {
  FileWindow& w = state().current;
  expect_listed_as_now(w);
  choose_sort(w, 'S');
  choose_sort(w, 'c');  // descending: reversed in place
  expect_listed_as_now(w);

  tmp.write_file("c/DELTA.TXT", "dddd dddd");
  FileEntry added{};
  added.size = 9;
  added.attributes = dos::kAttrArchive;
  add_file_to_windows("C:\\", "DELTA.TXT", added);
  remove_file_from_windows("C:\\", "BETA.TXT");
  compact_entries(w);
  expect_listed_as_now(w);

  filewin::open_window();  // a copy, with a store of its own
  FileWindow& copy = state().current;
  ASSERT_NE(copy.identities, state().ring[0].identities);
  expect_listed_as_now(copy);
  // Read again, the copy lists afresh; the first window keeps its rows.
  std::filesystem::rename(tmp / "c/ALPHA.TXT", tmp / "c/old_alpha");
  tmp.write_file("c/ALPHA.TXT", "another alpha");
  reread_current_window();
  expect_listed_as_now(copy);
  const FileWindow& first = state().ring[0];
  map_entry_storage(first);
  for (int k = 0; k < first.entry_count; ++k) {
    if (std::string(first.entries[k].name) != "ALPHA.TXT") continue;
    EXPECT_NE(listed_entry_identity(first, first.entries[k]),
              dos::dos().entry_identity("C:\\ALPHA.TXT").value);
  }
  map_entry_storage(copy);
}

}  // namespace
}  // namespace filewin::testing
