/*
 * Takes, maps, copies and frees the memory behind a window's entry array. allocate_entry_storage
 * tries expanded memory first, falls back to a DOS block, and attaches an identity store if it
 * gained any capacity. From then on ems_pages tells the two kinds apart. Windows in expanded
 * memory share one page frame and so one entry address, which is why map_entry_storage has to run
 * for a window before its entries are touched.
 */
#include "filewin/entry_storage.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/settings.h"
#include "filewin/entry_identity.h"
#include "platform/dos.h"
#include "ui/prompts.h"
#include "app/ems.h"

namespace filewin {

namespace {

// Pages for the request when expanded memory is to be used, else 0.
std::uint16_t ems_pages_for(std::size_t bytes) {
  app::Settings& s = app::settings();
  if (s.use_ems == 0) return 0;
  if (app::ems_state().page_frame == 0 && app::ems_detect() == 0) {
    s.use_ems = 0;  // no manager: conventional memory for the rest of the run
    return 0;
  }
  // Rounded up to whole pages: 600 entries of 32 bytes are 19200 bytes and need 2. With fewer
  // pages free the result is smaller, possibly 0.
  std::size_t pages = std::min<std::size_t>((bytes + kEntryPageBytes - 1) / kEntryPageBytes,
                                            kMaxEntryPages);
  return static_cast<std::uint16_t>(std::min<std::size_t>(pages, app::ems_unallocated_pages()));
}

bool take_ems(FileWindow& window, std::uint16_t requested) {
  std::uint16_t pages = ems_pages_for(std::size_t{requested} * sizeof(FileEntry));
  // More entries than the page frame can show at once go into a DOS block.
  if (std::size_t{requested} > std::size_t{kMaxEntryPages} * kEntriesPerPage) return false;
  std::uint16_t handle = 0;
  if (pages == 0 || !app::ems_allocate(pages, handle)) return false;
  window.ems_handle = handle;
  window.ems_pages = static_cast<std::uint8_t>(pages);
  // If only 1 page was free for 600 entries, the capacity is 512; with 2 pages the request itself
  // is the limit.
  window.capacity = std::min<std::uint16_t>(static_cast<std::uint16_t>(pages * kEntriesPerPage),
                                            requested);
  // Mapped in order from physical page 0, the pages lie one after the
  // other, there each time they are mapped again.
  map_entry_storage(window);
  window.entries = reinterpret_cast<FileEntry*>(app::ems_page(0));
  return true;
}

void take_block(FileWindow& window, std::uint16_t requested) {
  window.ems_pages = 0;
  window.ems_handle = 0;
  std::uint16_t wanted = std::min(requested, kMaxBlockEntries);
  std::size_t bytes = std::size_t{wanted} * sizeof(FileEntry);
  auto paragraphs = static_cast<std::uint32_t>((bytes + 15) / 16);
  dos::DosBlock block = dos::dos().allocate_memory(paragraphs);
  // A refusal can report the largest block there is, and the second try settles for that: 1000
  // paragraphs are 16000 bytes, room for 500 entries.
  if (block.memory == nullptr && block.largest != 0) {
    paragraphs = std::min<std::uint32_t>(block.largest, paragraphs);
    block = dos::dos().allocate_memory(paragraphs);
  }
  std::size_t capacity = block.memory == nullptr
                             ? 0
                             : std::size_t{block.paragraphs} * 16 / sizeof(FileEntry);
  capacity = std::min<std::size_t>(capacity, wanted);
  // The capacity is already capped at the request, so asking for fewer than 100 entries ends here
  // too.
  if (capacity < kMinEntryCapacity) {
    if (block.memory != nullptr) (void)dos::dos().free_memory(block.memory);
    window.entries = nullptr;
    window.capacity = 0;
    ui::message_box(0, 0, {"No memory to hold file entries!"});
    return;
  }
  window.entries = reinterpret_cast<FileEntry*>(block.memory);
  window.capacity = static_cast<std::uint16_t>(capacity);
}

}  // namespace

// Storage the window already has is not freed here, because in a copied window those fields
// describe the other window's; an owner must free its own first.
std::uint16_t allocate_entry_storage(FileWindow& window, std::uint16_t requested) {
  window.capacity = 0;
  window.identities = nullptr;  // a copy's pointer is the other window's
  if (!take_ems(window, requested)) take_block(window, requested);
  if (window.capacity != 0) attach_entry_identities(window);
  if (window.capacity != 0 && window.capacity < requested) {
    ui::message_box(0, 0, {"Memory low: only ", std::to_string(window.capacity),
                           " files can be stored"});
  }
  return window.capacity;
}

void free_entry_storage(FileWindow& window) {
  // In expanded memory, entries is an address in the page frame and not a DOS block, so it must
  // not go to free_memory.
  if (window.ems_pages != 0) {
    app::ems_free(window.ems_handle);
  } else if (window.entries != nullptr) {
    (void)dos::dos().free_memory(reinterpret_cast<std::uint8_t*>(window.entries));
  }
  window.entries = nullptr;
  window.capacity = 0;
  window.ems_handle = 0;
  window.ems_pages = 0;
  release_entry_identities(window);
}

void map_entry_storage(const FileWindow& window) {
  for (std::uint8_t page = 0; page < window.ems_pages; ++page)
    app::ems_map_page(window.ems_handle, page, page);
}

void copy_entry_storage(const FileWindow& from, FileWindow& to) {
  if (from.ems_pages != 0 && to.ems_pages != 0) {
    // Both windows use the same physical pages, so each pair of logical pages is mapped into slots
    // 0 and 1 and copied there.
    for (int n = std::min(from.ems_pages, to.ems_pages); n >= 1; --n) {
      auto page = static_cast<std::uint16_t>(n - 1);
      app::ems_map_page(from.ems_handle, page, 0);
      app::ems_map_page(to.ems_handle, page, 1);
      std::memcpy(app::ems_page(1), app::ems_page(0), kEntryPageBytes);
    }
  } else {
    // At most one side is in expanded memory here, so mapping it cannot displace the other.
    if (from.ems_pages != 0) map_entry_storage(from);
    if (to.ems_pages != 0) map_entry_storage(to);
    std::size_t count = std::min(from.entry_count, to.capacity);
    if (count != 0 && from.entries != nullptr && to.entries != nullptr)
      std::memmove(to.entries, from.entries, count * sizeof(FileEntry));
  }
  copy_entry_identities(from, to);
  // The page loop leaves a page of `from` in slot 0, so the pages of `to` have to be mapped again.
  map_entry_storage(to);
}

}  // namespace filewin
