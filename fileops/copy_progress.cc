#include "fileops/copy_progress.h"

#include "filewin/status_line.h"
#include "platform/clock.h"
#include "ui/screen.h"

namespace fileops {
namespace {

CopyProgress g_copy_progress;

// The status as it now stands, sent to the terminal.
void show(CopyProgress& p, std::int64_t now) {
  std::string text = p.label;
  if (p.total > 0 && now - p.started_ms >= kProgressShowsDone) {
    // A file is never shown complete before it is.
    std::uint64_t percent = p.done >= p.total ? 99 : p.done * 100 / p.total;
    if (percent > 99) percent = 99;
    text += ' ';
    text += std::to_string(percent);
    text += '%';
  }
  filewin::show_status(filewin::StatusField::kLeft, {text});
  ui::screen_flush();
  p.shown_ms = now;
  p.label_shown = true;
}

}  // namespace

CopyProgress& copy_progress() { return g_copy_progress; }

void copy_progress_reset() { g_copy_progress = CopyProgress{}; }

void progress_start(std::string_view verb, std::string_view name, std::uint64_t size) {
  CopyProgress& p = g_copy_progress;
  p.label.assign(verb);
  p.label.append(name);
  p.total = size;
  p.done = 0;
  p.label_shown = false;
  const std::int64_t now = platform::clock_milliseconds();
  p.started_ms = now;
  if (p.shown_ms < 0 || now - p.shown_ms >= kProgressInterval) {
    show(p, now);
    return;
  }
  // In the cell buffer now; the terminal gets it with a later write.
  filewin::show_status(filewin::StatusField::kLeft, {p.label});
}

void progress_twice() { g_copy_progress.total *= 2; }

void progress_advance(std::uint64_t bytes) {
  CopyProgress& p = g_copy_progress;
  p.done += bytes;
  if (p.label.empty()) return;
  const std::int64_t now = platform::clock_milliseconds();
  if (now - p.shown_ms >= kProgressInterval) show(p, now);
}

void progress_end() {
  CopyProgress& p = g_copy_progress;
  p.label.clear();
  p.shown_ms = -1;
}

}  // namespace fileops
