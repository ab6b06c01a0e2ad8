// The key tables of the input decoder: what each terminal sequence stands
// for, and the PC scan codes of every extended key with its modifiers.
#pragma once

#include <array>
#include <cstdint>

#include "ui/input_decoder.h"

namespace ui::key_tables {

// Extended keys by what they are, before modifiers pick the scan code.
enum SpecialKey : int {
  kNoSpecial = -1,
  kF1 = 0,  // F1..F12 = 0..11
  kUp = 12, kDown, kLeft, kRight, kHome, kEnd, kIns, kDel, kPgUp, kPgDn, kKeypad5, kBackTab,
  kSpecialCount
};

enum : int { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// The PC's scan codes for each key: plain, Shift, Ctrl, Alt.
struct ScanRow {
  std::uint8_t plain, shift, ctrl, alt;
};
inline constexpr std::array<ScanRow, kSpecialCount> kScanRows = {{
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {72, 72, 141, 152},   // Up
    {80, 80, 145, 160},   // Down
    {75, 75, 115, 155},   // Left
    {77, 77, 116, 157},   // Right
    {71, 71, 119, 151},   // Home
    {79, 79, 117, 159},   // End
    {82, 82, 146, 162},   // Ins
    {83, 83, 147, 163},   // Del
    {73, 73, 132, 153},   // PgUp
    {81, 81, 118, 161},   // PgDn
    {76, 76, 143, 76},    // keypad 5
    {15, 15, 148, 165},   // Shift-Tab
}};

// CSI n ~ (VT220, xterm, rxvt, Linux console).
struct TildeKey {
  int number;
  int key;
  int mods;
};
inline constexpr TildeKey kTildeKeys[] = {
    {1, kHome, 0}, {2, kIns, 0},  {3, kDel, 0},  {4, kEnd, 0},  {5, kPgUp, 0},
    {6, kPgDn, 0}, {7, kHome, 0}, {8, kEnd, 0},  {11, kF1, 0},  {12, kF1 + 1, 0},
    {13, kF1 + 2, 0}, {14, kF1 + 3, 0}, {15, kF1 + 4, 0}, {17, kF1 + 5, 0}, {18, kF1 + 6, 0},
    {19, kF1 + 7, 0}, {20, kF1 + 8, 0}, {21, kF1 + 9, 0}, {23, kF1 + 10, 0}, {24, kF1 + 11, 0},
    // rxvt and the Linux console send Shift-F3..F10 as F13..F20.
    {25, kF1 + 2, kModShift}, {26, kF1 + 3, kModShift}, {28, kF1 + 4, kModShift},
    {29, kF1 + 5, kModShift}, {31, kF1 + 6, kModShift}, {32, kF1 + 7, kModShift},
    {33, kF1 + 8, kModShift}, {34, kF1 + 9, kModShift},
};

// Final letters of CSI and SS3 keys.
struct LetterKey {
  std::uint8_t final;
  int key;
  int mods;
};
inline constexpr LetterKey kLetterKeys[] = {
    {'A', kUp, 0},   {'B', kDown, 0},  {'C', kRight, 0}, {'D', kLeft, 0},
    {'H', kHome, 0}, {'F', kEnd, 0},   {'E', kKeypad5, 0}, {'G', kKeypad5, 0},
    {'P', kF1, 0},   {'Q', kF1 + 1, 0}, {'R', kF1 + 2, 0}, {'S', kF1 + 3, 0},
    {'Z', kBackTab, 0},
    // rxvt: Shift-arrows as CSI a..d, Ctrl-arrows as SS3 a..d.
    {'a', kUp, kModShift}, {'b', kDown, kModShift}, {'c', kRight, kModShift},
    {'d', kLeft, kModShift},
};
inline constexpr LetterKey kSs3CtrlArrows[] = {
    {'a', kUp, kModCtrl}, {'b', kDown, kModCtrl}, {'c', kRight, kModCtrl}, {'d', kLeft, kModCtrl},
};

// SS3 keys of the application keypad that stand for characters.
struct KeypadChar {
  std::uint8_t final;
  KeyPair pair;
};
inline constexpr KeypadChar kKeypadChars[] = {
    {'M', {13, kScanEnter}}, {'j', {'*', 0}}, {'k', {'+', 0}}, {'l', {',', 0}},
    {'m', {'-', 0}}, {'n', {'.', 0}}, {'o', {'/', 0}}, {'X', {'=', 0}},
    {'p', {'0', 0}}, {'q', {'1', 0}}, {'r', {'2', 0}}, {'s', {'3', 0}}, {'t', {'4', 0}},
    {'u', {'5', 0}}, {'v', {'6', 0}}, {'w', {'7', 0}}, {'x', {'8', 0}}, {'y', {'9', 0}},
};

// The BIOS pair of an extended key: Alt before Ctrl before Shift.
KeyPair special_pair(int key, int mods);
// Alt with a typed character: the scan code of that key on the PC (Alt-A
// 30, Alt-1 120 ...); 0 where the PC has none.
std::uint8_t alt_scan(std::uint8_t c);

}  // namespace ui::key_tables
