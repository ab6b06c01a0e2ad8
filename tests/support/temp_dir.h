// A fresh temporary directory for a test, removed with everything in it
// when the object goes out of scope.
#pragma once

#include <string>
#include <string_view>

namespace test {

class TempDir {
 public:
  // Makes a new directory under $TMPDIR (or /tmp).  Aborts the test
  // binary if that fails: no test can run without it.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute host path of the directory, without a trailing slash.
  const std::string& path() const { return path_; }
  // path() + "/" + relative.
  std::string operator/(std::string_view relative) const;

  // Helpers for building fixtures; parent directories are created as
  // needed.  Each aborts on failure, so a fixture is never half-built.
  std::string make_dir(std::string_view relative) const;
  std::string write_file(std::string_view relative, std::string_view content) const;
  // The content of a file.  A file that is missing or cannot be read is a
  // failure of the running test (which goes on with an empty content), not
  // of the whole test binary: it is what a test checks, not its fixture.
  std::string read_file(std::string_view relative) const;

 private:
  std::string path_;
};

// Removes a host path and everything below it; symbolic links are removed,
// never followed.  Returns false if anything was left behind.
bool remove_tree(const std::string& path);

}  // namespace test
