// Answers whatever box the program waits on, from what the box says, so a
// command can be run when a test cannot know beforehand which questions
// and messages will come (a fault may bring a message, a question may be
// skipped).  Installed as the key reader's input source; every time a
// reader waits, the innermost open box is read off the cell buffer and
// answered:
//   "Retry or Abort? "            the critical answer (R unless changed)
//   "Interrupt? (Y/n): "          Y
//   other (y/N) and (Y/n) questions   Y
//   a message ("Press ESC to continue")   Esc
//   the Set File(s) Date/Time box    Enter (each field keeps its text)
//   an input prompt                the next queued input and Enter, or Esc
// Each box answered is recorded with its text, in order.  A reader that
// waits with no box open gets `no_box_answer` when the test set one (a
// full screen of its own, such as help, waits there), else the end of
// input (and the test a failure).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/tty_input.h"
#include "ui/screen.h"

namespace test {

struct BoxAnswers {
  std::vector<std::string> shown;  // the text of every box answered
  std::deque<std::string> inputs;  // for the input prompts, in turn
  char critical_answer = 'R';
  std::string no_box_answer;
  std::string pending;  // bytes of the answer being handed out
  bool in_answer = false;
  bool failed = false;

  // Whether any answered box's text holds `text`.
  bool saw(std::string_view text) const {
    for (const std::string& s : shown)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

inline BoxAnswers& box_answers() {
  static BoxAnswers answers;
  return answers;
}

// The text of the innermost open box, frame and title included, one line
// per row, frame and other non-ASCII glyphs as '#'; "" when no box is open.
inline std::string innermost_box_text() {
  const ui::ScreenState& s = ui::screen();
  for (auto rect = s.saved_rects.rbegin(); rect != s.saved_rects.rend(); ++rect) {
    if (!rect->in_use) continue;
    std::string text;
    for (int r = rect->row; r < rect->row + rect->height; ++r) {
      for (int c = rect->column; c < rect->column + rect->width; ++c) {
        const std::uint8_t glyph = ui::cell_char(s.cells[r * ui::kScreenColumns + c]);
        text.push_back(glyph >= 0x20 && glyph < 0x7F ? static_cast<char>(glyph) : '#');
      }
      text.push_back('\n');
    }
    return text;
  }
  return {};
}

// The answer to a box, by what it says.
inline std::string answer_for(BoxAnswers& a, const std::string& box) {
  auto has = [&](const char* text) { return box.find(text) != std::string::npos; };
  if (has("Retry or Abort? ")) return std::string(1, a.critical_answer);
  if (has("(y/N)") || has("(Y/n)")) return "y";
  if (has("Press ESC to continue")) return "\x1b";
  if (has("Set File(s) Date/Time")) return "\r";
  if (has("Press ESC to quit")) {
    if (a.inputs.empty()) return "\x1b";
    std::string typed = a.inputs.front() + "\r";
    a.inputs.pop_front();
    return typed;
  }
  return {};
}

inline term::ReadResult box_answer_source(std::uint8_t* buffer, std::size_t capacity,
                                          int timeout_ms) {
  BoxAnswers& a = box_answers();
  if (a.pending.empty()) {
    // After an answer, one timeout, so an answer ending in Esc is a lone Esc.
    if (a.in_answer) {
      if (timeout_ms != 0) a.in_answer = false;
      return {term::ReadStatus::kTimeout, 0};
    }
    if (timeout_ms == 0) return {term::ReadStatus::kTimeout, 0};
    const std::string box = innermost_box_text();
    std::string answer = box.empty() ? a.no_box_answer : answer_for(a, box);
    if (answer.empty()) {
      if (!a.failed) ADD_FAILURE() << "a reader waits with no box to answer:\n" << box;
      a.failed = true;
      return {term::ReadStatus::kEnd, 0};
    }
    a.shown.push_back(box);
    a.pending = std::move(answer);
    a.in_answer = true;
  }
  const std::size_t n = std::min(capacity, a.pending.size());
  std::memcpy(buffer, a.pending.data(), n);
  a.pending.erase(0, n);
  return {term::ReadStatus::kBytes, n};
}

// Fresh answers, installed as the input source.
inline BoxAnswers& answer_boxes() {
  box_answers() = BoxAnswers{};
  term::set_input_source(box_answer_source);
  return box_answers();
}

}  // namespace test
