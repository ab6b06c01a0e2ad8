#include "platform/write_beside.h"

namespace dos {
namespace {

// How many temporary names are tried before giving up.
constexpr int kTempAttempts = 64;

// The calls of each kind of place.
struct SpaceCalls {
  const char* separators;  // where the directory part of a path ends
  DosResult<int> (*create)(std::string_view path, std::uint8_t attributes, int* mark);
  DosStatus (*replace)(std::string_view from, std::string_view to, std::string_view name_of);
  // As replace, but never over an existing entry (17).
  DosStatus (*place)(std::string_view from, std::string_view to, std::string_view name_of);
  void (*remove)(std::string_view path);
};

constexpr SpaceCalls kSpaces[] = {
    // kDrive
    {"\\/:",
     [](std::string_view path, std::uint8_t attributes, int* mark) {
       return dos().create_file_named(path, attributes, CreateMode::kTemporary, {}, mark);
     },
     [](std::string_view from, std::string_view to, std::string_view name_of) {
       return dos().replace_file(from, to, name_of);
     },
     [](std::string_view from, std::string_view to, std::string_view name_of) {
       return dos().place_file(from, to, name_of);
     },
     [](std::string_view path) {
       // A read-only or hidden copy can still be deleted.
       (void)dos().set_attributes(path, 0);
       (void)dos().delete_file(path);
     }},
    // kProgramFiles
    {"/",
     [](std::string_view path, std::uint8_t, int* mark) {
       return dos().create_program_file(path, mark);
     },
     [](std::string_view from, std::string_view to, std::string_view) {
       return dos().replace_program_file(from, to);
     },
     // A program file is only ever put in place.
     [](std::string_view from, std::string_view to, std::string_view) {
       return dos().replace_program_file(from, to);
     },
     [](std::string_view path) { (void)dos().delete_program_file(path); }},
};

const SpaceCalls& calls(FileSpace space) { return kSpaces[static_cast<int>(space)]; }

char hex_digit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

}  // namespace

BesideFile begin_write_beside(FileSpace space, std::string_view target, std::uint8_t attributes) {
  const SpaceCalls& space_calls = calls(space);
  BesideFile file;
  file.space = space;
  file.attributes = attributes;
  const std::size_t cut = target.find_last_of(space_calls.separators);
  const std::string prefix(cut == std::string_view::npos ? std::string_view()
                                                         : target.substr(0, cut + 1));
  // Names from the clock, so a test with a clock that stands still gets
  // the same names in every run.
  unsigned seed = static_cast<unsigned>(dos().now()) * 40503u + dos().today();
  for (int attempt = 0; attempt < kTempAttempts; ++attempt, seed += 7919u) {
    std::string name = "~FM";
    for (int digit = 4; digit >= 0; --digit) name += hex_digit(seed >> (digit * 4));
    name += ".TMP";
    const std::string path = prefix + name;
    DosResult<int> made = space_calls.create(path, attributes, &file.mark);
    // A medium that cannot keep the attributes still takes a plain file.
    file.plain = !made.ok() && made.error != kErrExists && attributes != 0;
    if (file.plain) made = space_calls.create(path, 0, &file.mark);
    if (made.ok()) {
      file.path = path;
      file.handle = made.value;
      return file;
    }
    if (made.error != kErrExists) return file;
  }
  set_dos_last_error(kErrExists);
  return file;
}

namespace {

// finish_write_beside (`replacing`) and place_write_beside.
DosStatus put_beside_file(BesideFile& file, std::string_view target, std::string_view name_of,
                          bool replacing) {
  DosStatus status;
  if (file.handle >= 0) status = dos().close_file(file.handle);
  file.handle = -1;
  if (status.ok() && file.plain) {
    (void)dos().set_attributes(file.path, file.attributes);
    file.plain = false;
  }
  const SpaceCalls& space_calls = calls(file.space);
  if (status.ok())
    status = (replacing ? space_calls.replace : space_calls.place)(file.path, target, name_of);
  if (status.ok()) {
    file.path.clear();
    dos().mark_finished(file.mark);
    file.mark = -1;
    return status;
  }
  set_dos_last_error(status.error);
  // A name taken is the caller's to decide on: the file waits for it.
  if (!replacing && status.error == kErrExists) return status;
  abandon_write_beside(file);
  return status;
}

}  // namespace

DosStatus finish_write_beside(BesideFile& file, std::string_view target, std::string_view name_of) {
  return put_beside_file(file, target, name_of, true);
}

DosStatus place_write_beside(BesideFile& file, std::string_view target, std::string_view name_of) {
  return put_beside_file(file, target, name_of, false);
}

void abandon_write_beside(BesideFile& file) {
  // The last error belongs to the failure being reported, not to this.
  const int reported = dos_last_error();
  // Removed while still open: on a disk image closing a new file is what
  // writes its entry, so an unfinished one closed first would reach the
  // image, however briefly.
  if (!file.path.empty()) calls(file.space).remove(file.path);
  file.path.clear();
  if (file.handle >= 0) (void)dos().close_file(file.handle);
  file.handle = -1;
  dos().mark_finished(file.mark);
  file.mark = -1;
  set_dos_last_error(reported);
}

DosStatus write_beside(FileSpace space, std::string_view target, const void* bytes,
                       std::size_t size, std::string_view name_of) {
  BesideFile file = begin_write_beside(space, target);
  if (file.handle < 0) return {dos_last_error()};
  const DosResult<std::size_t> put = dos().write_file(file.handle, bytes, size);
  DosStatus status{put.error};
  if (status.ok() && put.value != size) status = {kErrNoSpace};
  if (!status.ok()) {
    set_dos_last_error(status.error);
    abandon_write_beside(file);
    return status;
  }
  return finish_write_beside(file, target, name_of);
}

}  // namespace dos
