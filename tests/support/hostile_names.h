// A directory of host names meant to break a file manager: every byte from
// 1 to 255 a Linux name may hold, newlines, Esc and C1 sequences, bytes
// that are not UTF-8, U+202E, names that differ only in case, 300 names
// that share their first six characters, 255-byte names, names a shell or
// a command line would take for something else, and links to a file, to a
// directory, to nothing and to each other (the last two listed as empty
// files, the links themselves).  Every regular file holds text
// of its own (its number), so a copy or a command can be traced back to
// the file it came from.  Header only: the end-to-end tests build it too.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace test {

struct HostileFixture {
  std::vector<std::string> files;   // regular file names, in the order made
  std::vector<std::string> links;   // links that lead to a file or a directory
  std::vector<std::string> dangling;  // dangling and looping links (empty files)
  std::string directory = "sub";    // a plain directory among them
};

// The contents the fixture gives file number `index`.
inline std::string hostile_contents(std::size_t index) {
  return "contents of hostile file " + std::to_string(index) + "\n";
}

// The names, without making anything.
inline std::vector<std::string> hostile_file_names() {
  std::vector<std::string> names;
  for (int byte = 1; byte <= 255; ++byte) {
    if (byte == '/') continue;
    names.push_back("b" + std::string(1, static_cast<char>(byte)) + std::to_string(byte));
  }
  // clang-format off
  for (const char* name :
       {"\n", "line\nbreak.txt", "\r\n", "\x1b[2J\x1b[31mred.txt", "\x1b]0;PWNED\x07.txt",
        "\x1b]52;c;cHduZWQ=\x07", "\x1bP+q544e\x1b\\", "\x9b" "2J", "\xc2\x9b" "31m",
        "\x1b[?1049l\x1b[?25h", "\xff\xfe", "\xc3(", "\xed\xa0\x80.txt", "\xe2\x80\xae" "txt.exe",
        "a.txt", "A.TXT", "A.txt", "readme", "README", "ReadMe", "-rf", "--help", "*.*", "*", "?",
        "$(touch pwned)", "`touch pwned`.txt", "; rm -rf x", "|cat", "a b c.txt", "'quote'",
        "\"dq\"", "\\back\\slash", ".hidden", "..dots", "...", "trailing.", "CON", "nul.txt",
        "PRN.DAT", "x.txtx"})
    names.emplace_back(name);
  // clang-format on
  char numbered[32];
  for (int i = 0; i < 300; ++i) {
    std::snprintf(numbered, sizeof numbered, "collide_%03d.txt", i);
    names.emplace_back(numbered);
  }
  names.push_back(std::string(255, 'L'));
  names.push_back(std::string(251, 'M') + ".txt");
  std::string wide;
  while (wide.size() + 3 <= 255) wide += "\xe2\x82\xac";  // the euro sign, 3 bytes each
  names.push_back(wide);
  return names;
}

// Makes the fixture in `dir` (an existing host directory).  False when
// something cannot be made.
inline bool make_hostile_directory(const std::string& dir, HostileFixture& made) {
  made = HostileFixture{};
  made.files = hostile_file_names();
  for (std::size_t i = 0; i < made.files.size(); ++i) {
    std::FILE* f = std::fopen((dir + "/" + made.files[i]).c_str(), "wb");
    if (!f) return false;
    const std::string text = hostile_contents(i);
    std::fwrite(text.data(), 1, text.size(), f);
    if (std::fclose(f) != 0) return false;
  }
  if (::mkdir((dir + "/" + made.directory).c_str(), 0755) != 0) return false;
  struct Link {
    const char* name;
    const char* target;
    bool leads;  // to a file or a directory
  };
  const Link links[] = {
      {"link to file", "a.txt", true},       {"link to dir", "sub", true},
      {"dangling", "nowhere at all", false}, {"loop one", "loop two", false},
      {"loop two", "loop one", false},       {"sub/up", "..", true},
  };
  for (const Link& l : links) {
    if (::symlink(l.target, (dir + "/" + l.name).c_str()) != 0) return false;
    (l.leads ? made.links : made.dangling).emplace_back(l.name);
  }
  return true;
}

// A volume label with control bytes for the drive whose root is `root`.
inline bool set_hostile_label(const std::string& root) {
  const char label[] = "\x1b[2J\x07\x9b\n";
  return ::setxattr(root.c_str(), "user.DOSLABEL", label, sizeof label - 1, 0) == 0;
}

}  // namespace test
