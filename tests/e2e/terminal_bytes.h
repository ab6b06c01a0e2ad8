// What end-to-end tests on directories of hostile names check in the bytes
// fm sends and read off the directory: that no byte reached the terminal
// raw (every character sent is the glyph of a code of the cell buffer),
// and the DOS name a host name shows under.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_names.h"
#include "ui/cp437.h"

namespace e2e {

// What in the bytes sent to the terminal is not the renderer's own: the
// first problem with its place, "" when there is none.
inline std::string raw_bytes_in(const std::string& out) {
  auto problem = [&](std::size_t at, const char* what) {
    const std::size_t from = at < 16 ? 0 : at - 16;
    std::string near;
    for (std::size_t k = from; k < std::min(out.size(), at + 16); ++k) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(out[k]));
      near += hex;
    }
    return std::string(what) + " at byte " + std::to_string(at) + ": " + near;
  };
  for (std::size_t i = 0; i < out.size();) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1b) {
      if (i + 1 >= out.size()) return problem(i, "a lone Esc");
      const char kind = out[i + 1];
      if (kind == '[') {
        std::size_t k = i + 2;
        while (k < out.size() && out[k] >= 0x30 && out[k] <= 0x3f) ++k;
        while (k < out.size() && out[k] >= 0x20 && out[k] <= 0x2f) ++k;
        if (k >= out.size() || out[k] < 0x40 || out[k] > 0x7e) return problem(i, "a broken CSI");
        i = k + 1;
      } else if ((kind == '(' || kind == ')') && i + 2 < out.size() &&
                 (out[i + 2] == 'B' || out[i + 2] == '0')) {
        i += 3;
      } else if (kind == '=' || kind == '>' || kind == '7' || kind == '8') {
        i += 2;
      } else {
        return problem(i, "an escape sequence the renderer never sends");
      }
      continue;
    }
    if (c < 0x20 && c != '\r' && c != '\n') return problem(i, "a control byte");
    if (c == 0x7f) return problem(i, "DEL");
    if (c < 0x80) {
      ++i;
      continue;
    }
    // UTF-8: the length from the lead byte, continuation bytes, shortest form.
    const int length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    if (length == 0 || c > 0xf4 || i + length > out.size()) return problem(i, "bad UTF-8");
    unsigned code = c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(out[i + k]);
      if ((next & 0xc0) != 0x80) return problem(i, "bad UTF-8");
      code = (code << 6) | (next & 0x3f);
    }
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
        (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
      return problem(i, "bad UTF-8");
    if (code >= 0x80 && code <= 0x9f) return problem(i, "a C1 control");
    if (code == 0x200e || code == 0x200f || (code >= 0x202a && code <= 0x202e) ||
        (code >= 0x2066 && code <= 0x2069))
      return problem(i, "a bidirectional control");
    // A character that passed the glyph table as itself (a euro sign of a
    // host name, say) is one no code of the table shows.
    if (ui::cp437_code(code) == 0) return problem(i, "a character outside the glyph table");
    i += length;
  }
  return {};
}

// The DOS name a host name of the fixture directory shows under.
inline std::string dos_name_of(const std::string& dir, const std::string& host_name) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename());
  const dos::DirIndex index = dos::build_dir_index(names);
  for (std::size_t i = 0; i < index.host_names.size(); ++i)
    if (index.host_names[i] == host_name) return index.dos_names[i];
  return {};
}

}  // namespace e2e
