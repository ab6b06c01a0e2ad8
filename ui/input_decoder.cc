#include "ui/input_decoder.h"

#include <array>

#include "ui/host_text.h"
#include "ui/input_key_tables.h"

namespace ui {
namespace {

using Bytes = std::span<const std::uint8_t>;

using namespace key_tables;

constexpr std::uint8_t kEsc = 0x1B;

// The pair for a single ASCII byte.
KeyPair ascii_pair(std::uint8_t c) {
  if (c == 0x7F || c == 0x08) return {8, kScanBackspace};
  if (c == 0) return {0, 3};  // Ctrl-@ (Ctrl-Space)
  if (c == kEsc) return {kEsc, kScanEsc};
  if (c == '\r') return {13, kScanEnter};
  return {c, 0};
}

// Result of a step, before the key id becomes a pair.
struct Step {
  DecodeAnswer answer = DecodeAnswer::kNotMine;
  std::size_t length = 0;
  int key = kNoSpecial;
  int mods = 0;
  KeyPair pair;
  MouseReport mouse;
  char32_t text = 0;
};

Step make_step(DecodeAnswer answer, std::size_t length) {
  Step s;
  s.answer = answer;
  s.length = length;
  return s;
}
Step need_more() { return make_step(DecodeAnswer::kNeedMore, 0); }
Step not_mine(std::size_t length) { return make_step(DecodeAnswer::kNotMine, length); }
Step special(std::size_t length, int key, int mods) {
  Step s = make_step(DecodeAnswer::kKey, length);
  s.key = key;
  s.mods = mods;
  return s;
}
Step pair_step(std::size_t length, KeyPair pair) {
  Step s = make_step(DecodeAnswer::kKey, length);
  s.pair = pair;
  return s;
}

// xterm modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
int xterm_mods(int parameter) {
  if (parameter < 2 || parameter > 16) return 0;
  int bits = parameter - 1;
  int mods = bits & (kModShift | kModAlt | kModCtrl);
  if (bits & 8) mods |= kModAlt;
  return mods;
}

// Mouse button byte (without the X10 offset of 32) to a report.
Step mouse_step(std::size_t length, int b, bool release, int x, int y) {
  int column = x > 0 ? x - 1 : 0;
  int row = y > 0 ? y - 1 : 0;
  if (b & 64) {
    // The wheel scrolls like the cursor keys; sideways wheels mean nothing.
    if (release || (b & 2)) return not_mine(length);
    return special(length, (b & 1) ? kDown : kUp, 0);
  }
  if (b & 128) return not_mine(length);  // buttons 8 to 11
  Step s = make_step(DecodeAnswer::kMouse, length);
  s.mouse.row = row;
  s.mouse.column = column;
  int button = b & 3;
  if (release) {
    s.mouse.action = MouseAction::kRelease;
    s.mouse.button = button == 3 ? kMouseButtonsAll : button;
  } else if ((b & 32) || button == 3) {
    s.mouse.action = MouseAction::kMotion;
  } else {
    s.mouse.action = MouseAction::kPress;
    s.mouse.button = button;
  }
  return s;
}

// Parameters of a control sequence, at most four numbers (capped).
struct Params {
  std::array<int, 4> value{};
  int count = 0;
  bool bad = false;  // more than four, or a private marker
  bool is_private = false;
};

Params parse_params(Bytes p) {
  Params out;
  if (p.empty()) return out;
  if (p[0] >= '<' && p[0] <= '?') {
    out.is_private = true;
    p = p.subspan(1);
  }
  out.count = 1;
  for (std::uint8_t c : p) {
    if (c == ';') {
      if (out.count == 4) {
        out.bad = true;
        return out;
      }
      ++out.count;
    } else if (c >= '0' && c <= '9') {
      int& v = out.value[static_cast<std::size_t>(out.count - 1)];
      if (v < 10000) v = v * 10 + (c - '0');
    } else {
      out.bad = true;
    }
  }
  return out;
}

// X10 mouse: CSI M and three bytes offset by 32.
Step decode_x10_mouse(Bytes b, bool timed_out) {
  if (b.size() < 6) return timed_out ? not_mine(b.size()) : need_more();
  if (b[3] < 32 || b[4] < 32 || b[5] < 32) return not_mine(3);
  int button = b[3] - 32;
  bool release = (button & 3) == 3 && !(button & (32 | 64));
  return mouse_step(6, button, release, b[4] - 32, b[5] - 32);
}

// A complete CSI: parameters `p`, intermediates, the final byte.
Step resolve_csi(std::size_t length, const Params& params, std::uint8_t final) {
  if (params.bad) return not_mine(length);
  const auto& v = params.value;
  if (params.is_private) return not_mine(length);
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    int mods = final == '^' ? kModCtrl : final == '$' ? kModShift
             : final == '@' ? (kModCtrl | kModShift) : 0;
    if (final == '~' && params.count >= 2) mods = xterm_mods(v[1]);
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == v[0]) return special(length, k.key, k.mods | mods);
    }
    return not_mine(length);  // includes the bracketed-paste markers 200, 201
  }
  if (final == 'M' && params.count == 3) {  // urxvt mouse
    int b = v[0] - 32;
    if (b < 0) return not_mine(length);
    return mouse_step(length, b, (b & 3) == 3 && !(b & (32 | 64)), v[1], v[2]);
  }
  for (const LetterKey& k : kLetterKeys) {
    if (k.final != final) continue;
    int mods = k.mods;
    if (params.count >= 2) {
      mods |= xterm_mods(v[1]);
    } else if (params.count == 1 && v[0] >= 2) {
      mods |= xterm_mods(v[0]);  // older xterm: CSI 5 D
    }
    return special(length, k.key, mods);
  }
  return not_mine(length);
}

