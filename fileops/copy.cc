#include "fileops/copy.h"

#include <string>

#include "app/settings.h"
#include "fileops/copy_data.h"
#include "fileops/copy_progress.h"
#include "fileops/entry_check.h"
#include "fileops/paths.h"
#include "platform/dos_case.h"
#include "platform/write_beside.h"
#include "ui/keys.h"
#include "ui/prompts.h"

namespace fileops {
namespace {

constexpr std::uint32_t kFullBufferParagraphs = 4096;
constexpr std::uint16_t kFullBufferSize = 65535;
constexpr std::uint32_t kSmallestBuffer = 1023;

std::string upper_path(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    c = dos::to_upper(c);
    if (c == '/') c = '\\';
  }
  return out;
}

// Switches the DOS verify flag on for one copy when Use DOS Verify asks
// for it, and back off afterwards if it was off.
class VerifyScope {
 public:
  explicit VerifyScope(bool wanted) {
    if (wanted && !dos::dos().verify()) {
      dos::dos().set_verify(true);
      switched_ = true;
    }
  }
  ~VerifyScope() {
    if (switched_) dos::dos().set_verify(false);
  }
  VerifyScope(const VerifyScope&) = delete;
  VerifyScope& operator=(const VerifyScope&) = delete;

 private:
  bool switched_ = false;
};

// The copy being written is made marked unfinished, so that it is removed
// should the program end first (Abort in the critical-error box, a fatal
// signal); once the copy is in place or deleted, the mark goes.
class FinishedOnReturn {
 public:
  explicit FinishedOnReturn(int mark) : mark_(mark) {}
  ~FinishedOnReturn() { dos::dos().mark_finished(mark_); }
  FinishedOnReturn(const FinishedOnReturn&) = delete;
  FinishedOnReturn& operator=(const FinishedOnReturn&) = delete;

 private:
  int mark_;
};

void report_open_failure(std::string_view path) {
  ui::message_box(ui::kMessageSystemError, 0, {"Can't open ", base_name(path), ": "});
}

void report_fault(const CopyOutcome& outcome, std::string_view destination,
                  std::string_view source, bool device) {
  switch (outcome.fault) {
    case CopyFault::kNone:
    case CopyFault::kStopped:
      return;
    case CopyFault::kRead:
      dos::set_dos_last_error(outcome.error);
      ui::message_box(ui::kMessageSystemError, 0, {"Error reading ", base_name(source), ": "});
      return;
    case CopyFault::kWrite:
      if (device)
        ui::message_box(0, 0, {"Error writing to ", base_name(destination)});
      else
        ui::message_box(0, 0, {"Error writing to ", base_name(destination), ": Disk may be full"});
      return;
    case CopyFault::kVerify:
      ui::message_box(0, 0, {"Error writing to ", base_name(destination), ": Verify failed"});
      return;
  }
}

// Whether an existing destination may be replaced.  A directory cannot be
// created over, so it is refused at once; for a file Overwrite Check asks
// (no message for No), and a read-only one is refused as DOS refuses to
// create over it.
bool may_replace(std::string_view destination, std::uint8_t existing) {
  if (existing & dos::kAttrDirectory) {
    dos::set_dos_last_error(dos::kErrAccess);
    report_open_failure(destination);
    return false;
  }
  if (app::settings().overwrite_check != 0) {
    ui::tone_question();
    const std::string question =
        "Overwrite " + base_name(destination) + " in target directory? (y/N): ";
    const ui::KeyCode answer = ui::ask_key(question, 'Y');
    if (answer != 'Y' && answer != 'y') return false;
  }
  if (existing & dos::kAttrReadOnly) {
    dos::set_dos_last_error(dos::kErrAccess);
    report_open_failure(destination);
    return false;
  }
  return true;
}

// A copy to a character device: the bytes, nothing else.
bool copy_to_device(std::string_view destination, std::string_view source, int from,
                    std::uint8_t* buffer, std::uint16_t size) {
  // "PRN:" names the device PRN.
  std::string_view name = destination;
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  dos::DosResult<int> to = dos::dos().create_file(name, 0, dos::CreateMode::kReplace);
  if (!to.ok()) {
    report_open_failure(destination);
    return false;
  }
  CopyOutcome outcome = copy_handle_data(from, to.value, buffer, size, false);
  if (!dos::dos().close_file(to.value).ok() && outcome.ok()) outcome = {CopyFault::kWrite, 0};
  report_fault(outcome, destination, source, true);
  return outcome.ok();
}

// How putting a finished copy in place went.
enum class Placed { kDone, kDeclined, kFailed };

// The finished copy takes its name: in the place of the file asked over,
// or as a new name that nothing holds.  A file another program made under
// the name since it was looked for is asked over as any existing file.
// Any end but the copy in place leaves no temporary file.
Placed put_in_place(dos::BesideFile& copy, std::string_view destination, std::string_view source,
                    bool replacing) {
  if (!replacing) {
    const dos::DosStatus placed = dos::place_write_beside(copy, destination, source);
    if (placed.ok()) return Placed::kDone;
    if (placed.error != dos::kErrExists) return Placed::kFailed;
    const dos::DosResult<std::uint8_t> now = dos::dos().get_attributes(destination);
    if (!now.ok() || !may_replace(destination, now.value)) {
      dos::abandon_write_beside(copy);
      return now.ok() ? Placed::kDeclined : Placed::kFailed;
    }
  }
  return dos::finish_write_beside(copy, destination, source).ok() ? Placed::kDone : Placed::kFailed;
}

// A copy to a file is written under a temporary name beside the
// destination (on most host file systems a file with no name at all) and
// takes the destination's name only when complete, replacing an existing
// file in one step: a failed or interrupted copy leaves what was there
// before and nothing else, and no file of that name is ever half written.
bool copy_to_file(std::string_view destination, std::string_view source, int from,
                  std::uint8_t* buffer, std::uint16_t size, CopyStamp& stamp,
                  std::uint8_t attributes, const dos::DosResult<std::uint8_t>& existing) {
  if (existing.ok() && !may_replace(destination, existing.value)) return false;
  const auto final_attributes =
      static_cast<std::uint8_t>((attributes & dos::kAttrCopied) | dos::kAttrArchive);
  dos::BesideFile copy =
      dos::begin_write_beside(dos::FileSpace::kDrive, destination, final_attributes);
  if (copy.handle < 0) {
    report_open_failure(destination);
    return false;
  }
  const FinishedOnReturn finished(copy.mark);
  const bool verifying = dos::dos().verify();
  if (verifying) progress_twice();
  CopyOutcome outcome = copy_handle_data(from, copy.handle, buffer, size, !verifying);
  // A date the medium cannot store (one no clock can show, 22) leaves the
  // copy's own, as in DOS.  Any other refusal is said: the copy is not what
  // the user may take it for.
  int date_refused = dos::kErrNone;
  if (outcome.ok() && !dos::dos().set_file_date_time(copy.handle, stamp.date, stamp.time).ok()) {
    if (dos::dos_last_error() != dos::kErrInvalid) date_refused = dos::dos_last_error();
    if (!dos::dos().get_file_date_time(copy.handle, stamp.date, stamp.time).ok())
      stamp = {dos::dos().today(), dos::dos().now()};
  }
  if (outcome.ok() && verifying) outcome = compare_with_copy(from, copy.path, buffer, size);
  // A copy that failed is given up while still open, so that it is never
  // closed into a file of its own (on a disk image the close writes the
  // entry).
  if (outcome.ok()) {
    const bool closed = dos::dos().close_file(copy.handle).ok();
    copy.handle = -1;
    if (!closed) outcome = {CopyFault::kWrite, dos::dos_last_error()};
  }
  if (!outcome.ok()) {
    dos::abandon_write_beside(copy);
    report_fault(outcome, destination, source, false);
    return false;
  }
  switch (put_in_place(copy, destination, source, existing.ok())) {
    case Placed::kDone: break;
    case Placed::kDeclined: return false;
    case Placed::kFailed: report_open_failure(destination); return false;
  }
  if (date_refused != dos::kErrNone) {
    dos::set_dos_last_error(date_refused);
    ui::message_box(ui::kMessageSystemError, 0,
                    {"Unable to set Date/Time for ", base_name(destination), ": "});
  }
  return true;
}

}  // namespace

