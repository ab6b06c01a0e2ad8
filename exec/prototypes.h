// The stored command prototypes, seen through the settings record: the
// point-and-go table, the user-defined keys and the two hooks.
//
// The records are the settings' own bytes (app/settings.h); these views
// only read them, so a change made by the setup screens is seen at once.
// Every text is read up to its zero byte and never past its field, so a
// damaged settings file cannot make a prototype run on into the next one.
#pragma once

#include <string_view>

#include "app/settings.h"
#include "ui/keys.h"

namespace exec {

inline constexpr int kPointAndGoEntries = 10;
inline constexpr int kUdkEntries = 30;
// The key code of the first user-defined key (Alt-F1); Shift-F1 is 200,
// Ctrl-F1 210.
inline constexpr ui::KeyCode kFirstUdkCode = 190;

// The text of a command prototype, up to its zero byte: at most 50
// characters in the tables, 40 for the hooks, 76 for a typed line.
using CommandPrototype = std::string_view;

// Entry 0..9 of the point-and-go table.
const app::PointAndGoEntry& point_and_go_entry(int index);
// The entry of a user-defined key code (190..219).
const app::UdkEntry& udk_entry(ui::KeyCode code);

std::string_view entry_extensions(const app::PointAndGoEntry& entry);
CommandPrototype entry_prototype(const app::PointAndGoEntry& entry);
CommandPrototype entry_prototype(const app::UdkEntry& entry);

// Empty when there is no hook.
CommandPrototype editor_hook();
CommandPrototype viewer_hook();

}  // namespace exec
