// The system's messages for the error numbers of the DOS layer, appended
// to message boxes that ask for them (declared in ui/prompts.h).
#include "ui/prompts.h"

#include "platform/dos.h"

namespace ui {
namespace {

// The position is the error number, so an entry added or dropped in the middle shifts every
// message after it. Numbers without a text hold an empty string rather than a null pointer, and
// the last entry doubles as the answer for larger numbers.
constexpr const char* kMessages[38] = {
    "Error 0",                        // 0
    "",                               // 1
    "No such file or directory",      // 2
    "", "", "", "",                   // 3-6
    "Arg list too long",              // 7
    "Exec format error",              // 8
    "Bad file number",                // 9
    "", "",                           // 10-11
    "Not enough core",                // 12
    "Permission denied",              // 13
    "", "", "",                       // 14-16
    "File exists",                    // 17
    "Cross-device link",              // 18
    "", "", "",                       // 19-21
    "Invalid argument",               // 22
    "",                               // 23
    "Too many open files",            // 24
    "", "", "",                       // 25-27
    "No space left on device",        // 28
    "", "", "", "",                   // 29-32
    "Math argument",                  // 33
    "Result too large",               // 34
    "",                               // 35
    "Resource deadlock would occur",  // 36
    "Unknown error",                  // 37
};

// The DOS layer's own numbers (platform/dos.h) and their messages.
struct OwnMessage {
  int number;
  const char* message;
};
constexpr OwnMessage kOwnMessages[] = {
    {dos::kErrNotEmpty, "Directory not empty"},
    {dos::kErrDamaged, "Disk is damaged"},
    {dos::kErrLinkTarget, "Link target missing"},
    {dos::kErrDosNamesOnly, "The drive holds only DOS names"},
    {dos::kErrPathTooLong, "Path too long"},
    {dos::kErrOutsideDrives, "Not under any drive"},
};

// A linear search; the pointer returned leads into the constant table, so it stays valid and
// nobody frees it.
const OwnMessage* own_message(int error_number) {
  for (const OwnMessage& own : kOwnMessages)
    if (own.number == error_number) return &own;
  return nullptr;
}

}  // namespace

const char* error_message(int error_number) {
  // Must come before the table access below, which would otherwise index in front of the array.
  if (error_number < 0) return "";
  // The layer's own numbers are tried first, since one above 37 would otherwise end as "Unknown
  // error".
  if (const OwnMessage* own = own_message(error_number)) return own->message;
  if (error_number > 37) return kMessages[37];
  return kMessages[error_number];
}

// True for the whole range 0-37, even where the text is empty, as for 1. A larger number that is
// not in kOwnMessages gives false here, although error_message still returns "Unknown error" for
// it.
bool has_system_message(int error_number) {
  return (error_number >= 0 && error_number <= 37) || own_message(error_number) != nullptr;
}

}  // namespace ui
