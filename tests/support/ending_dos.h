// A DOS layer for tests of the program's end: the host DOS over a
// temporary drive C:, wrapped so that terminate throws `ProgramEnded`
// instead of ending the test binary, and Print String is recorded.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_dos.h"
#include "support/dos_wrapper.h"
#include "support/temp_dir.h"

namespace test {

struct ProgramEnded {
  int code = 0;
};

class EndingDos : public DosWrapper {
 public:
  using DosWrapper::DosWrapper;
  void print_string(std::string_view text) override { printed.emplace_back(text); }
  [[noreturn]] void terminate(int code) override { throw ProgramEnded{code}; }
  std::vector<std::string> printed;
};

// Installs an EndingDos for the test's lifetime and puts the previous one
// and the process's working directory back afterwards.
class EndingDosScope {
 public:
  EndingDosScope()
      : cwd_(std::filesystem::current_path()),
        host_(std::make_unique<dos::HostDos>(dos::mount_host_drives({{2, dir.path()}}))),
        wrapper_(*host_) {
    dos::set_dos(&wrapper_);
  }
  ~EndingDosScope() {
    dos::set_dos(nullptr);
    std::filesystem::current_path(cwd_);
  }
  EndingDos& dos() { return wrapper_; }
  TempDir dir;  // drive C:

 private:
  std::filesystem::path cwd_;
  std::unique_ptr<dos::HostDos> host_;
  EndingDos wrapper_;
};

}  // namespace test
