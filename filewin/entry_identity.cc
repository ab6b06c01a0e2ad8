/*
 * Records what each listed entry was on its medium and checks later whether a path still leads to
 * the same thing. The stores are owned by filewin_state, and a window holds only a raw pointer to
 * its own. A read empties the store and appends rows unsorted; the first lookup or note sorts
 * them, and binary search finds them from then on. The identity found this way is what
 * still_listed compares with the path's present one.
 */
#include "filewin/entry_identity.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "filewin/filewin_state.h"
#include "platform/dos.h"
#include "ui/prompts.h"

namespace filewin {

namespace {

// Sorting and both binary searches share this order, directory first and then name; a different
// order in one of them would make lookups miss rows.
bool before(const ListedIdentity& a, const ListedIdentity& b) {
  if (a.directory != b.directory) return a.directory < b.directory;
  return std::strncmp(a.name, b.name, kEntryNameSize) < 0;
}

bool same_key(const ListedIdentity& a, const ListedIdentity& b) {
  return a.directory == b.directory && std::strncmp(a.name, b.name, kEntryNameSize) == 0;
}

ListedIdentity key_of(const FileEntry& entry) {
  ListedIdentity key;
  key.directory = entry.directory;
  std::memcpy(key.name, entry.name, kEntryNameSize);
  key.name[kEntryNameSize - 1] = '\0';
  return key;
}

// The rows of a read in order (their keys are unique; a later note
// replaces its row in place).
void sort_rows(EntryIdentities& store) {
  if (store.sorted) return;
  std::sort(store.rows.begin(), store.rows.end(), before);
  store.sorted = true;
}

// The row's reference to a kept name: an existing one reused, a new one
// appended (a name a row no longer refers to stays until the next read).
std::uint32_t keep_name(EntryIdentities& store, std::uint32_t was, const ListedName& name) {
  // References are positions plus one, leaving 0 for no name: the third name appended gets 3 and
  // is read as names[2]. Unused slots are not erased, as that would shift the references of other
  // rows.
  if (name == ListedName{}) return 0;
  if (was != 0) {
    store.names[was - 1] = name;
    return was;
  }
  store.names.push_back(name);
  return static_cast<std::uint32_t>(store.names.size());
}

// The window is const but its store is not: a lookup may sort the rows. The pointer returned holds
// only until the rows next change.
const ListedIdentity* find_row(const FileWindow& window, const FileEntry& entry) {
  EntryIdentities* store = window.identities;
  if (store == nullptr) return nullptr;
  sort_rows(*store);
  const ListedIdentity key = key_of(entry);
  const auto at = std::lower_bound(store->rows.begin(), store->rows.end(), key, before);
  return at != store->rows.end() && same_key(*at, key) ? &*at : nullptr;
}

}  // namespace

void attach_entry_identities(FileWindow& window) {
  auto store = std::make_unique<EntryIdentities>();
  window.identities = store.get();
  filewin_state().identity_stores.push_back(std::move(store));
}

// Erasing the owner destroys the store, so a window copied from this one needs its own store
// beforehand, or its pointer dangles.
void release_entry_identities(FileWindow& window) {
  auto& stores = filewin_state().identity_stores;
  const auto it = std::find_if(stores.begin(), stores.end(),
                               [&](const auto& store) { return store.get() == window.identities; });
  if (it != stores.end()) stores.erase(it);
  window.identities = nullptr;
}

// Rows, names and the sorted mark are assigned together, which keeps the copied name references
// valid.
void copy_entry_identities(const FileWindow& from, FileWindow& to) {
  if (from.identities == nullptr || to.identities == nullptr || from.identities == to.identities)
    return;
  *to.identities = *from.identities;
}

ListedName listed_name_of(const FileEntry& entry, std::string_view host_name,
                          std::string_view link_target, bool dangling_link) {
  ListedName name;
  // A link is kept even when its host name equals the DOS name, so that its target is not lost.
  if (!link_target.empty() || host_name != std::string_view(entry.name)) {
    name.host_name = host_name.empty() ? std::string(entry.name) : std::string(host_name);
    name.link_target = link_target;
    name.dangling_link = dangling_link;
  }
  return name;
}

void note_entry_identity(FileWindow& window, const FileEntry& entry, std::uint64_t identity,
                         const ListedName& name) {
  EntryIdentities* store = window.identities;
  if (store == nullptr || entry.directory == kDirectoryUnknown) return;
  ListedIdentity row = key_of(entry);
  row.identity = identity;
  sort_rows(*store);
  // The iterator survives keep_name, which changes only the names, and inserting at it keeps the
  // rows sorted.
  const auto at = std::lower_bound(store->rows.begin(), store->rows.end(), row, before);
  if (at != store->rows.end() && same_key(*at, row)) {
    at->identity = identity;
    at->listed_name = keep_name(*store, at->listed_name, name);
  } else {
    row.listed_name = keep_name(*store, 0, name);
    store->rows.insert(at, row);
  }
}

void list_found_entry(FileWindow& window, const FileEntry& entry, const dos::FindData& found) {
  EntryIdentities* store = window.identities;
  if (store == nullptr || entry.directory == kDirectoryUnknown) return;
  const ListedName name =
      listed_name_of(entry, found.host_name, found.link_target, found.dangling_link);
  // To a lookup, no row means the same as identity 0 with the DOS name, so nothing needs storing.
  if (found.identity == 0 && name == ListedName{}) return;
  ListedIdentity row = key_of(entry);
  row.identity = found.identity;
  row.listed_name = keep_name(*store, 0, name);
  store->rows.push_back(row);
  store->sorted = false;
}

std::uint64_t listed_entry_identity(const FileWindow& window, const FileEntry& entry) {
  const ListedIdentity* row = find_row(window, entry);
  return row != nullptr ? row->identity : 0;
}

ListedName listed_entry_name(const FileWindow& window, const FileEntry& entry) {
  const ListedIdentity* row = find_row(window, entry);
  if (row == nullptr || row->listed_name == 0) return {};
  return window.identities->names[row->listed_name - 1];
}

void begin_listing_identities(FileWindow& window) {
  EntryIdentities* store = window.identities;
  if (store == nullptr) return;
  // Rows and names are cleared together, since the rows refer to names by position.
  store->rows.clear();
  store->names.clear();
  store->sorted = true;
}

bool leads_to_listed(std::uint64_t listed, std::string_view path) {
  if (listed == 0) return true;
  const dos::DosResult<std::uint64_t> now = dos::dos().entry_identity(path);
  // With 5 listed, an answer of 5 or 0 passes, as does any error but kErrNoEntry; kErrNoEntry or
  // an answer of 7 fails.
  return now.error != dos::kErrNoEntry && !(now.ok() && now.value != 0 && now.value != listed);
}

bool still_listed(std::uint64_t listed, std::string_view path, std::string_view name) {
  if (leads_to_listed(listed, path)) return true;
  ui::message_box(0, 0, {kEntryChangedText, name});
  return false;
}

}  // namespace filewin
