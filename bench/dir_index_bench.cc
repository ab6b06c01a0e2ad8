// Time to index one directory of 100,000 host names: a mix of valid 8.3
// names, long names sharing one prefix and extension (the worst case for
// alias collisions) and case variants that force aliases.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_names.h"

int main() {
  constexpr int kNames = 100000;
  std::vector<std::string> names;
  names.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    switch (i % 4) {
      case 0: names.push_back("f" + std::to_string(i) + ".txt"); break;
      case 1: names.push_back("photo from the holidays " + std::to_string(i) + ".jpeg"); break;
      case 2: names.push_back("F" + std::to_string(i - 2) + ".TXT"); break;
      default: names.push_back(".config-" + std::to_string(i)); break;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const dos::DirIndex index = dos::build_dir_index(names);
  const auto built = std::chrono::steady_clock::now();
  std::size_t found = 0;
  for (const std::string& name : index.dos_names) found += index.find_host(name) != nullptr;
  const auto looked_up = std::chrono::steady_clock::now();
  const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
  std::printf("dir_index: %d names indexed in %.1f ms, %zu lookups in %.1f ms\n", kNames,
              ms(built - start), found, ms(looked_up - built));
  return found == index.host_names.size() ? 0 : 1;
}
