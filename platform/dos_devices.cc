/*
 * Looks up DOS device names in a fixed table and opens the device found as a DriveFile. The
 * entry's kind decides the way: a host path is opened directly, while a printer becomes a print
 * command started behind a socket pair. Both end in one file class that holds a descriptor and,
 * for a printer, the child's pid. Closing it first ends the child's input, then collects its exit
 * status, so print errors surface at close.
 */
#include "platform/dos_devices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos_case.h"
#include "platform/dos_time.h"
#include "platform/ending_signals.h"
#include "platform/environment.h"
#include "platform/host_errors.h"

extern char** environ;

namespace dos {
namespace {

// Lookups return pointers into this table, which stay good for the whole run. A null host path is
// allowed just for the kinds that open_device turns away before it calls open().
constexpr DeviceInfo kDevices[] = {
    {"CON", DeviceKind::kConsole, "/dev/tty"},
    {"PRN", DeviceKind::kPrinter, nullptr},
    {"AUX", DeviceKind::kHostFile, "/dev/ttyS0"},
    {"NUL", DeviceKind::kHostFile, "/dev/null"},
    {"COM1", DeviceKind::kHostFile, "/dev/ttyS0"},
    {"COM2", DeviceKind::kHostFile, "/dev/ttyS1"},
    {"COM3", DeviceKind::kHostFile, "/dev/ttyS2"},
    {"COM4", DeviceKind::kHostFile, "/dev/ttyS3"},
    {"LPT1", DeviceKind::kPrinter, nullptr},
    {"LPT2", DeviceKind::kPrinter, nullptr},
    {"LPT3", DeviceKind::kPrinter, nullptr},
    {"CLOCK$", DeviceKind::kNoHostDevice, nullptr},
};

class DeviceFile final : public DriveFile {
 public:
  // `pid` is the print command feeding on `fd`, or -1.
  DeviceFile(int fd, pid_t pid) : fd_(fd), pid_(pid) {}
  // The result is dropped here, so a caller that wants to know whether printing worked has to call
  // close() itself first.
  ~DeviceFile() override { (void)close(); }

  DosResult<std::size_t> read(void* buffer, std::size_t count) override {
    if (pid_ >= 0) return {0};  // a printer has nothing to read
    for (;;) {
      ssize_t n = ::read(fd_, buffer, count);
      if (n >= 0) return {static_cast<std::size_t>(n)};
      if (errno != EINTR) return {0, errno_to_dos(errno)};
    }
  }

  // Repeats until all bytes are out, since one call may take just a part. On an error the count so
  // far goes back with it: 60 of 100 bytes sent, then a failure, gives {60, error}.
  DosResult<std::size_t> write(const void* buffer, std::size_t count) override {
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      // A print command that has gone must not kill us with SIGPIPE.
      ssize_t n = pid_ >= 0 ? ::send(fd_, bytes + done, count - done, MSG_NOSIGNAL)
                            : ::write(fd_, bytes + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      // A return of 0 sets no errno and would loop for ever, so it counts as an I/O error.
      if (n <= 0) return {done, errno_to_dos(n < 0 ? errno : EIO)};
      done += static_cast<std::size_t>(n);
    }
    return {done};
  }

  DosResult<std::uint64_t> seek(std::int64_t, SeekFrom) override { return {0}; }
  // Devices are written byte by byte through write().
  DosResult<std::size_t> copy_to(DriveFile&, std::size_t) override { return {0, kErrInvalid}; }

  DosStatus get_date_time(DosDate& date, DosTime& time) override {
    DosStamp stamp = host_to_dos_time(std::time(nullptr));
    date = stamp.date;
    time = stamp.time;
    return {};
  }
  DosStatus set_date_time(DosDate, DosTime) override { return {}; }
  // A device's bytes are never the same twice: it has no stamp to keep.
  DosResult<FileStamp> stamp() override { return {{}, kErrInvalid}; }
  DosStatus sync() override { return {}; }

  // The descriptor must go before the wait: a print command that reads to the end of its input
  // would otherwise never finish, and neither would we. Setting fd_ to -1 makes a second close,
  // such as the destructor's, a harmless success.
  DosStatus close() override {
    if (fd_ < 0) return {};
    ::close(fd_);
    fd_ = -1;
    if (pid_ < 0) return {};
    int status = 0;
    pid_t waited;
    do waited = ::waitpid(pid_, &status, 0);
    while (waited < 0 && errno == EINTR);
    pid_ = -1;
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {kErrUnknown};
    return {};
  }

 private:
  int fd_;
  pid_t pid_;
};

std::vector<std::string> print_command() {
  const std::string command = platform::value_or(platform::environment().fmprint, "lp");
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < command.size()) {
    std::size_t end = command.find_first_of(" \t", start);
    if (end == std::string::npos) end = command.size();
    // Blanks in a row give empty words, which are dropped. Quotes mean nothing here: a blank
    // between them still splits.
    if (end > start) words.push_back(command.substr(start, end - start));
    start = end + 1;
  }
  if (words.empty()) words.push_back("lp");
  return words;
}

DosResult<std::unique_ptr<DriveFile>> open_printer() {
  int sockets[2];
  // A socket pair and not a pipe, because send() with MSG_NOSIGNAL works on sockets alone.
  // Close-on-exec keeps our end out of the child, whose own copy would stop its input from ending.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    return {nullptr, errno_to_dos(errno)};
  std::vector<std::string> words = print_command();
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must stay unchanged until the spawn is
  // done.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
  // What the print command says must not land on our screen.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // SIGXFSZ, which we ignore, goes back to what the program found.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  give_back_file_size_signal(defaults);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Without this flag the spawn ignores the signal set given above.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  // The error number is the return value; errno is not used.
  int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(sockets[1]);
  // Our copy of the child's end is closed by now, on both paths. If it stayed open, sending to a
  // command that has gone would fill the buffer and block instead of failing.
  if (error != 0) {
    ::close(sockets[0]);
    return {nullptr, errno_to_dos(error)};
  }
  ::shutdown(sockets[0], SHUT_RD);
  return {std::make_unique<DeviceFile>(sockets[0], pid)};
}

}  // namespace

const DeviceInfo* device_named(std::string_view name) {
  // Cuts at the first dot, so "CON.TXT" becomes "CON"; without a dot the whole name stays.
  name = name.substr(0, name.find('.'));
  for (const DeviceInfo& device : kDevices)
    if (equal_ignoring_case(device.name, name)) return &device;
  return nullptr;
}

const DeviceInfo* find_device(std::string_view dos_path) {
  std::size_t slash = dos_path.rfind('\\');
  return device_named(slash == std::string_view::npos ? dos_path : dos_path.substr(slash + 1));
}

DosResult<std::unique_ptr<DriveFile>> open_device(const DeviceInfo& device, OpenMode mode) {
  if (device.kind == DeviceKind::kPrinter) return open_printer();
  if (device.kind == DeviceKind::kNoHostDevice) return {nullptr, kErrAccess};
  if (device.kind == DeviceKind::kConsole && mode != OpenMode::kRead) return {nullptr, kErrAccess};
  int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  flags |= mode == OpenMode::kRead ? O_RDONLY : mode == OpenMode::kWrite ? O_WRONLY : O_RDWR;
  int fd;
  do fd = ::open(device.host_path, flags);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, errno_to_dos(errno)};
  // Non-blocking only so that opening a serial line does not wait for its
  // carrier; reads and writes block as DOS ones do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return {std::make_unique<DeviceFile>(fd, -1)};
}

}  // namespace dos
