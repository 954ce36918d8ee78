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
#include <exception>
#include <expected>
#include <string>
#include <thread>
#include <utility>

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

// What a child reported, and what it wrote to standard error when that was captured.
struct ChildReport {
  std::string report;
  std::string err;
};

// Runs `work` in a child and returns its result. An exception from `work` must not unwind into
// the test program's own code in the child, which would go on to run the tests after this one:
// the child prints it and exits with 1.
template <class Work>
decltype(auto) or_exit_in_child(Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the child's step threw: %s\n", e.what());
    std::fflush(stderr);
    ::_exit(1);
  } catch (...) {
    std::fputs("the child's step threw an unknown exception\n", stderr);
    std::fflush(stderr);
    ::_exit(1);
  }
}

namespace detail {

inline std::string describe_wait_status(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

// The child's side: runs `work` and writes its text to `report_fd`, never returning.
template <class Work>
[[noreturn]] void run_in_child(Work& work, int report_fd) {
  const std::string report = or_exit_in_child(work);
  std::fflush(stderr);  // a captured standard error is complete before the report ends
  std::size_t sent = 0;
  while (sent < report.size()) {
    const ssize_t n = ::write(report_fd, report.data() + sent, report.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ::_exit(1);
    sent += static_cast<std::size_t>(n);
  }
  ::_exit(0);  // no exit handlers: they belong to the test process
}

// Both pipes are drained in one loop: a child that fills one of them while the parent waits on
// the other would otherwise never end.
template <class Work>
std::expected<ChildReport, std::string> run_child(Work& work, std::chrono::milliseconds limit,
                                                  bool capture_err) {
  int report_fds[2];
  int err_fds[2] = {-1, -1};
  if (::pipe2(report_fds, O_CLOEXEC) != 0) return std::unexpected(std::string("pipe: ") + std::strerror(errno));
  if (capture_err && ::pipe2(err_fds, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(report_fds[0]);
    ::close(report_fds[1]);
    return std::unexpected(std::string("pipe: ") + std::strerror(e));
  }
  const auto close_all = [&] {
    for (int fd : {report_fds[0], report_fds[1], err_fds[0], err_fds[1]}) {
      if (fd >= 0) ::close(fd);
    }
  };
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    const int e = errno;
    close_all();
    return std::unexpected(std::string("fork: ") + std::strerror(e));
  }
  if (child == 0) {
    ::close(report_fds[0]);
    if (capture_err) {
      ::close(err_fds[0]);
      if (::dup2(err_fds[1], STDERR_FILENO) < 0) ::_exit(1);
      ::close(err_fds[1]);
    }
    run_in_child(work, report_fds[1]);
  }
  ::close(report_fds[1]);
  if (capture_err) ::close(err_fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  ChildReport got;
  // An entry whose child end has closed gets fd -1, which poll skips.
  pollfd open_fds[2] = {{report_fds[0], POLLIN, 0}, {capture_err ? err_fds[0] : -1, POLLIN, 0}};
  std::string* into[2] = {&got.report, &got.err};
  const auto ended = [&] { return open_fds[0].fd < 0 && open_fds[1].fd < 0; };
  while (!ended()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    const int ready = ::poll(open_fds, 2, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (open_fds[i].fd < 0 || open_fds[i].revents == 0) continue;
      char buf[4096];
      const ssize_t n = ::read(open_fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(open_fds[i].fd);
        open_fds[i].fd = -1;
      } else {
        into[i]->append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  for (const pollfd& p : open_fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  const std::expected<int, std::string> status =
      wait_or_kill(child, ended() ? deadline : std::chrono::steady_clock::now());
  const std::string err_text = capture_err ? "; its standard error: " + got.err : "";
  const std::string limit_text = std::to_string(limit.count()) + " ms";
  if (!status) {
    return std::unexpected("the child did not finish within " + limit_text + ": " + status.error() + err_text);
  }
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    return std::unexpected("the child ended with " + describe_wait_status(*status) + " after reporting " +
                           std::to_string(got.report.size()) + " bytes" + err_text);
  }
  return got;
}

}  // namespace detail

// Runs `work` (returning a std::string) in a forked child and returns what it reported; the
// error says why there is no report (the child outlasted `limit` and was killed, or did not
// exit with its report, as when `work` threw).
template <class Work>
std::expected<std::string, std::string> report_from_child(Work&& work,
                                                          std::chrono::milliseconds limit = kChildLimit) {
  auto got = detail::run_child(work, limit, false);
  if (!got) return std::unexpected(std::move(got.error()));
  return std::move(got->report);
}

// The same, with the child's standard error captured through a pipe of its own; when the child
// fails, the error ends with what it wrote there.
template <class Work>
std::expected<ChildReport, std::string> report_and_stderr_from_child(
    Work&& work, std::chrono::milliseconds limit = kChildLimit) {
  return detail::run_child(work, limit, true);
}

}  // namespace ossivane::testing
