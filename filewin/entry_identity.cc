#include "filewin/entry_identity.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "filewin/filewin_state.h"
#include "platform/dos.h"
#include "ui/prompts.h"

namespace filewin {

namespace {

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

}  // namespace

void attach_entry_identities(FileWindow& window) {
  auto store = std::make_unique<EntryIdentities>();
  window.identities = store.get();
  filewin_state().identity_stores.push_back(std::move(store));
}

void release_entry_identities(FileWindow& window) {
  auto& stores = filewin_state().identity_stores;
  const auto it = std::find_if(stores.begin(), stores.end(),
                               [&](const auto& store) { return store.get() == window.identities; });
  if (it != stores.end()) stores.erase(it);
  window.identities = nullptr;
}

void copy_entry_identities(const FileWindow& from, FileWindow& to) {
  if (from.identities == nullptr || to.identities == nullptr || from.identities == to.identities)
    return;
  *to.identities = *from.identities;
}

void note_entry_identity(FileWindow& window, const FileEntry& entry, std::uint64_t identity) {
  EntryIdentities* store = window.identities;
  if (store == nullptr || entry.directory == kDirectoryUnknown) return;
  ListedIdentity row = key_of(entry);
  row.identity = identity;
  sort_rows(*store);
  const auto at = std::lower_bound(store->rows.begin(), store->rows.end(), row, before);
  if (at != store->rows.end() && same_key(*at, row))
    at->identity = identity;
  else
    store->rows.insert(at, row);
}

void list_entry_identity(FileWindow& window, const FileEntry& entry, std::uint64_t identity) {
  EntryIdentities* store = window.identities;
  if (store == nullptr || entry.directory == kDirectoryUnknown || identity == 0) return;
  ListedIdentity row = key_of(entry);
  row.identity = identity;
  store->rows.push_back(row);
  store->sorted = false;
}

std::uint64_t listed_entry_identity(const FileWindow& window, const FileEntry& entry) {
  EntryIdentities* store = window.identities;
  if (store == nullptr) return 0;
  sort_rows(*store);
  const ListedIdentity key = key_of(entry);
  const auto at = std::lower_bound(store->rows.begin(), store->rows.end(), key, before);
  return at != store->rows.end() && same_key(*at, key) ? at->identity : 0;
}

void begin_listing_identities(FileWindow& window) {
  EntryIdentities* store = window.identities;
  if (store == nullptr) return;
  store->rows.clear();
  store->sorted = true;
}

bool leads_to_listed(std::uint64_t listed, std::string_view path) {
  if (listed == 0) return true;
  const dos::DosResult<std::uint64_t> now = dos::dos().entry_identity(path);
  return now.error != dos::kErrNoEntry && !(now.ok() && now.value != 0 && now.value != listed);
}

bool still_listed(std::uint64_t listed, std::string_view path, std::string_view name) {
  if (leads_to_listed(listed, path)) return true;
  ui::message_box(0, 0, {kEntryChangedText, name});
  return false;
}

}  // namespace filewin
