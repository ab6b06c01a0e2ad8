// What the benchmarks that run build/fm in a pseudo-terminal share: a
// drive of numbered files and an FM.CFG that skips the start-up screen.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/settings.h"
#include "e2e/harness.h"

namespace bench {

struct PtyFixture {
  std::string base, drive, files;
  ~PtyFixture() {
    std::error_code ignored;
    if (!base.empty()) std::filesystem::remove_all(base, ignored);
  }
};

// FILE0000.DAT ... in `drive`, FM.CFG with the start-up wait bypassed and
// room for every file in `files`; false when something cannot be made.
inline bool prepare(PtyFixture& f, int count) {
  char pattern[] = "/tmp/fm-pty-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return false;
  f.base = pattern;
  f.drive = f.base + "/drive";
  f.files = f.base + "/files";
  std::filesystem::create_directories(f.drive);
  std::filesystem::create_directories(f.files);
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, "/FILE%04d.DAT", i);
    int fd = ::open((f.drive + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    ::close(fd);
  }
  app::Settings s = app::settings_defaults();
  s.skip_startup_wait = 1;
  s.files_per_window = 2515;  // no capacity message over the first frame
  std::FILE* file = std::fopen((f.files + "/" + app::kSettingsFileName).c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(&s, 1, sizeof s, file) == sizeof s;
  return std::fclose(file) == 0 && ok;
}

inline e2e::LaunchOptions launch(const PtyFixture& f) {
  e2e::LaunchOptions o;
  o.drives = "C=" + f.drive;
  o.env = {{"FMFILES", f.files}};
  return o;
}

// "Ready!" on the status line and the first and last entry rows drawn.
inline bool first_frame(const e2e::Terminal& t) {
  return t.row(24).find("Ready!") != std::string::npos &&
         t.row(7).find("FILE0000.DAT") != std::string::npos &&
         t.row(23).find(".DAT") != std::string::npos;
}

// Bytes the program writes after `key` until the screen has settled: the
// condition holds, the input is read, and nothing comes for 200 ms.
template <typename Done>
long bytes_for_key(e2e::Terminal& t, std::string_view key, Done done) {
  std::size_t before = t.output().size();
  t.send(key);
  if (!t.wait_for([&] { return done() && t.unread_input() == 0; })) return -1;
  for (;;) {
    std::size_t seen = t.output().size();
    t.wait_for([&] { return t.output().size() != seen; }, 200);
    if (t.output().size() == seen) break;
  }
  return static_cast<long>(t.output().size() - before);
}

}  // namespace bench
