// Child processes a test waits for, each under an outer limit: a child that hangs is killed by
// its pid and the test fails in seconds, instead of at ctest's timeout. The limit is only for
// hangs; nothing here says how fast a child must be.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <expected>
#include <string>
#include <thread>

namespace ossivane::testing {

// Far beyond what any child of a test needs on a busy machine under the sanitizers.
inline constexpr std::chrono::seconds kChildLimit{60};

// The wait status of `pid` once it has ended; when it is still running at `deadline` it is
// killed and reaped, and the error says so.
inline std::expected<int, std::string> wait_or_kill(pid_t pid,
                                                    std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono_literals;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (r < 0 && errno != EINTR) return std::unexpected(std::string("waitpid: ") + std::strerror(errno));
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      return std::unexpected("still running at its limit; killed");
    }
    std::this_thread::sleep_for(2ms);
  }
}

// Runs `work` (returning a std::string) in a forked child and returns what it reported; the
// error says why there is no report (the child outlasted `limit` and was killed, or did not
// exit with its report).
template <class Work>
std::expected<std::string, std::string> report_from_child(Work&& work,
                                                          std::chrono::milliseconds limit = kChildLimit) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(std::string("pipe: ") + std::strerror(errno));
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::unexpected(std::string("fork: ") + std::strerror(errno));
  }
  if (child == 0) {
    ::close(fds[0]);
    const std::string report = work();
    std::size_t sent = 0;
    while (sent < report.size()) {
      const ssize_t n = ::write(fds[1], report.data() + sent, report.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(1);
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);  // no exit handlers: they belong to the test process
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string report;
  bool ended = false;  // the child closed its end
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buf[4096];
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = true;
    } else {
      report.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  const std::expected<int, std::string> status = wait_or_kill(child, ended ? deadline : std::chrono::steady_clock::now());
  const std::string limit_text = std::to_string(limit.count()) + " ms";
  if (!status) return std::unexpected("the child did not finish within " + limit_text + ": " + status.error());
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return std::unexpected("the child ended with wait status " + std::to_string(*status) +
                           " after reporting " + std::to_string(report.size()) + " bytes");
  }
  return report;
}

}  // namespace ossivane::testing
