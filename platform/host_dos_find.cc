// Find first / find next.  Each search takes one listing of its directory
// and walks it, so several searches can run at once and a search costs time
// in proportion to the directory's size.
#include "platform/host_dos.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_names.h"

namespace dos {
namespace {

constexpr std::uint8_t kAskable = kAttrHidden | kAttrSystem | kAttrDirectory;
// Entries of a listing read together at most, and once the reader has had
// all it said it would take.
constexpr std::size_t kFindBatch = 4096;
constexpr std::size_t kFindBatchPast = 64;

// Normal files are always found; hidden, system and directory entries only
// when the mask holds their bits.
bool wanted(const DirEntry& entry, std::uint8_t mask) {
  return (entry.attributes & kAskable & ~mask) == 0;
}

void fill(FindData& data, std::string_view name, std::uint8_t attributes, DosDate date,
          DosTime time, std::uint64_t size, std::uint64_t identity = 0) {
  data.identity = identity;
  data.attribute = attributes;
  data.date = date;
  data.time = time;
  data.full_size = size;
  data.size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size);
  std::memset(data.name, 0, sizeof data.name);
  std::memcpy(data.name, name.data(), std::min(name.size(), sizeof data.name - 1));
  data.host_name.assign(name);
  data.link_target.clear();
  data.dangling_link = false;
}

// The record of a directory entry, with its name on the medium.
void fill(FindData& data, const DirEntry& entry) {
  fill(data, entry.dos_name, entry.attributes, entry.date, entry.time, entry.size,
       listed_identity(entry));
  if (!entry.host_name.empty()) data.host_name = entry.host_name;
  data.link_target = entry.link_target;
  data.dangling_link = entry.dangling;
}

// The label as a directory entry shows it: a dot after the eighth
// character ("MY DISK VOL" -> "MY DISK .VOL").
std::string label_as_name(const std::string& label) {
  if (label.size() <= 8) return label;
  return label.substr(0, 8) + "." + label.substr(8);
}

}  // namespace

DosStatus HostDos::find_first(std::string_view pattern, std::uint8_t attributes, FindData& data) {
  return find_first_limited(pattern, attributes, FindLimit{}, data);
}

DosStatus HostDos::find_first_limited(std::string_view pattern, std::uint8_t attributes,
                                      const FindLimit& limit, FindData& data) {
  find_close(data);
  DosResult<DosPath> where = resolve(pattern);
  if (!where.ok()) {
    set_dos_last_error(where.error);
    return {where.error};
  }
  SplitPath split = split_last(where.value.path);
  if (split.name.empty()) {
    set_dos_last_error(kErrNoEntry);
    return {kErrNoEntry};
  }
  int drive = where.value.drive;
  // A plain name has at most one match: its index entry, with no listing.
  if (!(attributes & kAttrVolume) && is_valid_dos_name(split.name)) {
    auto found =
        on_drive<DosResult<DirEntry>>(drive, [&](Drive& d) { return d.stat(where.value.path); });
    if (found.ok() && !wanted(found.value, attributes)) found.error = kErrNoEntry;
    if (!found.ok()) {
      set_dos_last_error(found.error);
      return {found.error};
    }
    fill(data, found.value);
    return {};
  }
  Search search;
  search.drive = drive;
  search.pattern = split.name;
  search.mask = attributes;
  search.limit = limit;
  if ((attributes & kAttrVolume) && split.directory == "\\") {
    auto label = on_drive<DosResult<std::string>>(drive, [](Drive& d) { return d.label(); });
    if (label.ok() && dos_name_matches(label_as_name(label.value), search.pattern))
      search.label = label_as_name(label.value);
  }
  // Asked for the label alone, DOS gives nothing else.
  if (attributes != kAttrVolume) {
    auto listing = on_drive<DosResult<std::unique_ptr<DirListing>>>(
        drive, [&](Drive& d) { return d.list_directory(split.directory); });
    if (!listing.ok() && search.label.empty()) {
      set_dos_last_error(listing.error);
      return {listing.error};
    }
    search.listing = std::move(listing.value);
  }
  return start_search(std::move(search), data);
}

bool HostDos::read_batch(Search& search) {
  search.entries.clear();
  search.next = 0;
  if (!search.listing) return false;
  // As many entries as the reader can still take; past that (it passed
  // over some of what it was given) a few at a time.
  const std::size_t room = search.limit.most > search.given ? search.limit.most - search.given : 0;
  const std::size_t batch = room == 0 ? kFindBatchPast : std::min(room, kFindBatch);
  std::vector<std::size_t> positions;
  DirListing& listing = *search.listing;
  while (search.listed < listing.size() && positions.size() < batch) {
    const std::size_t i = search.listed++;
    const std::string_view name = listing.dos_name(i);
    if (!dos_name_matches(name, search.pattern)) continue;
    if (search.limit.accept && !search.limit.accept(search.limit.context, name)) continue;
    positions.push_back(i);
  }
  if (positions.empty()) return false;
  listing.read_entries(positions, search.entries);
  return true;
}

DosStatus HostDos::find_first_subdirectory(std::string_view directory, std::uint8_t attributes,
                                           bool enter_pseudo, FindData& data,
                                           DirectoryIdentity& searched) {
  find_close(data);
  searched = {};
  DosResult<DosPath> where = resolve(directory);
  if (!where.ok()) {
    set_dos_last_error(where.error);
    return {where.error};
  }
  const int drive = where.value.drive;
  auto listing = on_drive<DosResult<std::vector<DirEntry>>>(drive, [&](Drive& d) {
    return d.read_subdirectories(where.value.path, enter_pseudo, searched);
  });
  if (!listing.ok()) {
    set_dos_last_error(listing.error);
    return {listing.error};
  }
  Search search;
  search.drive = drive;
  search.pattern = "*.*";
  search.mask = attributes;
  search.entries = std::move(listing.value);
  return start_search(std::move(search), data);
}

DosStatus HostDos::start_search(Search search, FindData& data) {
  std::uint64_t id = next_search_++;
  searches_.emplace(id, std::move(search));
  while (searches_.size() > kMaxSearches) searches_.erase(searches_.begin());
  data.search = id;
  return find_next(data);
}

DosStatus HostDos::find_next(FindData& data) {
  auto it = searches_.find(data.search);
  if (it == searches_.end()) {
    data.search = 0;
    set_dos_last_error(kErrNoEntry);
    return {kErrNoEntry};
  }
  Search& search = it->second;
  if (!search.label.empty()) {
    fill(data, search.label, kAttrVolume, 0, 0, 0);
    search.label.clear();
    return {};
  }
  do {
    while (search.next < search.entries.size()) {
      const DirEntry& entry = search.entries[search.next++];
      // A listing's batch holds matching names only; an empty one is gone.
      if (entry.dos_name.empty() || !wanted(entry, search.mask) ||
          (!search.listing && !dos_name_matches(entry.dos_name, search.pattern)))
        continue;
      fill(data, entry);
      ++search.given;
      return {};
    }
  } while (read_batch(search));
  searches_.erase(it);
  data.search = 0;
  set_dos_last_error(kErrNoEntry);
  return {kErrNoEntry};
}

void HostDos::find_close(FindData& data) {
  if (data.search) searches_.erase(data.search);
  data.search = 0;
}

}  // namespace dos
