/*
 * Table lookups that turn recognized keys into the PC's scan codes, keeping no state between
 * calls. One picks a column of kScanRows by modifier, and another maps a character typed with Alt.
 * The last pairs the terminal's own key strings with fixed scan codes, in the order the
 * capabilities come.
 */
#include "ui/input_key_tables.h"

#include "platform/dos_case.h"

#include <string>
#include <utility>
#include <vector>

namespace ui {
namespace key_tables {

// The key must be 0 to kSpecialCount - 1; kNoSpecial (-1) would index outside kScanRows.
KeyPair special_pair(int key, int mods) {
  const ScanRow& row = kScanRows[static_cast<std::size_t>(key)];
  std::uint8_t scan = row.plain;
  // One modifier wins: Ctrl-Shift-Up (mods 5) takes the ctrl column, 141.
  if (mods & kModAlt) {
    scan = row.alt;
  } else if (mods & kModCtrl) {
    scan = row.ctrl;
  } else if (mods & kModShift) {
    scan = row.shift;
  }
  return {0, scan};
}

std::uint8_t alt_scan(std::uint8_t c) {
  // Index plus 16 is the scan code, so the zeros must keep their number: A at 14 gives 30, Z at 28
  // gives 44.
  static constexpr char kLetters[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
  c = static_cast<std::uint8_t>(dos::to_upper(static_cast<int>(c)));
  // Without this test a zero c would match the filler and return 26.
  if (c >= 'A' && c <= 'Z') {
    for (std::size_t i = 0; i < sizeof kLetters - 1; ++i) {
      if (kLetters[i] == c) return static_cast<std::uint8_t>(16 + i);
    }
  }
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(120 + c - '1');
  switch (c) {
    case '0': return 129;
    case '-': return 130;
    case '=': return 131;
    case '[': return 26;
    case ']': return 27;
    case ';': return 39;
    case '\'': return 40;
    case '`': return 41;
    case '\\': return 43;
    case ',': return 51;
    case '.': return 52;
    case '/': return 53;
    case 0x7F:
    case 0x08: return kScanBackspace;
    case '\r': return kScanEnter;
    case '\t': return 165;
    default: return 0;
  }
}

}  // namespace key_tables

std::vector<KeyString> key_strings_from_terminfo(
    const std::vector<std::pair<std::string, std::string>>& capabilities) {
  struct Named {
    const char* name;
    std::uint8_t scan;
  };
  static constexpr Named kNames[] = {
      {"kf1", 59}, {"kf2", 60}, {"kf3", 61}, {"kf4", 62}, {"kf5", 63}, {"kf6", 64},
      {"kf7", 65}, {"kf8", 66}, {"kf9", 67}, {"kf10", 68},
      {"kcuu1", kScanUp}, {"kcud1", kScanDown}, {"kcub1", kScanLeft}, {"kcuf1", kScanRight},
      {"khome", kScanHome}, {"kend", kScanEnd}, {"kich1", kScanIns}, {"kdch1", kScanDel},
      {"kpp", kScanPgUp}, {"knp", kScanPgDn}, {"kLFT5", kScanCtrlLeft},
      {"kRIT5", kScanCtrlRight}, {"kcbt", 15},
  };
  std::vector<KeyString> out;
  for (const auto& [name, bytes] : capabilities) {
    // Keeps strings of 1 to 63 bytes, below the decoder's sequence limit.
    if (bytes.empty() || bytes.size() >= kMaxSequenceLength) continue;
    for (const Named& n : kNames) {
      if (name == n.name) out.push_back({bytes, {0, n.scan}});
    }
  }
  return out;
}

}  // namespace ui
