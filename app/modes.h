// The modes that can own the screen, and what a subsystem asks of their
// owner.
//
// Which mode has the screen is a stack that belongs to core/ alone
// (core/mode_stack.h): the file windows at the bottom, and above them the
// modes entered since, each over the one it interrupted.  core/'s mode
// table knows which mode may be entered over which, what each covers and
// which keys each takes.  A subsystem enters its mode when it takes the
// screen and leaves it when it gives the screen back; it does so through
// these requests, which core/ fills when the program starts (and every
// test's reset of the program state fills them too).  Before that, every
// request is refused and no mode counts as entered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

enum class Mode : std::uint8_t {
  kFileWindows,  // the bottom of the stack, never entered or left
  kFindFile,     // the Find File speed search of the current window
  kTree,         // the directory tree window
  kViewer,       // the file viewer
  kColourSetup,  // the Screen Colors setup
  kHelp,         // the help viewer (a short loop of its own)
  kPicker,       // the directory picker of a line editor field (a short loop of its own)
  kCount
};
inline constexpr std::size_t kModeCount = static_cast<std::size_t>(Mode::kCount);

// What the owner of the stack answers.
struct ModeRequests {
  // Puts the mode on top when the mode table lets it be entered over the
  // mode on top now; false (and nothing changes) otherwise.
  bool (*enter)(Mode mode) = nullptr;
  // Takes the mode off when it is on top; false (and nothing changes) when
  // it is not entered or another mode lies over it.
  bool (*leave)(Mode mode) = nullptr;
  // Whether the mode is on the stack (on top or covered by another).
  bool (*entered)(Mode mode) = nullptr;
  // Whether `enter` would put the mode on top now.
  bool (*may_enter)(Mode mode) = nullptr;
  // Reads keys and hands them to the modes, from the top, until the mode
  // (a short loop's, just entered) has left the stack.
  void (*run)(Mode mode) = nullptr;
};

// Installed by the owner of the stack; nothing to reset, as it always
// names the same owner.
void set_mode_requests(const ModeRequests& requests);

bool enter_mode(Mode mode);
bool leave_mode(Mode mode);
bool mode_entered(Mode mode);
bool may_enter_mode(Mode mode);
void run_mode(Mode mode);

}  // namespace app
