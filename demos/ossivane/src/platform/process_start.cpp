/*
 * Finds the running binary through the /proc/self/exe link and spawns a fresh copy with
 * posix_spawn, closing descriptors from 3 upward in the child. start_own_executable chains the two
 * and drops the child's id.
 */
#include "platform/process_start.hpp"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace ossivane::platform {

common::Result<std::filesystem::path> own_executable() {
  std::vector<char> buf(4096);
  for (;;) {
    // readlink writes no terminator and returns the byte count stored, so a result that fills the
    // buffer may be cut; for example 4096 bytes retries with 8192.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) {
      return std::unexpected(
          common::Error(std::strerror(errno)).context("no se pudo leer /proc/self/exe"));
    }
    if (static_cast<std::size_t>(n) < buf.size()) {
      return std::filesystem::path(std::string(buf.data(), static_cast<std::size_t>(n)));
    }
    buf.resize(buf.size() * 2);  // possibly truncated: try again with more room
  }
}

common::Result<pid_t> start_detached(const std::filesystem::path& exe) {
  std::string path = exe.string();
  // The only argument is the path itself; the array must end in a null pointer.
  char* argv[] = {path.data(), nullptr};
  posix_spawn_file_actions_t actions;
  if (const int rc = ::posix_spawn_file_actions_init(&actions); rc != 0) {
    return std::unexpected(common::Error(std::strerror(rc)).context("posix_spawn"));
  }
  // The window system's connection and every other descriptor stay with this process.
  int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = -1;
  // A null attribute set leaves the child with default spawn attributes; the path is used as
  // given, with no search.
  if (rc == 0) rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return std::unexpected(
        common::Error(std::strerror(rc)).context(fmt::format("no se pudo iniciar {}", path)));
  }
  return pid;
}

common::Status start_own_executable() {
  const std::filesystem::path exe = TRY(own_executable());
  TRY(start_detached(exe));
  return {};
}

}  // namespace ossivane::platform
