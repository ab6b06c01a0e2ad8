// Starting a child program and waiting for it, with the process's signal
// handling handed over for the span of the child.
#include "platform/child_process.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/dos_case.h"
#include "platform/ending_signals.h"
#include "platform/environment.h"
#include "platform/host_errors.h"

extern char** environ;

namespace dos {
namespace {

// Ignored by this process while a child runs: the keyboard's own signals,
// which the terminal sends to the child and to us alike.
constexpr int kIgnoredSignals[] = {SIGINT, SIGQUIT};
// Back to their default actions while a child runs: a resize concerns the
// child, Ctrl-Z stops child and parent together, and an ending signal ends
// us as it would have without our handlers.
constexpr int kDefaultSignals[] = {SIGWINCH, SIGTSTP, SIGCONT, SIGTERM, SIGHUP, SIGTTOU};

constexpr std::size_t kHandedOver = std::size(kIgnoredSignals) + std::size(kDefaultSignals);

// The dispositions found before a child, put back after it.
struct SavedSignals {
  struct sigaction actions[kHandedOver];
};

void set_action(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, previous);
}

void hand_over_signals(SavedSignals& saved) {
  std::size_t k = 0;
  for (int s : kIgnoredSignals) set_action(s, SIG_IGN, &saved.actions[k++]);
  for (int s : kDefaultSignals) set_action(s, SIG_DFL, &saved.actions[k++]);
}

void take_back_signals(const SavedSignals& saved) {
  std::size_t k = 0;
  for (int s : kIgnoredSignals) sigaction(s, &saved.actions[k++], nullptr);
  for (int s : kDefaultSignals) sigaction(s, &saved.actions[k++], nullptr);
}

// An interactive shell run as the child may leave its own process group in
// front of the terminal; ours is put back so that our terminal calls are
// not stopped by SIGTTOU.
void take_back_foreground() {
  if (!::isatty(STDIN_FILENO)) return;
  pid_t ours = ::getpgrp();
  if (::tcgetpgrp(STDIN_FILENO) == ours) return;
  struct sigaction previous {};
  set_action(SIGTTOU, SIG_IGN, &previous);
  ::tcsetpgrp(STDIN_FILENO, ours);
  sigaction(SIGTTOU, &previous, nullptr);
}

// The inherited environment with the additions in place of any variable of
// the same name.
std::vector<std::string> child_environment(const ChildCommand& command) {
  std::vector<std::string> out;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text = *entry;
    std::string_view name = text.substr(0, text.find('='));
    bool replaced = std::any_of(command.environment.begin(), command.environment.end(),
                                [&](const auto& added) { return added.first == name; });
    if (!replaced) out.emplace_back(text);
  }
  for (const auto& [name, value] : command.environment) out.push_back(name + "=" + value);
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

std::string_view base_of(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

ChildOutcome run_child(const ChildCommand& command) {
  ChildOutcome outcome;
  // A child starts in the directory it was given, never in whatever
  // directory this process happens to be in.
  if (command.argv.empty() || command.argv[0].empty() || command.directory.empty()) {
    outcome.error = errno_to_dos(ENOENT);
    return outcome;
  }
  std::vector<std::string> arguments = command.argv;
  std::vector<std::string> environment = child_environment(command);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  give_back_file_size_signal(all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, command.directory.c_str());

  SavedSignals saved;
  hand_over_signals(saved);
  pid_t pid = -1;
  int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error == 0) {
    outcome.started = true;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
      outcome.exit_code = WEXITSTATUS(status);
      // A shell whose command was ended by Ctrl-C reports 128 + SIGINT.
      outcome.interrupted = outcome.exit_code == 128 + SIGINT;
    } else if (WIFSIGNALED(status)) {
      outcome.signal = WTERMSIG(status);
      outcome.interrupted = outcome.signal == SIGINT;
    }
  } else {
    outcome.error = errno_to_dos(error);
  }
  take_back_foreground();
  take_back_signals(saved);
  return outcome;
}

std::string command_interpreter() {
  const platform::Environment& environment = platform::environment();
  for (const std::optional<std::string>* value : {&environment.comspec, &environment.shell})
    if (*value && !(*value)->empty()) return **value;
  return ::access("/bin/sh", X_OK) == 0 ? "/bin/sh" : "";
}

std::string_view interpreter_command_switch(std::string_view interpreter) {
  std::string_view base = base_of(interpreter);
  for (std::string_view dos_name : {"command.com", "command", "cmd", "cmd.exe"})
    if (equal_ignoring_case(base, dos_name)) return "/c";
  return "-c";
}

bool interpreter_is_posix(std::string_view interpreter) {
  return interpreter_command_switch(interpreter) == "-c";
}

bool interpreter_reads_dollar_quotes(std::string_view interpreter) {
  std::string program(interpreter);
  if (program.find('/') == std::string::npos) {
    const std::string path = platform::value_or(platform::environment().path, "/usr/bin:/bin");
    for (std::size_t start = 0; start <= path.size();) {
      std::size_t end = path.find(':', start);
      if (end == std::string::npos) end = path.size();
      const std::string candidate =
          (end > start ? path.substr(start, end - start) : ".") + "/" + program;
      if (::access(candidate.c_str(), X_OK) == 0) {
        program = candidate;
        break;
      }
      start = end + 1;
    }
  }
  char real[PATH_MAX];
  const std::string_view shell =
      base_of(::realpath(program.c_str(), real) ? real : program.c_str());
  for (std::string_view plain_reader : {"dash", "posh"})
    if (shell == plain_reader) return false;
  return true;
}

bool host_file_executable(std::string_view host_path) {
  std::string path(host_path);
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

void wait_for_any_key(void (*show_prompt)()) {
  struct termios saved {};
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
    if (show_prompt) show_prompt();
    return;
  }
  struct termios keys = saved;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  // TCSAFLUSH drops what was typed before the question.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &keys);
  if (show_prompt) show_prompt();
  unsigned char byte = 0;
  ssize_t got;
  do got = ::read(STDIN_FILENO, &byte, 1);
  while (got < 0 && errno == EINTR);
  // An escape sequence arrives in one burst: its rest belongs to this key.
  if (got == 1 && byte == 0x1b) {
    struct pollfd input {STDIN_FILENO, POLLIN, 0};
    unsigned char rest[64];
    while (::poll(&input, 1, 50) > 0 && ::read(STDIN_FILENO, rest, sizeof rest) > 0) {
    }
  }
  // The key ends the prompt's line, so what the user's screen shows next
  // (another child's output, the shell's prompt after the exit) starts on
  // a line of its own.
  static constexpr char kLineEnd[] = "\r\n";
  while (::write(STDOUT_FILENO, kLineEnd, sizeof kLineEnd - 1) < 0 && errno == EINTR) {
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace dos
