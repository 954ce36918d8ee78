// Starting a new instance: our own path, no arguments, this folder, only the standard streams.
#include "platform/process_start.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <expected>
#include <string>

#include "support/child_process.hpp"
#include "support/scratch.hpp"
#include "support/sdl_dummy.hpp"

namespace ossivane::platform {
namespace {

namespace fs = std::filesystem;
using ossivane::testing::EnvVar;
using ossivane::testing::slurp;
using ossivane::testing::TempDir;

// Both paths are canonicalised, so a path reached through symlinks still counts as the same file.
TEST(OwnExecutable, IsThisProgram) {
  const common::Result<fs::path> exe = own_executable();
  ASSERT_TRUE(exe) << exe.error().one_line();
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_EQ(fs::canonical(*exe), fs::canonical("/proc/self/exe"));
}

// The started program is the probe, which writes its argument count, argv[0], working folder and
// open descriptors to the file named in the variable.
TEST(StartDetached, NoArgumentsThisFolderAndOnlyTheStandardStreams) {
  TempDir scratch;
  const fs::path report = scratch / "report";
  EnvVar out("SPAWN_PROBE_OUT", report.string());
  // Descriptors the game holds (its window system connection, files): none may reach the child.
  const int file = ::open(report.parent_path().c_str(), O_RDONLY);  // no O_CLOEXEC
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ASSERT_GE(file, 3);

  // The descriptors stay open across the start and are closed only after it.
  const common::Result<pid_t> pid = start_detached(SPAWN_PROBE_EXE);
  ::close(file);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  ASSERT_TRUE(pid) << pid.error().one_line();
  // The wait is bounded by kChildLimit, so a child that hangs is killed instead of stalling the
  // test.
  const std::expected<int, std::string> status =
      ossivane::testing::wait_or_kill(*pid, std::chrono::steady_clock::now() + ossivane::testing::kChildLimit);
  ASSERT_TRUE(status) << "the started program: " << status.error();
  ASSERT_TRUE(WIFEXITED(*status));
  ASSERT_EQ(WEXITSTATUS(*status), 0);

  // The expected list is this process's own open standard descriptors, for example "0 1 2" when
  // all three are open.
  std::string standard;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) continue;
    if (!standard.empty()) standard += ' ';
    standard += std::to_string(fd);
  }
  // argc 1 means no arguments beyond the program's own path, which must be passed exactly as
  // given.
  EXPECT_EQ(slurp(report), "argc 1\nargv0 " + std::string(SPAWN_PROBE_EXE) + "\ncwd " +
                               fs::current_path().string() + "\nfds " + standard + "\n");
}

TEST(StartDetached, AMissingProgramIsAnError) {
  TempDir scratch;
  // Each failure has a two-entry error chain: a message naming the path, then the system's text
  // for the cause.
  const std::pair<fs::path, const char*> cases[] = {
      {scratch / "missing", "No such file or directory"},
      {scratch.path(), "Permission denied"},  // a folder
      // A bare name is never looked up on the PATH.
      {"true", "No such file or directory"},
  };
  for (const auto& [path, cause] : cases) {
    const common::Result<pid_t> pid = start_detached(path);
    ASSERT_FALSE(pid) << path;
    EXPECT_EQ(pid.error().chain(),
              (std::vector<std::string>{"no se pudo iniciar " + path.string(), cause}));
  }
}

}  // namespace
}  // namespace ossivane::platform
