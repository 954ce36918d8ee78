// Runs the real ossivane executable in a child process with exactly the given environment and
// collects its standard output, standard error and exit status. A run that outlasts its time
// (a game that opened after all) is killed by its pid. Each standard stream can be captured,
// closed or a full device (standard input: inherited, closed or a pipe). A file-size limit, when
// given, holds for every file the child writes, its redirected streams included.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/scratch.hpp"

namespace ossivane::app::testing {

namespace fs = std::filesystem;
using ossivane::testing::slurp;
using ossivane::testing::spit;
using ScratchDir = ossivane::testing::TempDir;


enum class Stdout { Capture, Closed, Full };
enum class Stderr { Capture, Closed, Full };
enum class Stdin { Inherited, Pipe, Closed };

// Where the child's standard streams go, and the file-size limit of everything it writes.
struct Streams {
  Stdout out = Stdout::Capture;
  Stderr err = Stderr::Capture;
  Stdin in = Stdin::Inherited;
  std::string input{};  // what the pipe on standard input holds
  std::optional<rlim_t> file_size_limit{};
};

struct RunResult {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or -1 when the child did not exit normally
};

// Long enough for any tool mode on a slow machine; a game that waits for input never ends.
inline constexpr std::chrono::seconds kRunLimit{120};

constexpr std::string_view kBanner = "Ossivane portable · 104 imágenes incrustadas · Tamsel Oskern\n";

// The player's files all point into `player` (which the caller expects to stay empty).
inline std::map<std::string, std::string> player_environment(const fs::path& player) {
  return {{"OSSIVANE_SETTINGS", (player / "settings.json").string()},
          {"OSSIVANE_SAVES", (player / "saves").string()},
          {"OSSIVANE_GALLERY", (player / "gallery.json").string()},
          {"APPDATA", (player / "appdata").string()}};
}

inline RunResult run_ossivane(const std::vector<std::string>& args,
                              const std::map<std::string, std::string>& env,
                              const fs::path& cwd, const Streams& streams = {}) {
  ScratchDir capture;
  const fs::path out_file = capture / "stdout";
  const fs::path err_file = capture / "stderr";
  std::vector<std::string> argv_text{OSSIVANE_EXE};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text;
  for (const auto& [k, v] : env) env_text.push_back(k + "=" + v);
  std::vector<char*> argv, envp;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The pipe is filled by a writer child of its own, so that a program that never reads it
  // cannot block the test; the writer dies of SIGPIPE when the program goes.
  int in_fds[2] = {-1, -1};
  pid_t writer = -1;
  if (streams.in == Stdin::Pipe) {
    EXPECT_EQ(::pipe2(in_fds, O_CLOEXEC), 0);
    writer = ::fork();
    if (writer == 0) {
      ::close(in_fds[0]);
      std::signal(SIGPIPE, SIG_DFL);
      for (std::size_t done = 0; done < streams.input.size();) {
        const ssize_t n = ::write(in_fds[1], streams.input.data() + done, streams.input.size() - done);
        if (n <= 0) ::_exit(1);
        done += static_cast<std::size_t>(n);
      }
      ::_exit(0);
    }
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Every redirection first and every close last: a stream closed early would lend its
    // number to the next file opened here.
    const auto redirect = [](const char* path, int flags, int fd) {
      const int opened = ::open(path, flags, 0644);
      if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(124);
      ::close(opened);
    };
    if (streams.in == Stdin::Pipe && ::dup2(in_fds[0], 0) < 0) ::_exit(124);
    if (streams.out != Stdout::Closed) {
      redirect(streams.out == Stdout::Full ? "/dev/full" : out_file.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC, 1);
    }
    if (streams.err != Stderr::Closed) {
      redirect(streams.err == Stderr::Full ? "/dev/full" : err_file.c_str(),
               O_WRONLY | O_CREAT | O_TRUNC, 2);
    }
    if (streams.in == Stdin::Closed) ::close(0);
    if (streams.out == Stdout::Closed) ::close(1);
    if (streams.err == Stderr::Closed) ::close(2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    if (streams.file_size_limit) {
      const rlimit limit{*streams.file_size_limit, *streams.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    }
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  for (int fd : in_fds) {
    if (fd >= 0) ::close(fd);
  }
  RunResult r;
  if (pid > 0) {
    const auto status = ossivane::testing::wait_or_kill(pid, std::chrono::steady_clock::now() + kRunLimit);
    EXPECT_TRUE(status) << "ossivane: " << status.error();
    if (status && WIFEXITED(*status)) r.status = WEXITSTATUS(*status);
  }
  if (writer > 0) (void)ossivane::testing::wait_or_kill(writer, std::chrono::steady_clock::now());
  r.out = slurp(out_file);
  r.err = slurp(err_file);
  return r;
}

// Every file and folder below `dir`, relative, for a readable failure message.
inline std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    names.push_back(fs::relative(e.path(), dir).string());
  }
  return names;
}

}  // namespace ossivane::app::testing
