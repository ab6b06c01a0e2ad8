// Settings files for the end-to-end tests: the record with the commands a
// test needs, written as FM.CFG where FMFILES will name it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/settings.h"

namespace e2e {

template <std::size_t N>
void set_text(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// The defaults, without the start-up screen's wait.
inline app::Settings quick_settings() {
  app::Settings s = app::settings_defaults();
  s.skip_startup_wait = 1;
  return s;
}

inline void set_udk(app::Settings& s, int index, const std::string& prototype, bool pause = false,
                    bool read = false) {
  app::UdkEntry& e = s.udk_table[index];
  set_text(e.prototype, prototype);
  e.defined = 1;
  e.pause = pause;
  e.read = read;
}

inline void set_point_and_go(app::Settings& s, int index, const std::string& extensions,
                             const std::string& prototype) {
  app::PointAndGoEntry& e = s.point_and_go_table[index];
  set_text(e.extensions, extensions);
  set_text(e.prototype, prototype);
  e.defined = 1;
}

// FM.CFG in the directory (made when missing), the record byte for byte.
inline void write_settings_file(const std::string& dir, const app::Settings& s) {
  std::filesystem::create_directories(dir);
  std::FILE* file = std::fopen((dir + "/" + app::kSettingsFileName).c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(&s, 1, sizeof s, file), sizeof s);
  std::fclose(file);
}

}  // namespace e2e
