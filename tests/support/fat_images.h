// Disk images for the image-drive tests, made and checked by the Debian
// tools a user would run beside the program: mkfs.fat and fsck.fat
// (dosfstools) and mdir, mtype, mattrib, mlabel (mtools).
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace test {

enum class FatImageKind {
  kFloppy360,   // FAT12, 360 KB
  kFloppy1440,  // FAT12, 1.44 MB
  kDisk32M,     // FAT16, 32 MB
};

inline const char* fat_image_kind_name(FatImageKind kind) {
  switch (kind) {
    case FatImageKind::kFloppy360: return "Floppy360";
    case FatImageKind::kFloppy1440: return "Floppy1440";
    case FatImageKind::kDisk32M: return "Disk32M";
  }
  return "?";
}

// Formats a new image `name` in `dir` with mkfs.fat; aborts the test
// binary when the tool is missing or fails (scripts/setup.sh installs it).
std::string make_fat_image(const TempDir& dir, const std::string& name, FatImageKind kind,
                           const std::string& label = "");

// Runs a shell command; its exit status, with standard output and error
// in `output`.
int run_command(const std::string& command, std::string* output = nullptr);
// `text` quoted for the shell.
std::string shell_quote(const std::string& text);

// The whole of a host file (an image, say) as it is now; "" when it cannot
// be read.
std::string read_host_file(const std::string& path);

// fsck.fat -n on the image: true when it finds nothing to mend; its
// report in `report`.
bool fsck_clean(const std::string& image, std::string* report = nullptr);

// An entry as mdir and mattrib show it.
struct MtoolsEntry {
  std::string name;  // "NAME.EXT" as mdir prints it
  bool directory = false;
  unsigned long size = 0;
  std::string stamp;       // "YYYY-MM-DD HH:MM"
  std::string attributes;  // "RHSA" letters that are set, in that order
};
// The entries of a directory of the image ("::/SUB"), "." and ".." left
// out, hidden and system ones included.
std::vector<MtoolsEntry> mtools_list(const std::string& image, const std::string& directory);
// A file's bytes as mtype gives them.
std::string mtools_read(const std::string& image, const std::string& path);
// The label as mlabel -s shows it, blanks at the end dropped ("" for none).
std::string mtools_label(const std::string& image);
// mcopy of a host file into the image.
void mtools_put(const std::string& image, const std::string& host_file, const std::string& path);

}  // namespace test
