// A private X server for the desktop tests: Xvfb on a display it picks itself, the programs
// started on it (each stopped by its pid when the test is done with it), xdotool for real
// input and xwd for reading a window's pixels back.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pixels/frame_buffer.hpp"
#include "support/scratch.hpp"

extern char** environ;

namespace ossivane::app::desktop {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Polls `done` until it holds or `limit` has passed; whether it held.
template <class F>
bool wait_for(F&& done, std::chrono::milliseconds limit, std::chrono::milliseconds every = 10ms) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(every);
  }
}

// The process's environment as NAME=value lines.
inline std::vector<std::string> current_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  return env;
}

// A process this test started (or adopted as a child subreaper); stopped and reaped by its
// pid when it goes, if it has not ended by then.
class Child {
 public:
  struct Spawn {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH unless it holds a '/'
    std::vector<std::string> env;
    fs::path out = "/dev/null";  // appended to
    fs::path err = "/dev/null";
    bool close_err = false;  // started with standard error closed instead
    int keep_fd = -1;  // given to the child as descriptor 3
  };

  static std::optional<Child> start(const Spawn& s) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, s.out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (s.close_err) {
      posix_spawn_file_actions_addclose(&actions, 2);
    } else {
      posix_spawn_file_actions_addopen(&actions, 2, s.err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
    if (s.keep_fd >= 0) posix_spawn_file_actions_adddup2(&actions, s.keep_fd, 3);
    std::vector<std::string> argv_text = s.argv;
    std::vector<std::string> env_text = s.env;
    std::vector<char*> argv, envp;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const bool search = s.argv[0].find('/') == std::string::npos;
    const int rc = search ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data())
                          : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return Child(pid);
  }

  // A process that became our child when its parent ended (we are its subreaper).
  static Child adopt(pid_t pid) { return Child(pid); }

  Child(Child&& o) noexcept : pid_(std::exchange(o.pid_, -1)), status_(o.status_) {}
  Child& operator=(Child&& o) noexcept {
    if (this != &o) {
      stop();
      pid_ = std::exchange(o.pid_, -1);
      status_ = o.status_;
    }
    return *this;
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { stop(); }

  pid_t pid() const { return pid_; }
  bool running() { return pid_ > 0 && !reap(false); }

  // The exit status once it has ended within `limit` (128 + the signal when one ended it).
  std::optional<int> wait_exit(std::chrono::milliseconds limit) {
    if (pid_ <= 0) return status_;
    if (wait_for([this] { return reap(false); }, limit, 5ms)) return status_;
    return std::nullopt;
  }

  // SIGTERM, then SIGKILL when it has not ended after a grace period.
  void stop() {
    if (pid_ <= 0 || reap(false)) return;
    ::kill(pid_, SIGTERM);
    if (wait_for([this] { return reap(false); }, 5000ms, 5ms)) return;
    ::kill(pid_, SIGKILL);
    reap(true);
  }

 private:
  explicit Child(pid_t pid) : pid_(pid) {}

  // Whether the process has ended (and is reaped).
  bool reap(bool block) {
    if (pid_ <= 0) return true;
    int w = 0;
    const pid_t r = ::waitpid(pid_, &w, block ? 0 : WNOHANG);
    if (r == 0) return false;
    if (r == pid_) status_ = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
    pid_ = -1;  // reaped, or not ours to wait for
    return true;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A window's pixels from an xwd dump, as 0xFFRRGGBB; none for anything but 32-bit ZPixmap.
inline std::optional<pixels::FrameBuffer> decode_xwd(const std::string& d) {
  const auto word = [&](std::size_t i) -> std::uint32_t {
    const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
  };
  if (d.size() < 100) return std::nullopt;
  const std::uint32_t header = word(0), format = word(2), width = word(4), height = word(5);
  const std::uint32_t byte_order = word(7), bits = word(11), line = word(12), colours = word(19);
  if (format != 2 || bits != 32 || width == 0 || height == 0 || line < width * 4) return std::nullopt;
  const std::size_t start = std::size_t{header} + std::size_t{colours} * 12;
  if (d.size() < start + std::size_t{line} * height) return std::nullopt;
  pixels::FrameBuffer f(width, height, 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(d.data()) + start + std::size_t{y} * line;
    for (std::uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + std::size_t{x} * 4;
      const std::uint32_t v = byte_order == 0
                                  ? std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]
                                  : std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
      f.pixels[std::size_t{y} * width + x] = 0xFF000000u | (v & 0xFFFFFFu);
    }
  }
  return f;
}

// Xvfb on a free display it chooses itself, reachable only through its local socket.
class XServer {
 public:
  // Empty display when it could not be started; `why` says what went wrong.
  explicit XServer(const fs::path& log) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      why_ = "pipe";
      return;
    }
    auto child = Child::start({.argv = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                        "1920x1080x24", "-br", "-noreset"},
                               .env = current_environment(),
                               .out = log,
                               .err = log,
                               .keep_fd = fds[1]});
    ::close(fds[1]);
    if (!child) {
      ::close(fds[0]);
      why_ = "Xvfb could not be started (scripts/setup.sh installs xvfb)";
      return;
    }
    server_ = std::move(child);
    // The server writes its display number once it accepts connections.
    std::string number;
    const auto deadline = Clock::now() + 30s;
    while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[16];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      why_ = "Xvfb did not report a display; its log: " + testing::slurp(log);
      server_->stop();
      return;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
  }

  const std::string& display() const { return display_; }
  const std::string& why() const { return why_; }

 private:
  std::optional<Child> server_;
  std::string display_;
  std::string why_;
};

}  // namespace ossivane::app::desktop
