/*
 * Indexes the settings record and returns its text fields as uncopied views, each measured by one
 * helper at the call.
 */
#include "exec/prototypes.h"

#include <cstring>

namespace exec {
namespace {

template <std::size_t N>
std::string_view field_text(const char (&field)[N]) {
  // A field with no zero byte gives all N characters.
  return std::string_view(field, ::strnlen(field, N));
}

}  // namespace

const app::PointAndGoEntry& point_and_go_entry(int index) {
  return app::settings().point_and_go_table[index];
}

// Code 200 gives index 10; the caller must keep to 190..219.
const app::UdkEntry& udk_entry(ui::KeyCode code) { return app::settings().udk_table[code - kFirstUdkCode]; }

std::string_view entry_extensions(const app::PointAndGoEntry& entry) { return field_text(entry.extensions); }
CommandPrototype entry_prototype(const app::PointAndGoEntry& entry) { return field_text(entry.prototype); }
CommandPrototype entry_prototype(const app::UdkEntry& entry) { return field_text(entry.prototype); }

// The length is fixed at the call, so fetch the view again after the hook changes.
CommandPrototype editor_hook() { return field_text(app::settings().editor_hook); }
CommandPrototype viewer_hook() { return field_text(app::settings().viewer_hook); }

}  // namespace exec