// After Esc [.
Step decode_csi(Bytes b, bool timed_out) {
  if (b.size() < 3) return need_more();
  if (b[2] == '[') {  // Linux console F1..F5
    if (b.size() < 4) return timed_out ? not_mine(3) : need_more();
    if (b[3] >= 'A' && b[3] <= 'E') return special(4, kF1 + (b[3] - 'A'), 0);
    return not_mine(b[3] >= 0x20 && b[3] < 0x7F ? 4 : 3);
  }
  if (b[2] == 'M') return decode_x10_mouse(b, timed_out);
  bool sgr_mouse = b[2] == '<';
  bool is_private = b[2] >= '<' && b[2] <= '?';
  std::size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  std::size_t params_end = i;
  // rxvt ends Shift-keys with '$', which is otherwise an intermediate byte
  // (as in a terminal's answers, which have a private marker).
  if (i < b.size() && b[i] == '$' && i > 2 && !is_private) {
    return resolve_csi(i + 1, parse_params(b.subspan(2, params_end - 2)), '$');
  }
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i >= kMaxSequenceLength) return not_mine(kMaxSequenceLength);
  if (i == b.size()) return timed_out ? not_mine(i) : need_more();
  std::uint8_t final = b[i];
  if (final < 0x40 || final > 0x7E) return not_mine(i);  // broken off
  std::size_t length = i + 1;
  Params params = parse_params(b.subspan(2, params_end - 2));
  if (params_end != i) return not_mine(length);  // intermediates: no key has them
  if (sgr_mouse) {
    if (params.bad || params.count != 3 || (final != 'M' && final != 'm')) return not_mine(length);
    return mouse_step(length, params.value[0], final == 'm', params.value[1], params.value[2]);
  }
  return resolve_csi(length, params, final);
}

// After Esc O.
Step decode_ss3(Bytes b, bool timed_out) {
  if (b.size() < 3) return timed_out ? pair_step(2, {0, alt_scan('O')}) : need_more();
  std::size_t i = 2;
  int mods = 0;
  // Older xterm puts the modifier between O and the final: Esc O 5 P.
  while (i < b.size() && i < 6 && b[i] >= '0' && b[i] <= '9') {
    mods = xterm_mods(b[i] - '0');
    ++i;
  }
  if (i == b.size()) return timed_out ? not_mine(i) : need_more();
  std::uint8_t final = b[i];
  std::size_t length = i + 1;
  if (final < 0x40 || final > 0x7E) {
    return i == 2 ? pair_step(2, {0, alt_scan('O')}) : not_mine(i);
  }
  for (const LetterKey& k : kSs3CtrlArrows) {
    if (k.final == final) return special(length, k.key, k.mods | mods);
  }
  for (const KeypadChar& k : kKeypadChars) {
    if (k.final == final) return pair_step(length, k.pair);
  }
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final && k.mods == 0) return special(length, k.key, mods);
  }
  return not_mine(length);
}

