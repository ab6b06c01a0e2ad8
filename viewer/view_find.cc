#include "viewer/view_find.h"

#include <optional>
#include <string>

#include "app/settings.h"
#include "filewin/status_line.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "viewer/find_scan.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

ViewerState& st() { return viewer_state(); }

// With the position just after a candidate first byte: whether the rest of
// the string follows.  Read through the stream when it runs past the
// block; the position is then put back.
bool rest_follows(const FindPattern& p) {
  const std::size_t n = p.length - 1;
  if (n == 0) return true;
  const std::span<const std::uint8_t> ahead = view_ahead();
  if (ahead.size() >= n) return matches_at(p, ahead.data() - 1);
  const int handle = st().handle;
  const std::int64_t back = view_tell();
  bool matched = true;
  for (std::size_t k = 1; k <= n && matched; ++k) {
    const int c = view_next_byte(handle);
    matched = c >= 0 && matches_char(p, static_cast<std::uint8_t>(c), k);
  }
  view_seek(handle, back);
  return matched;
}

// A break or Ctrl-C, Ctrl-U or Esc typed while a long search runs asks
// whether to stop it.  Looked at after each block without a match and
// after every kCandidatesPerLook candidates that were no match, so a block
// full of candidates is no exception; the terminal itself is read no more
// often than every few milliseconds.
constexpr unsigned kCandidatesPerLook = 4096;
bool stopped_by_user() { return ui::break_waiting() && ui::check_interrupt() != 0; }
bool stopped_after_candidate(unsigned& candidates) {
  return ++candidates % kCandidatesPerLook == 0 && stopped_by_user();
}

// The bytes of the current block around the position: the whole block's
// data, and the position's index in it.
struct BlockBytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};
BlockBytes current_block() {
  const std::span<const std::uint8_t> behind = view_behind();
  const std::span<const std::uint8_t> ahead = view_ahead();
  const std::uint8_t* data = behind.empty() ? ahead.data() : behind.data();
  return {data, behind.size() + ahead.size(), behind.size()};
}

// Matches that lie wholly in a block are found by the scan of its bytes;
// one that starts within the last length - 1 bytes of a block (and so runs
// across its edge) is confirmed byte by byte through the stream.
std::int64_t search_forward(const FindPattern& p) {
  const int handle = st().handle;
  unsigned candidates = 0;
  for (;;) {
    const BlockBytes block = current_block();
    if (block.size - block.at < p.length) {
      // Too near the block's end for a whole match: one start at a time.
      const int c = view_next_byte(handle);
      if (c < 0) return -1;
      if (matches_char(p, static_cast<std::uint8_t>(c), 0) && rest_follows(p)) return view_tell() - 1;
      if (stopped_after_candidate(candidates)) return kSearchStopped;
      continue;
    }
    const std::int64_t block_start = view_tell() - static_cast<std::int64_t>(block.at);
    const std::size_t starts = block.size - p.length + 1;
    for (std::size_t i = block.at;; ++i) {
      i = next_candidate(p, block.data, block.size, i);
      if (i >= starts) break;
      if (matches_at(p, block.data + i)) return block_start + static_cast<std::int64_t>(i);
      if (stopped_after_candidate(candidates)) return kSearchStopped;
    }
    view_skip(starts - block.at);
    if (stopped_by_user()) return kSearchStopped;
  }
}

std::int64_t search_backward(const FindPattern& p) {
  const int handle = st().handle;
  unsigned candidates = 0;
  for (;;) {
    const BlockBytes block = current_block();
    const std::size_t starts = block.size >= p.length ? block.size - p.length + 1 : 0;
    if (block.at == 0 || block.at > starts) {
      // The start just before the position runs past the block (or lies
      // in the block before): one start at a time.
      const int c = view_prev_byte(handle);
      if (c < 0) return -1;
      if (!matches_char(p, static_cast<std::uint8_t>(c), 0)) continue;
      // The position is on the candidate: compare from the byte after it,
      // then stand on the candidate again.
      const std::int64_t candidate = view_tell();
      view_skip(1);
      const bool matched = rest_follows(p);
      view_seek(handle, candidate);
      if (matched) return candidate;
      if (stopped_after_candidate(candidates)) return kSearchStopped;
      continue;
    }
    const std::int64_t block_start = view_tell() - static_cast<std::int64_t>(block.at);
    for (std::size_t below = block.at;;) {
      const std::size_t i = previous_candidate(p, block.data, block.size, below);
      if (i >= block.size) break;
      if (matches_at(p, block.data + i)) return block_start + static_cast<std::int64_t>(i);
      if (stopped_after_candidate(candidates)) return kSearchStopped;
      below = i;
    }
    view_back(block.at);
    if (stopped_by_user()) return kSearchStopped;
  }
}

}  // namespace

std::int64_t view_search(std::string_view text, bool forward, bool case_match) {
  if (text.empty()) return -1;
  const FindPattern p = make_find_pattern(text, case_match);
  return forward ? search_forward(p) : search_backward(p);
}

void view_find(bool forward) {
  ViewerState& s = st();
  if (s.view_find_string.empty()) {
    // The command ends here; the viewer stays open on its page.
    ui::message_box(0, 0, {"No find string has been selected"});
    return;
  }
  view_sync_file();
  filewin::show_status(filewin::StatusField::kLeft, {"Searching..."});
  ui::screen_flush();  // seen while a long search runs
  const std::int64_t page_end = view_tell();
  std::int64_t start = 0;
  const std::int64_t last = s.view_last_find;
  if (last < 0 || last < s.view_top || last >= page_end) {
    start = forward ? s.view_top : page_end;
  } else if (forward) {
    start = last >= s.file_size ? last : last + 1;
  } else {
    // Scanning back reads the byte before the start first, so starting at
    // the last match itself finds one that ends right before it.
    start = last;
  }
  view_seek(s.handle, start);
  const std::int64_t found =
      view_search(s.view_find_string, forward, app::settings().find_case_match != 0);
  filewin::clear_status(filewin::StatusField::kLeft);
  if (found == kSearchStopped) {
    // The page stays as it was, and so does the last match.
    view_redraw_page();
    return;
  }
  if (found < 0) {
    s.view_found_line = s.view_last_find = -1;
    ui::message_box(ui::kMessageQuiet, 0, {"Not found: ", s.view_find_string});
    view_redraw_page();
    return;
  }
  s.view_last_find = s.view_top = found;
  view_align_top();
  s.view_found_line = s.view_top;
  (void)view_back_lines(text_rows() / 2);
  view_show_page();
}

void view_find_prompt() {
  ViewerState& s = st();
  ui::EditOptions options;
  options.exit_keys = ui::kExitF5 | ui::kExitF6;
  std::optional<std::string> typed =
      ui::input_line(nullptr, "Enter string to find: ", s.view_find_string.c_str(), 0,
                     static_cast<int>(kMaxFindLength), &options);
  if (!typed || typed->empty()) return;
  s.view_find_string = typed->substr(0, kMaxFindLength);
  if (options.exit_code == ui::kExitF5) view_find(true);
  else if (options.exit_code == ui::kExitF6) view_find(false);
}

}  // namespace viewer
