// Feeds arbitrary bytes to the image drive as a disk image, walks
// everything it lists, reads every file, then tries each kind of change.
// When the first byte is odd (as the jump of a boot sector is) the image
// file is lengthened with zeros to the size its boot sector gives, so a
// few kilobytes make a whole volume; otherwise it stays as cut as it is.
// Checks: no call crashes or hangs; a volume damaged from the start (its
// FAT, or what the walk of its directories before a change finds) gets no
// byte written; a sound volume stays sound after the drive's own changes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/fat_check.h"
#include "platform/fat_drive.h"
#include "platform/fat_volume.h"

namespace {

std::string g_image;
// Lengthened images stay sparse and small on the disk; larger volumes
// are left cut.
constexpr std::uint64_t kMostLengthened = std::uint64_t{64} << 20;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::string image_bytes() {
  std::ifstream in(g_image, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Visits a directory and what lies below it, a few levels and entries deep.
void walk(dos::Drive& drive, const std::string& directory, int depth) {
  auto listing = drive.read_directory(directory);
  if (!listing.ok()) return;
  int seen = 0;
  for (const dos::DirEntry& entry : listing.value) {
    if (entry.dos_name == "." || entry.dos_name == "..") continue;
    if (++seen > 32) break;
    const std::string path = (directory == "\\" ? "\\" : directory + "\\") + entry.dos_name;
    (void)drive.stat(path);
    if (entry.attributes & dos::kAttrDirectory) {
      if (depth < 3) walk(drive, path, depth + 1);
      continue;
    }
    auto file = drive.open(path, dos::OpenMode::kRead);
    if (!file.ok()) continue;
    char buffer[4096];
    for (int i = 0; i < 16; ++i) {
      auto got = file.value->read(buffer, sizeof buffer);
      if (!got.ok() || got.value == 0) break;
    }
    (void)file.value->close();
  }
}

void try_changes(dos::Drive& drive) {
  std::string text(3000, 'z');
  auto made = drive.create("\\NEW.TXT", 0, dos::CreateMode::kReplace);
  if (made.ok()) {
    auto put = made.value->write(text.data(), text.size());
    (void)made.value->close();
    if (put.ok() && put.value == text.size()) {
      auto back = drive.open("\\NEW.TXT", dos::OpenMode::kRead);
      check(back.ok());
      std::string got(text.size() + 1, '\0');
      auto read = back.value->read(got.data(), got.size());
      check(read.ok() && read.value == text.size() && got.compare(0, text.size(), text) == 0);
    }
  }
  (void)drive.make_directory("\\DIR");
  (void)drive.rename("\\NEW.TXT", "\\DIR\\MOVED.TXT");
  (void)drive.set_label("FUZZ");
  (void)drive.remove("\\DIR\\MOVED.TXT");
  (void)drive.remove_directory("\\DIR");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/fm-fat-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) return 1;
  g_image = std::string(dir) + "/disk.img";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(g_image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (size > 0 && (data[0] & 1) != 0) {
    const std::optional<dos::FatGeometry> geometry = dos::parse_boot_sector(data, size);
    if (geometry && geometry->volume_bytes > size && geometry->volume_bytes <= kMostLengthened)
      check(::truncate(g_image.c_str(), static_cast<off_t>(geometry->volume_bytes)) == 0);
  }
  const std::string before = image_bytes();
  bool damaged_at_start = false;
  bool ready = false;
  {
    dos::FatVolume volume(g_image);
    ready = volume.refresh() == dos::kErrNone;
    damaged_at_start = ready && dos::check_volume_writable(volume) != dos::kErrNone;
  }
  dos::FatImageDrive drive(g_image);
  check(drive.ready() == ready);
  walk(drive, "\\", 0);
  (void)drive.label();
  (void)drive.space();
  try_changes(drive);

  const std::string after = image_bytes();
  if (!ready || damaged_at_start) {
    check(after == before);
  } else {
    dos::FatVolume volume(g_image);
    check(volume.refresh() == dos::kErrNone && dos::check_volume_writable(volume) == dos::kErrNone);
  }
  return 0;
}
