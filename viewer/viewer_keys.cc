// The viewer key table.
#include "viewer/viewer.h"

#include "viewer/view_page.h"

namespace viewer {

namespace {

struct ViewKey {
  ui::KeyCode code;
  void (*action)();
};

void nothing() {}

constexpr ViewKey kViewKeys[] = {
    {ui::kKeyDown, view_next_line},     {ui::kKeyUp, view_prev_line},
    {ui::kKeyPgDn, view_next_page},     {ui::kKeyPgUp, view_prev_page},
    {ui::kKeyHome, view_top_of_file},   {ui::kKeyEnd, view_end_of_file},
    {ui::kKeyRight, view_shift_right},  {ui::kKeyLeft, view_shift_left},
    {ui::kKeyCtrlLeft, nothing},        {ui::kKeyCtrlRight, nothing},
    {ui::kKeyCtrlW, nothing},           {ui::kKeyCtrlZ, nothing},
};

}  // namespace

bool view_key(ui::KeyCode code) {
  for (const ViewKey& key : kViewKeys) {
    if (key.code == code) {
      key.action();
      return true;
    }
  }
  return false;
}

}  // namespace viewer
