#include "viewer/view_find.h"

#include <cstring>
#include <optional>
#include <string>

#include "app/settings.h"
#include "filewin/status_line.h"
#include "ui/interrupts.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

ViewerState& st() { return viewer_state(); }

std::uint8_t upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
}

// How bytes are compared with the string.
struct Matcher {
  std::string_view text;
  bool case_match = true;
  std::uint8_t first = 0;      // the first character
  std::uint8_t first_alt = 0;  // its other case, or the same byte

  Matcher(std::string_view t, bool exact) : text(t), case_match(exact) {
    first = static_cast<std::uint8_t>(t[0]);
    first_alt = first;
    if (!exact) {
      const std::uint8_t up = upper(first);
      if (up != first) first_alt = up;
      else if (first >= 'A' && first <= 'Z') first_alt = static_cast<std::uint8_t>(first + 32);
    }
  }
  bool same(std::uint8_t byte, std::uint8_t ch) const {
    return byte == ch || (!case_match && upper(byte) == upper(ch));
  }
  bool is_first(int byte) const { return byte == first || byte == first_alt; }
  // Whether `bytes` begin with the string's characters after the first.
  bool rest_in(const std::uint8_t* bytes) const {
    const std::size_t n = text.size() - 1;
    if (case_match) return std::memcmp(bytes, text.data() + 1, n) == 0;
    for (std::size_t k = 0; k < n; ++k)
      if (!same(bytes[k], static_cast<std::uint8_t>(text[k + 1]))) return false;
    return true;
  }
  // The earliest byte of `s` that is the first character, or null.
  const std::uint8_t* find_first(std::span<const std::uint8_t> s) const {
    const auto* a = static_cast<const std::uint8_t*>(std::memchr(s.data(), first, s.size()));
    if (first_alt == first) return a;
    const std::size_t limit = a ? static_cast<std::size_t>(a - s.data()) : s.size();
    const auto* b = static_cast<const std::uint8_t*>(std::memchr(s.data(), first_alt, limit));
    return b ? b : a;
  }
  // The latest such byte, or null.
  const std::uint8_t* find_last(std::span<const std::uint8_t> s) const {
    const auto* a = static_cast<const std::uint8_t*>(::memrchr(s.data(), first, s.size()));
    if (first_alt == first) return a;
    const std::uint8_t* from = a ? a + 1 : s.data();
    const std::size_t n = static_cast<std::size_t>(s.data() + s.size() - from);
    const auto* b = static_cast<const std::uint8_t*>(::memrchr(from, first_alt, n));
    return b ? b : a;
  }
};

// With the position just after a candidate first byte: whether the rest of
// the string follows.  Read through the stream when it runs past the
// block; the position is then put back.
bool rest_follows(const Matcher& m) {
  const std::size_t n = m.text.size() - 1;
  if (n == 0) return true;
  const std::span<const std::uint8_t> ahead = view_ahead();
  if (ahead.size() >= n) return m.rest_in(ahead.data());
  const int handle = st().handle;
  const std::int64_t back = view_tell();
  bool matched = true;
  for (std::size_t k = 0; k < n && matched; ++k) {
    const int c = view_next_byte(handle);
    matched = c >= 0 && m.same(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(m.text[k + 1]));
  }
  view_seek(handle, back);
  return matched;
}

// A break or Ctrl-C, Ctrl-U or Esc typed while a long search runs asks
// whether to stop it.  Looked at after each block without a candidate and
// after every kCandidatesPerLook candidates that were no match, so a block
// full of candidates is no exception; the terminal itself is read no more
// often than every few milliseconds.
constexpr unsigned kCandidatesPerLook = 4096;
bool stopped_by_user() { return ui::break_waiting() && ui::check_interrupt() != 0; }
bool stopped_after_candidate(unsigned& candidates) {
  return ++candidates % kCandidatesPerLook == 0 && stopped_by_user();
}

std::int64_t search_forward(const Matcher& m) {
  const int handle = st().handle;
  unsigned candidates = 0;
  for (;;) {
    const std::span<const std::uint8_t> ahead = view_ahead();
    if (ahead.empty()) {
      const int c = view_next_byte(handle);
      if (c < 0) return -1;
      if (m.is_first(c) && rest_follows(m)) return view_tell() - 1;
      continue;
    }
    const std::uint8_t* hit = m.find_first(ahead);
    if (!hit) {
      view_skip(ahead.size());
      if (stopped_by_user()) return kSearchStopped;
      continue;
    }
    view_skip(static_cast<std::size_t>(hit - ahead.data()) + 1);
    if (rest_follows(m)) return view_tell() - 1;
    if (stopped_after_candidate(candidates)) return kSearchStopped;
  }
}

std::int64_t search_backward(const Matcher& m) {
  const int handle = st().handle;
  unsigned candidates = 0;
  for (;;) {
    const std::span<const std::uint8_t> behind = view_behind();
    if (behind.empty()) {
      const int c = view_prev_byte(handle);
      if (c < 0) return -1;
      if (!m.is_first(c)) continue;
    } else {
      const std::uint8_t* hit = m.find_last(behind);
      if (!hit) {
        view_back(behind.size());
        if (stopped_by_user()) return kSearchStopped;
        continue;
      }
      view_back(static_cast<std::size_t>(behind.data() + behind.size() - hit));
    }
    // The position is on the candidate: compare from the byte after it,
    // then stand on the candidate again.
    const std::int64_t candidate = view_tell();
    view_skip(1);
    const bool matched = rest_follows(m);
    view_seek(handle, candidate);
    if (matched) return candidate;
    if (stopped_after_candidate(candidates)) return kSearchStopped;
  }
}

}  // namespace

std::int64_t view_search(std::string_view text, bool forward, bool case_match) {
  if (text.empty()) return -1;
  const Matcher m(text, case_match);
  return forward ? search_forward(m) : search_backward(m);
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
