/*
 * Makes, checks and inspects FAT disk images by running mkfs.fat, fsck.fat and the mtools programs
 * through the shell. The helpers build a command line, quote variable arguments with shell_quote,
 * and pass it to run_command, which collects the output and exit code. The listing and label
 * helpers then pick their answers out of the printed text, so they depend on the column layout of
 * those tools. Making an image or copying a file into it aborts the test binary on failure,
 * because later steps would have nothing valid to work on.
 */
#include "support/fat_images.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace test {
namespace {

// mkfs.fat and fsck.fat live in sbin, which a user's PATH may lack.
std::string dosfstools(const std::string& name) {
  // The first executable match wins. If none is found, the bare name leaves the search to the
  // shell's PATH.
  for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string path = std::string(dir) + name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return name;
}

// mtools refuses odd geometries unless told not to check them.
const char* kMtools = "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=0 ";

std::string trim(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

}  // namespace

// Inside single quotes the shell treats all but the quote itself as plain text. A quote therefore
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'. Empty text
// gives '', still one argument.
std::string shell_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Reads in binary, so bytes come back unconverted. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the exit code, or -1 when the shell could not be started or ended by a signal. The
// output is read to its end before pclose, so a command that prints more than the pipe holds does
// not block. `output` may be null, and stays unchanged if popen fails.
int run_command(const std::string& command, std::string* output) {
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string make_fat_image(const TempDir& dir, const std::string& name, FatImageKind kind,
                           const std::string& label) {
  const std::string path = dir / name;
  std::string options;
  // The sizes are in blocks of 1024 bytes, so 32768 makes 32 MiB. That disk has FAT16 forced,
  // while the floppies leave the FAT width to mkfs.fat.
  switch (kind) {
    case FatImageKind::kFloppy360: options = "-C " + shell_quote(path) + " 360"; break;
    case FatImageKind::kFloppy1440: options = "-C " + shell_quote(path) + " 1440"; break;
    case FatImageKind::kDisk32M: options = "-F 16 -C " + shell_quote(path) + " 32768"; break;
  }
  if (!label.empty()) options = "-n " + shell_quote(label) + " " + options;
  std::string output;
  // The fixed volume ID keeps the serial number the same from run to run.
  if (run_command(dosfstools("mkfs.fat") + " -i 1234ABCD " + options, &output) != 0) {
    std::fprintf(stderr, "mkfs.fat failed: %s\n", output.c_str());
    std::abort();
  }
  return path;
}

// The -n option makes the check read-only, so the image can go on being used afterwards. An exit
// code of zero means no errors were found.
bool fsck_clean(const std::string& image, std::string* report) {
  return run_command(dosfstools("fsck.fat") + " -n " + shell_quote(image), report) == 0;
}

// Joins two listings: mdir gives names, sizes and times, and mattrib gives the attributes, matched
// by name. Entries keep mdir's order.
std::vector<MtoolsEntry> mtools_list(const std::string& image, const std::string& directory) {
  std::string listing;
  run_command(
      std::string(kMtools) + "mdir -a -i " + shell_quote(image) + " " + shell_quote(directory),
      &listing);
  std::string attributes;
  run_command(std::string(kMtools) + "mattrib -i " + shell_quote(image) + " " +
                  shell_quote(directory + "/*"),
              &attributes);
  std::vector<MtoolsEntry> entries;
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // "NAME     EXT      size YYYY-MM-DD  HH:MM" with the name in 8
    // columns and the extension in 3.
    if (line.size() < 23 || line[8] != ' ' || line[0] == ' ') continue;
    std::istringstream rest(line.substr(12));
    std::string size, date, time;
    rest >> size >> date >> time;
    // Headings and totals can pass the column test, so a line counts as an entry only if its
    // second field looks like a date.
    if (date.size() != 10 || date[4] != '-') continue;
    MtoolsEntry entry;
    entry.name = trim(line.substr(0, 8));
    const std::string ext = trim(line.substr(9, 3));
    if (!ext.empty()) entry.name += "." + ext;
    // The links to the directory itself and its parent are dropped, so an empty subdirectory gives
    // an empty list.
    if (entry.name == "." || entry.name == "..") continue;
    entry.directory = size == "<DIR>";
    if (!entry.directory) entry.size = std::stoul(size);
    // mdir writes the hours before ten with one digit (" 0:04").
    if (time.size() == 4) time.insert(0, 1, '0');
    entry.stamp = date + " " + time;
    entries.push_back(entry);
  }
  // mattrib: "  A  SHR     ::/PATH" (archive in column 2; system, hidden,
  // read-only in 5 to 7).
  std::istringstream attribute_lines(attributes);
  while (std::getline(attribute_lines, line)) {
    const std::size_t at = line.find("::/");
    if (at == std::string::npos || line.size() < 8) continue;
    std::string path = line.substr(at);
    // Only the part after the last slash is compared, since the entries hold bare names.
    const std::string leaf = path.substr(path.find_last_of('/') + 1);
    for (MtoolsEntry& entry : entries) {
      std::string upper;
      for (char c : leaf) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      std::string mine;
      for (char c : entry.name) mine += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
      // Both names were raised to upper case first, so a difference in letter case between the
      // listings does not lose the attributes.
      if (mine != upper) continue;
      // Letters are added in the fixed order R, H, S, A, whatever their columns, so a read-only
      // file with the archive bit gives "RA".
      if (line[7] == 'R') entry.attributes += 'R';
      if (line[6] == 'H') entry.attributes += 'H';
      if (line[5] == 'S') entry.attributes += 'S';
      if (line[2] == 'A') entry.attributes += 'A';
    }
  }
  return entries;
}

std::string mtools_read(const std::string& image, const std::string& path) {
  std::string out;
  run_command(std::string(kMtools) + "mtype -i " + shell_quote(image) + " " + shell_quote(path) +
                  " 2>/dev/null",
              &out);
  return out;
}

// A volume without a label prints no such line, which gives an empty string.
std::string mtools_label(const std::string& image) {
  std::string out;
  run_command(std::string(kMtools) + "mlabel -s -i " + shell_quote(image) + " ::", &out);
  const std::string prefix = " Volume label is ";
  const std::size_t at = out.find(prefix);
  if (at == std::string::npos) return "";
  return trim(out.substr(at + prefix.size()));
}

// The -o option overwrites an existing file without a prompt that would stall the test, and -m
// keeps the host file's modification time.
void mtools_put(const std::string& image, const std::string& host_file, const std::string& path) {
  std::string out;
  if (run_command(std::string(kMtools) + "mcopy -o -m -i " + shell_quote(image) + " " +
                      shell_quote(host_file) + " " + shell_quote(path),
                  &out) != 0) {
    std::fprintf(stderr, "mcopy failed: %s\n", out.c_str());
    std::abort();
  }
}

}  // namespace test
