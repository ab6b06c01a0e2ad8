// What each entry of a window was on its medium when the window listed it.
//
// A window keeps DOS names, and a command finds its file again by name.
// When another program adds or removes files meanwhile, a name may come to
// lead to another host file (an alias passes to the next host name that
// hashes alike, a new file takes a name shown).  So a window keeps, beside
// its entries, the identity the DOS layer gave each one
// (dos::FindData::identity: host name and identity as one number), and
// every command compares it with the path's identity now before it acts
// (still_listed below; the file commands through fileops/entry_check.h,
// the viewer and the macros that name files alike).
//
// The same store keeps the entry's name on its medium where it is not the
// DOS name the window shows (a long, lower-case or UTF-8 host name, and for
// a symbolic link where it points), so the window can show it beside the
// alias (host_name_display.h) and Find File can find the entry by it.
//
// The store is keyed by the entry's directory reference and DOS name, which
// are unique in a window and travel with the entry, so sorting, compacting
// and inserting entries need not touch it.  One row costs 32 bytes, and a
// host name its own bytes.  An entry without a row (a window without a
// store, a drive that cannot tell) has identity 0, nothing to compare, and
// its DOS name for host name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filewin/file_entry.h"
#include "platform/dos.h"

namespace filewin {

// An entry's name on its medium, as the window keeps it.
struct ListedName {
  std::string host_name;    // empty: the DOS name is the host name
  std::string link_target;  // where a symbolic link points; empty for the rest
  bool dangling_link = false;
  bool operator==(const ListedName&) const = default;
};

struct ListedIdentity {
  std::uint16_t directory = kDirectoryOwnPath;
  char name[kEntryNameSize] = {};
  std::uint64_t identity = 0;
  std::uint32_t listed_name = 0;  // position in EntryIdentities::names + 1; 0 none
};

struct EntryIdentities {
  std::vector<ListedIdentity> rows;
  bool sorted = true;  // rows are appended while a window is read
  std::vector<ListedName> names;  // of the rows that have one
};

// Gives the window a new, empty store (its own, whatever it held before:
// a window made as a copy of another must not share the other's).
void attach_entry_identities(FileWindow& window);
// Gives the window's store back; the window is left without one.
void release_entry_identities(FileWindow& window);
// `to` gets a copy of the rows of `from`.
void copy_entry_identities(const FileWindow& from, FileWindow& to);
// Forgets every row before the window is read afresh.
void begin_listing_identities(FileWindow& window);
// Keeps the identity and the host name of an entry the read stores, as the
// search found it: appended, since every name of a read is new, and put in
// order at the next lookup or note.
void list_found_entry(FileWindow& window, const FileEntry& entry, const dos::FindData& found);

// The name a window keeps for an entry whose host name is `host_name` and
// whose link (if it is one) points to `link_target`: nothing when the host
// name is the DOS name and no link is involved.
ListedName listed_name_of(const FileEntry& entry, std::string_view host_name,
                          std::string_view link_target, bool dangling_link);

// Keeps `identity` and `name` for the entry, replacing an older row of its
// name.  A window without a store keeps nothing, nor does an entry whose
// directory the window does not know (kDirectoryUnknown: its name is not
// unique).
void note_entry_identity(FileWindow& window, const FileEntry& entry, std::uint64_t identity,
                         const ListedName& name = {});
// What the window listed for the entry; 0 when it kept nothing.
std::uint64_t listed_entry_identity(const FileWindow& window, const FileEntry& entry);
// The name the window keeps for the entry (empty when it is its DOS name).
ListedName listed_entry_name(const FileWindow& window, const FileEntry& entry);

// The message of an entry whose name no longer leads to what was listed.
inline constexpr std::string_view kEntryChangedText = "File changed on disk: ";

// True when `path` (a DOS path) still leads to what was listed as
// `listed`, or when that cannot be told (0 listed, a device, a drive that
// cannot tell, a drive that did not answer: the command's own call then
// meets the error).
bool leads_to_listed(std::uint64_t listed, std::string_view path);
// The same, but a changed entry shows "File changed on disk: NAME" (the
// entry's name) before false is returned: the caller must leave the entry
// alone.  Reading the window again shows the directory as it now is.
bool still_listed(std::uint64_t listed, std::string_view path, std::string_view name);

}  // namespace filewin