CopyBuffer allocate_copy_buffer() {
  CopyBuffer buffer;
  dos::DosBlock block = dos::dos().allocate_memory(kFullBufferParagraphs);
  if (block.memory != nullptr) {
    buffer = {block.memory, kFullBufferSize};
  } else if (block.largest > 0) {
    dos::DosBlock largest = dos::dos().allocate_memory(block.largest);
    if (largest.memory != nullptr)
      buffer = {largest.memory, static_cast<std::uint16_t>(largest.paragraphs * 16)};
  }
  if (buffer.size < kSmallestBuffer) {
    free_copy_buffer(buffer);
    ui::abandon_command(0, {"No memory for buffer -- copy aborted!"});
  }
  return buffer;
}

void free_copy_buffer(CopyBuffer& buffer) {
  if (buffer.memory != nullptr) (void)dos::dos().free_memory(buffer.memory);
  buffer = {};
}

bool same_file(std::string_view a, std::string_view b) {
  if (upper_path(a) == upper_path(b)) return true;
  const dos::FileIdentity first = dos::dos().file_identity(a);
  if (!first.known) return false;
  const dos::FileIdentity second = dos::dos().file_identity(b);
  return second.known && first.device == second.device && first.inode == second.inode;
}

bool copy_one_file(std::string_view destination, std::string_view source, std::uint8_t* buffer,
                   std::uint16_t size, dos::DosDate date, dos::DosTime time,
                   std::uint8_t attributes, CopyStamp* carried, std::uint64_t listed) {
  const bool device = is_device_name(destination);
  PathHold hold;
  // Only a destination that is there can be the source under another name.
  dos::DosResult<std::uint8_t> existing{0, dos::kErrNoEntry};
  if (!device) existing = dos::dos().get_attributes(destination);
  if (!device && existing.error != dos::kErrNoEntry && same_file(destination, source)) {
    ui::message_box(0, 0, {"You can't copy a file to itself!"});
    return false;
  }
  VerifyScope verify(!device && app::settings().dos_verify != 0);
  dos::DosResult<int> from = dos::dos().open_file(source, dos::OpenMode::kRead);
  if (!from.ok()) {
    // A listed file gone since is a changed entry, as anything else there.
    const int error = dos::dos_last_error();
    if (!still_listed(listed, source, base_name(source))) return false;
    dos::set_dos_last_error(error);
    report_open_failure(source);
    return false;
  }
  // The file opened is the one listed (checked on what was opened, so no
  // other can take its place between the check and the copy).
  if (!still_listed(listed, source, base_name(source))) {
    (void)dos::dos().close_file(from.value);
    return false;
  }
  CopyStamp stamp{date, time};
  const bool copied =
      device ? copy_to_device(destination, source, from.value, buffer, size)
             : copy_to_file(destination, source, from.value, buffer, size, stamp, attributes,
                            existing);
  (void)dos::dos().close_file(from.value);
  if (carried) *carried = stamp;
  return copied;
}

}  // namespace fileops
