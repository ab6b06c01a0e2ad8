// build/fm in a stock xterm, as Debian ships it (metaSendsEscape off: Alt
// sets the eighth bit of the key), on an X server of its own (Xvfb), with
// keys typed through the X server (xdotool), so the xterm itself decides
// what bytes Alt-Q and the other Alt keys send.  What the program wrote is
// read from xterm's own log; the terminal's state of the Alt mode is asked
// from the xterm (DECRQM) before the start, while a child runs, and after
// the exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "e2e/fm_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXterm = "/usr/bin/xterm";
constexpr const char* kXdotool = "/usr/bin/xdotool";

bool installed() { return ::access(kXvfb, X_OK) == 0 && ::access(kXterm, X_OK) == 0 && ::access(kXdotool, X_OK) == 0; }

bool poll_until(const std::function<bool()>& condition, int timeout_ms = 15000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keep_fd = -1) {
  std::vector<std::string> a = argv, e = env;
  std::vector<char*> args, envp;
  for (std::string& s : a) args.push_back(s.data());
  args.push_back(nullptr);
  for (std::string& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keep_fd) ::close(fd);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// An X server and one xterm on it running a shell script; removed with
// everything they made when the test ends.
class StockXterm {
 public:
  // `script` runs in the xterm under /bin/sh, in `directory`.
  StockXterm(const std::string& directory, const std::string& script, const std::string& lang)
      : log_(directory + "/xterm.log") {
    int display_pipe[2];
    if (::pipe(display_pipe) != 0) return;
    server_ = spawn({kXvfb, "-displayfd", std::to_string(display_pipe[1]), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp"},
                    {"PATH=/usr/bin:/bin"}, display_pipe[1]);
    ::close(display_pipe[1]);
    std::string number;
    struct pollfd wait_for_display {display_pipe[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait_for_display, 1, 10000) > 0 && ::read(display_pipe[0], &c, 1) == 1 && c != '\n')
      number += c;
    ::close(display_pipe[0]);
    if (number.empty()) return;
    display_ = ":" + number;
    std::ofstream(directory + "/run.sh") << script;
    xterm_ = spawn({kXterm, "-xrm", "XTerm*metaSendsEscape: false", "-geometry", "80x25", "-l", "-lf", log_,
                    "-e", "/bin/sh", directory + "/run.sh"},
                   {"DISPLAY=" + display_, "LANG=" + lang, "HOME=" + directory, "PATH=/usr/bin:/bin"});
  }
  ~StockXterm() {
    for (pid_t pid : {xterm_, server_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  StockXterm(const StockXterm&) = delete;
  StockXterm& operator=(const StockXterm&) = delete;

  bool started() const { return !display_.empty() && xterm_ > 0; }
  // Everything the xterm was sent so far.
  std::string log() const { return e2e::file_contents(log_); }
  bool wait_for_output(const std::string& text) const {
    return poll_until([&] { return log().find(text) != std::string::npos; });
  }
  // Keys through the X server to the xterm's window, as xdotool names
  // them ("alt+q", "Escape").
  void key(const std::string& keys) const {
    xdotool({"search", "--sync", "--class", "xterm", "windowfocus", "--sync", "key", "--clearmodifiers", keys});
  }

 private:
  void xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv{kXdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_t pid = spawn(argv, {"DISPLAY=" + display_, "PATH=/usr/bin:/bin"});
    ::waitpid(pid, nullptr, 0);
  }
  std::string log_;
  std::string display_;
  pid_t server_ = -1;
  pid_t xterm_ = -1;
};

// Asks the xterm for the state of its mode 1036 (2 is reset, 1 set) and
// writes its answer's number into the file.
std::string mode_query(const std::string& file) {
  return "saved=$(stty -g); stty raw -echo; printf '\\033[?1036$p'; "
         "answer=$(dd bs=1 count=11 2>/dev/null); stty \"$saved\"; "
         "echo \"$answer\" | sed 's/.*;\\([0-9]\\).*/\\1/' > " +
         file + "\n";
}

class XtermE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!installed()) GTEST_SKIP() << "xterm, Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    char pattern[] = "/tmp/fm-xterm-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ + "/work");
    fs::create_directories(root_ + "/files");
    for (const char* name : {"ALPHA.TXT", "BETA.TXT"}) std::ofstream(root_ + "/work/" + name) << "x";
    // Alt-F1 runs a child that asks the xterm for the mode while it runs.
    app::Settings s = app::settings_defaults();
    s.skip_startup_wait = 1;
    std::ofstream(root_ + "/query.sh") << mode_query(root_ + "/in-child");
    std::snprintf(s.udk_table[0].prototype, sizeof s.udk_table[0].prototype, "sh %s/query.sh", root_.c_str());
    s.udk_table[0].defined = 1;
    std::ofstream(root_ + "/files/" + app::kSettingsFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(&s), sizeof s);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }
  std::string script() const {
    return mode_query(root_ + "/before") + "cd " + root_ + "/work\n" + "FMDRIVES=C=" + root_ +
           "/work FMFILES=" + root_ + "/files COMSPEC=/bin/sh " + FM_BINARY + "\necho $? > " + root_ +
           "/code\n" + mode_query(root_ + "/after");
  }
  std::string read(const std::string& name) const { return e2e::file_contents(root_ + "/" + name); }
  bool has(const std::string& name) const { return fs::exists(root_ + "/" + name) && !read(name).empty(); }
  std::string root_;
};

// Alt-D, a user-defined key and Alt-Q in a stock xterm, in UTF-8 (where
// xterm would send Alt-Q as ñ) and in the C locale (the byte F1h): every
// Alt key works, and the xterm's own setting is off while the child runs
// and after the exit, as it was before the start.
TEST_F(XtermE2E, AltKeysWorkInAStockXtermAndItsSettingComesBack) {
  for (const char* lang : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(lang);
    for (const char* file : {"before", "in-child", "after", "code", "xterm.log"}) fs::remove(root_ + "/" + file);
    StockXterm xterm(root_, script(), lang);
    ASSERT_TRUE(xterm.started());
    ASSERT_TRUE(xterm.wait_for_output("Ready!")) << xterm.log();
    EXPECT_EQ(read("before"), "2\n");
    xterm.key("alt+d");
    ASSERT_TRUE(xterm.wait_for_output("Enter a single DOS command to execute")) << xterm.log();
    std::size_t seen = xterm.log().size();
    xterm.key("Escape");
    ASSERT_TRUE(poll_until([&] { return xterm.log().find("Ready!", seen) != std::string::npos; }))
        << xterm.log();
    xterm.key("alt+F1");
    ASSERT_TRUE(poll_until([&] { return has("in-child"); })) << xterm.log();
    EXPECT_EQ(read("in-child"), "2\n");
    // Taken again after the child, with Esc-prefixed Alt keys asked for
    // again (xterm's log may hold back the rest of the frame): Alt-Q ends
    // the program.
    const std::size_t child = xterm.log().rfind("\x1b[?1036r");
    ASSERT_NE(child, std::string::npos);
    ASSERT_TRUE(poll_until([&] { return xterm.log().find("\x1b[?1036h", child) != std::string::npos; }))
        << xterm.log();
    xterm.key("alt+q");
    ASSERT_TRUE(poll_until([&] { return has("code"); })) << xterm.log();
    EXPECT_EQ(read("code"), "0\n");
    ASSERT_TRUE(poll_until([&] { return has("after"); }));
    EXPECT_EQ(read("after"), "2\n");
  }
}

}  // namespace
