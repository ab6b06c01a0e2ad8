// A real tmux for the end-to-end tests: a server of its own on a socket in
// a fresh temporary directory, one detached session of a given size
// running one command, and what the pane shows (capture-pane).  Some
// faults show only inside tmux, which draws what the program sends by its
// own rules, not as the libvterm harness does.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

class TmuxSession {
 public:
  // Starts `argv` in `directory`, in a session of `rows` x `columns`, with
  // exactly the environment `env` (nothing of the test's own).  Fails the
  // test when tmux cannot start it.
  TmuxSession(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
              const std::string& directory, int rows = 25, int columns = 80);
  ~TmuxSession();  // ends the server and removes its directory
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // The pane's rows, trailing blanks removed ("" for a row past the end).
  std::vector<std::string> capture() const;
  std::string row(int n) const;
  std::string screen_text() const;  // every row, one per line
  // Types keys as the bytes a terminal would send (send-keys -H).
  void send(const std::string& bytes) const;
  // Resizes the session's window, as a user resizing the terminal.
  void resize(int rows, int columns) const;
  // Whether the command still runs in the pane.
  bool running() const;

  // Polls the pane until the condition holds; false after the timeout.
  bool wait_for(const std::function<bool()>& condition, int timeout_ms = 10000) const;

 private:
  std::string tmux(const std::vector<std::string>& arguments, int* status = nullptr) const;
  std::string directory_;
  std::string socket_;
};

// Whether tmux can be run here at all.
bool tmux_installed();

// The text with every digit as '#', for screens whose figures (free
// space, times) may change between two runs.
std::string without_digits(std::string text);

}  // namespace e2e