// Input that starts with Esc.
Step decode_escape(Bytes b, bool timed_out) {
  if (b.size() == 1) return timed_out ? pair_step(1, ascii_pair(kEsc)) : need_more();
  std::uint8_t c = b[1];
  if (c == '[') {
    if (b.size() == 2 && timed_out) return pair_step(2, {0, alt_scan('[')});
    return decode_csi(b, timed_out);
  }
  if (c == 'O') return decode_ss3(b, timed_out);
  if (c == kEsc) {
    // Esc Esc [ ... is Alt with a key sequence (rxvt); else the first Esc
    // stands alone.
    if (b.size() == 2) return timed_out ? pair_step(1, ascii_pair(kEsc)) : need_more();
    if (b[2] != '[' && b[2] != 'O') return pair_step(1, ascii_pair(kEsc));
    Step inner = decode_escape(b.subspan(1), timed_out);
    if (inner.answer == DecodeAnswer::kNeedMore) return inner;
    if (inner.answer == DecodeAnswer::kKey && inner.key != kNoSpecial && inner.length > 2) {
      inner.mods |= kModAlt;
      ++inner.length;
      return inner;
    }
    return pair_step(1, ascii_pair(kEsc));
  }
  if (c >= 0x20 && c < 0x7F) return pair_step(2, {0, alt_scan(c)});
  if (c == 0x7F || c == 0x08 || c == '\r' || c == '\t') return pair_step(2, {0, alt_scan(c)});
  return pair_step(1, ascii_pair(kEsc));
}

// A UTF-8 character: text when it is a well-formed printable one, else
// skipped (with a byte that is not one).
Step decode_non_ascii(Bytes b, bool timed_out) {
  std::uint8_t lead = b[0];
  std::size_t need = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
  std::size_t i = 1;
  while (i < need && i < b.size() && (b[i] & 0xC0) == 0x80) ++i;
  if (i < need && i == b.size() && !timed_out) return need_more();
  if (i < need || need == 1) return not_mine(i);
  std::size_t at = 0;
  const std::string_view bytes(reinterpret_cast<const char*>(b.data()), i);
  const char32_t c = next_utf8(bytes, at);
  if (c == kNotUtf8 || !printable_character(c)) return not_mine(i);
  Step s = make_step(DecodeAnswer::kText, i);
  s.text = c;
  return s;
}

// A byte with the eighth bit set as Alt and the character below it, as
// Esc and the character would be; Alt with a control character is skipped.
Step decode_meta_byte(std::uint8_t byte) {
  const auto c = static_cast<std::uint8_t>(byte & 0x7F);
  if (c < 0x20 && c != 0x08 && c != '\r' && c != '\t') return not_mine(1);
  return pair_step(1, {0, alt_scan(c)});
}

Step decode_step(Bytes b, bool timed_out, bool eighth_bit_meta) {
  std::uint8_t c = b[0];
  if (c == kEsc) return decode_escape(b, timed_out);
  if (c >= 0x80) return eighth_bit_meta ? decode_meta_byte(c) : decode_non_ascii(b, timed_out);
  return pair_step(1, ascii_pair(c));
}

// The longest key string that the input starts with; need-more when the
// input could still become one.
Step match_key_strings(Bytes b, bool timed_out, std::span<const KeyString> key_strings) {
  Step best = not_mine(0);
  bool could_grow = false;
  for (const KeyString& k : key_strings) {
    std::size_t n = k.bytes.size();
    if (n == 0) continue;
    std::size_t common = 0;
    while (common < n && common < b.size() &&
           b[common] == static_cast<std::uint8_t>(k.bytes[common])) {
      ++common;
    }
    if (common == n && n > best.length) best = pair_step(n, k.key);
    if (common == b.size() && common < n) could_grow = true;
  }
  if (could_grow && !timed_out) return need_more();
  return best;
}

}  // namespace

Decoded decode_input(Bytes bytes, bool timed_out, std::span<const KeyString> key_strings,
                     bool eighth_bit_meta) {
  Decoded out;
  if (bytes.empty()) return out;
  Step step = match_key_strings(bytes, timed_out, key_strings);
  if (step.answer == DecodeAnswer::kNotMine) step = decode_step(bytes, timed_out, eighth_bit_meta);
  if (step.answer == DecodeAnswer::kNeedMore && bytes.size() >= kMaxSequenceLength) {
    step = not_mine(1);
  }
  out.answer = step.answer;
  out.length = step.length;
  out.key = step.key == kNoSpecial ? step.pair : special_pair(step.key, step.mods);
  out.mouse = step.mouse;
  out.text = step.text;
  return out;
}

}  // namespace ui
