// make_help_file -o OUTPUT SOURCE...: compiles the help text into the
// help file; prints every error and writes nothing when there is one.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "help/tool/help_compiler.h"

// Returns 0 on success, 1 when reading, compiling or writing fails, and 2 for incomplete
// arguments. Sources are compiled in the order given, so the first one supplies the top topic.
int main(int argc, char** argv) {
  std::string output;
  std::vector<help::HelpSource> sources;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // If -o is repeated, the last name counts.
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    if (!in) {
      std::cerr << arg << ": cannot be read\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    sources.push_back({arg, text.str()});
  }
  if (output.empty() || sources.empty()) {
    std::cerr << "usage: make_help_file -o OUTPUT SOURCE...\n";
    return 2;
  }
  help::CompiledHelp compiled = help::compile_help(sources);
  for (const std::string& error : compiled.errors) std::cerr << error << "\n";
  if (!compiled.errors.empty()) return 1;

  // The bytes go to a neighbouring file first, so a failed write leaves an earlier output as it
  // was.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(compiled.bytes.data(), static_cast<std::streamsize>(compiled.bytes.size()));
    // Flushing brings out errors still hidden by buffering; the block then closes the stream
    // before the rename.
    if (!out.flush()) {
      std::cerr << temporary << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  return 0;
}
