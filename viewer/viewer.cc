// Opening and closing the viewer.
#include "viewer/viewer.h"

#include <string>

#include "app/menu_tree.h"
#include "app/modes.h"
#include "app/settings.h"
#include "filewin/display_frame.h"
#include "filewin/entry_identity.h"
#include "filewin/entry_storage.h"
#include "filewin/file_entry.h"
#include "filewin/filewin_state.h"
#include "filewin/status_line.h"
#include "platform/dos.h"
#include "platform/dos_devices.h"
#include "platform/dos_paths.h"
#include "ui/prompts.h"
#include "ui/screen.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"
#include "viewer/view_page.h"
#include "viewer/viewer_state.h"

namespace viewer {

namespace {

// What view_file needs of the cursor entry, copied out before the cache
// maps its blocks over the window's entries.
struct Target {
  std::string name;
  std::string open_path;  // relative to the window's directory when it can be
  std::string full_path;
  std::uint64_t size = 0;
  bool directory = false;
  bool dangling_link = false;  // listed as empty: there is nothing to open
  std::uint64_t listed = 0;  // what the window listed under the name
};

Target cursor_target() {
  const filewin::FileWindow& w = filewin::filewin_state().current;
  const filewin::FileEntry& e = w.entries[w.cursor];
  Target t;
  t.name = e.name;
  t.size = e.size;
  t.directory = filewin::entry_is_directory(e);
  t.dangling_link = filewin::listed_entry_name(w, e).dangling_link;
  const char* directory = filewin::entry_directory(w, e);
  t.full_path = dos::join_path(directory ? directory : w.path, e.name);
  t.open_path = w.multi_directory_mode == filewin::MultiDirectoryMode::kOff ? t.name : t.full_path;
  t.listed = filewin::listed_entry_identity(w, e);
  return t;
}

[[noreturn]] void cannot_open(const Target& t, int error) {
  dos::set_dos_last_error(error);
  ui::abandon_command(ui::kMessageSystemError, {"Can't open ", t.name, ": "});
}

[[noreturn]] void empty_file() { ui::abandon_command(0, {"This file is empty!"}); }

// A directory lists as a file of no bytes; it is not one to view.
[[noreturn]] void directory_entry() { ui::abandon_command(0, {"This is a directory!"}); }

// The file is open but the viewer could not be shown: give everything back.
void undo_open(bool screen_saved) {
  ViewerState& s = viewer_state();
  view_close_buffer();
  (void)dos::dos().close_file(s.handle);
  s.handle = -1;
  app::leave_mode(app::Mode::kViewer);
  if (screen_saved) ui::screen_pop();
}

void draw_viewer_screen(const Target& t) {
  ViewerState& s = viewer_state();
  filewin::draw_title_line(1, t.full_path, filewin::kLineStylePlain);
  const app::Settings& settings = app::settings();
  if (settings.view_default_ascii != 0) s.view_mode = 'A';
  else if (settings.view_default_hex != 0) s.view_mode = 'H';
  else s.view_mode = view_detect_mode();
  view_seek(s.handle, 0);
  view_show_page();
  filewin::draw_status_line(filewin::kLineStyleBlank);
  view_status();
  ui::draw_menu_bar(viewer_menu_bar());
}

}  // namespace

void view_file() {
  const filewin::FileWindow& w = filewin::filewin_state().current;
  if (!app::may_enter_mode(app::Mode::kViewer) || w.entry_count == 0 || w.entries == nullptr) {
    ui::tone_refused();
    return;
  }
  filewin::map_entry_storage(w);
  const Target t = cursor_target();
  // Nothing is shown of a file other than the one listed under the name.
  if (!filewin::leads_to_listed(t.listed, t.full_path))
    ui::abandon_command(0, {filewin::kEntryChangedText, t.name});
  if (t.directory) directory_entry();
  if (t.dangling_link) cannot_open(t, dos::kErrLinkTarget);
  if (t.size == 0) empty_file();
  ViewerState& s = viewer_state();
  if (s.external_viewer && s.external_viewer()) return;
  s.view_mask = app::settings().view_7bit != 0 ? 127 : 255;
  s.view_col = 0;

  // A DOS device name (CON, AUX, ...) would open a terminal or a port.
  if (dos::find_device(t.open_path) != nullptr) cannot_open(t, dos::kErrAccess);
  dos::Dos& d = dos::dos();
  const dos::DosResult<int> opened = d.open_file(t.open_path, dos::OpenMode::kRead);
  if (!opened.ok()) cannot_open(t, opened.error);
  s.handle = opened.value;
  // The size now, which the listing may no longer tell.
  const dos::DosResult<std::uint64_t> end = d.seek_file(s.handle, 0, dos::SeekFrom::kEnd);
  s.file_size = static_cast<std::int64_t>(end.ok() ? end.value : t.size);
  if (s.file_size == 0) {
    (void)d.close_file(s.handle);
    s.handle = -1;
    empty_file();
  }

  bool screen_saved = false;
  try {
    ui::screen_push();
    screen_saved = true;
    app::enter_mode(app::Mode::kViewer);
    s.view_markers.fill(0);
    s.view_last_find = s.view_found_line = -1;
    s.view_top = 0;
    s.view_lines_shown = 0;
    s.marker_action = MarkerAction::kSet;
    s.path = t.full_path;
    view_open_buffer(s.handle);
  } catch (const ui::AbandonCommand&) {
    undo_open(screen_saved);
    throw;
  }
  draw_viewer_screen(t);
}

void view_redraw_screen() {
  if (!app::mode_entered(app::Mode::kViewer)) return;
  filewin::draw_title_line(1, viewer_state().path, filewin::kLineStylePlain);
  view_redraw_page();
  filewin::draw_status_line(filewin::kLineStyleBlank);
  view_status();
  ui::draw_menu_bar(viewer_menu_bar());
}

void view_quit() {
  if (!app::leave_mode(app::Mode::kViewer)) return;
  ViewerState& s = viewer_state();
  (void)dos::dos().close_file(s.handle);
  s.handle = -1;
  view_close_buffer();
  filewin::map_entry_storage(filewin::filewin_state().current);
  ui::screen_pop();
  ui::draw_menu_bar(app::main_menu_bar());
}

}  // namespace viewer
